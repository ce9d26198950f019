#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The four main tabs of the shell. Their titles are also how the debug boot
// and the sidebar name them, so a title lookup must match the text exactly.
// QML: `Tab.Discover`, `Tab.Chats`, `Tab.Feed`, `Tab.Profile`.
namespace Tab {
Q_NAMESPACE
QML_ELEMENT

enum Value { Discover, Chats, Feed, Profile };
Q_ENUM_NS(Value)

// All tabs in sidebar order.
QList<Value> allCases();
// "遇见", "消息", "动态", "我的".
QString title(Value tab);
// The symbol name; the view kit maps it to a glyph.
QString icon(Value tab);
// The tab whose title equals `title` exactly; none for any other text.
std::optional<Value> fromTitle(const QString &title);
}

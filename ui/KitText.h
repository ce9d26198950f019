#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The few text and state rules of the kit's components, kept out of QML.
class KitText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The non-empty items in order, joined by " · ".
    Q_INVOKABLE static QString metaLine(const QStringList &items);
    // The same line for a place where it may wrap: it breaks only between
    // items, each item kept whole on its line with its " ·" after it.
    Q_INVOKABLE static QString wrappingMetaLine(const QStringList &items);
    // BrandButton: its label, whether it reacts, and its fill opacity.
    Q_INVOKABLE static QString brandLabel(const QString &title, bool loading);
    Q_INVOKABLE static bool brandActive(bool enabled, bool loading);
    Q_INVOKABLE static qreal brandOpacity(bool enabled, bool loading);
    // The first `limit` user-perceived characters (TextRules::left, for QML).
    Q_INVOKABLE static QString limited(const QString &text, int limit);
    // Spaces and tabs removed at both ends: every Unicode space separator
    // (the full-width U+3000 too) and the tab; line breaks stay.
    Q_INVOKABLE static QString trimSpaces(const QString &text);
    // A chat message as a screen reader says it: who sent it, then what:
    // "我：…" for the user's own, the peer's name (or "对方") otherwise.
    Q_INVOKABLE static QString spokenMessage(bool mine, const QString &peer, const QString &body);
    // A button of a repeated row or card as a screen reader says it: what it
    // does, then whose it is ("跳过 许知远", "去赠送 玫瑰"); the action alone
    // when the row names nothing.
    Q_INVOKABLE static QString whose(const QString &action, const QString &owner);
    // The not-found page's default explanation.
    Q_INVOKABLE static QString notFoundDetail();
};

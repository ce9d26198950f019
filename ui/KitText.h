#pragma once

#include <QFont>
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
    // The same facts for a place where they may wrap, laid out in `font` for
    // lines `width` wide: items that fit share a line with " · " between them,
    // the next starts a new line (no dot left hanging at a break), and no item
    // breaks inside unless it is wider than a whole line.
    Q_INVOKABLE static QString metaLines(const QStringList &items, const QFont &font, qreal width);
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
    // The not-found page's default explanation.
    Q_INVOKABLE static QString notFoundDetail();
};

/*
 * Builds display strings and button states for QML out of the arguments alone, with no state kept
 * between calls. The two meta lines drop empty items alike and differ in where the result may
 * wrap.
 */
#include "KitText.h"

#include <TextRules.h>

QString KitText::metaLine(const QStringList &items)
{
    QStringList kept;
    for (const QString &item : items) {
        if (!item.isEmpty())
            kept << item;
    }
    return kept.join(QStringLiteral(" · "));
}

QString KitText::wrappingMetaLine(const QStringList &items)
{
    // Chinese text may break between any two characters and "30 岁" at its
    // space: a word joiner between every two characters and no-break spaces
    // leave the space after each dot the only place to break.
    constexpr char16_t joiner = u'\u2060';
    constexpr char16_t noBreakSpace = u'\u00a0';
    QStringList kept;
    for (const QString &item : items) {
        if (item.isEmpty())
            continue;
        QString whole;
        // Split into code points rather than UTF-16 units, so that no joiner lands inside a
        // surrogate pair. "30 岁" becomes 3, joiner, 0, joiner, no-break space, joiner, 岁.
        const QList<uint> points = item.toUcs4();
        for (qsizetype i = 0; i < points.size(); ++i) {
            if (i > 0)
                whole += QChar(joiner);
            const uint c = points.at(i);
            if (c == u' ')
                whole += QChar(noBreakSpace);
            else
                whole += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        }
        kept << whole;
    }
    // Joiners on both sides of the no-break space tie the dot to the item before it. The ordinary
    // space after the dot is the one place left to break.
    return kept.join(QString(QChar(joiner)) + QChar(noBreakSpace) + QChar(joiner) + QStringLiteral("· "));
}

QString KitText::brandLabel(const QString &title, bool loading)
{
    return loading ? QStringLiteral("请稍候…") : title;
}

bool KitText::brandActive(bool enabled, bool loading) { return enabled && !loading; }

// Disabled and loading look the same: either one gives 0.45.
qreal KitText::brandOpacity(bool enabled, bool loading) { return brandActive(enabled, loading) ? 1.0 : 0.45; }

QString KitText::notFoundDetail()
{
    return QStringLiteral("没有找到这个页面\n链接可能已经失效，回首页继续逛逛。");
}

QString KitText::limited(const QString &text, int limit) { return TextRules::left(text, limit); }

QString KitText::trimSpaces(const QString &text) { return TextRules::trimSpaces(text); }

QString KitText::whose(const QString &action, const QString &owner)
{
    // An owner of nothing but whitespace counts as none, so no trailing space is left.
    const QString who = owner.trimmed();
    return who.isEmpty() ? action : action + QLatin1Char(' ') + who;
}

QString KitText::spokenMessage(bool mine, const QString &peer, const QString &body)
{
    // For the user's own message the peer is not looked at.
    QString who = mine ? QStringLiteral("我") : peer.trimmed();
    if (who.isEmpty())
        who = QStringLiteral("对方");
    return who + QStringLiteral("：") + body;
}

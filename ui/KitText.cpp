#include "KitText.h"

#include <TextRules.h>

#include <QFontMetricsF>

QString KitText::metaLine(const QStringList &items)
{
    QStringList kept;
    for (const QString &item : items) {
        if (!item.isEmpty())
            kept << item;
    }
    return kept.join(QStringLiteral(" · "));
}

namespace {

// Chinese text may break between any two characters and "30 岁" at its space:
// a word joiner between every two characters and no-break spaces keep an item
// whole on its line.
QString unbreakable(const QString &text)
{
    constexpr char16_t joiner = u'\u2060';
    constexpr char16_t noBreakSpace = u'\u00a0';
    QString whole;
    const QList<uint> points = text.toUcs4();
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i > 0)
            whole += QChar(joiner);
        const uint c = points.at(i);
        if (c == u' ')
            whole += QChar(noBreakSpace);
        else
            whole += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
    }
    return whole;
}

} // namespace

QString KitText::metaLines(const QStringList &items, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    const QString separator = QStringLiteral(" · ");
    // A pixel of slack: the text item measures its lines on its own and must
    // not find one a hair too wide and break it again.
    const qreal room = width - 1;
    QStringList lines;
    QString plain; // the current line as drawn, to measure it
    QString line;
    for (const QString &item : items) {
        if (item.isEmpty())
            continue;
        if (!plain.isEmpty() && metrics.horizontalAdvance(plain + separator + item) <= room) {
            plain += separator + item;
            line += QChar(u'\u2060') + unbreakable(separator) + QChar(u'\u2060') + unbreakable(item);
            continue;
        }
        if (!plain.isEmpty())
            lines << line;
        plain = item;
        line = unbreakable(item);
    }
    if (!plain.isEmpty())
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

QString KitText::brandLabel(const QString &title, bool loading)
{
    return loading ? QStringLiteral("请稍候…") : title;
}

bool KitText::brandActive(bool enabled, bool loading) { return enabled && !loading; }

qreal KitText::brandOpacity(bool enabled, bool loading) { return brandActive(enabled, loading) ? 1.0 : 0.45; }

QString KitText::notFoundDetail()
{
    return QStringLiteral("没有找到这个页面\n链接可能已经失效，回首页继续逛逛。");
}

QString KitText::limited(const QString &text, int limit) { return TextRules::left(text, limit); }

QString KitText::trimSpaces(const QString &text) { return TextRules::trimSpaces(text); }

QString KitText::spokenMessage(bool mine, const QString &peer, const QString &body)
{
    QString who = mine ? QStringLiteral("我") : peer.trimmed();
    if (who.isEmpty())
        who = QStringLiteral("对方");
    return who + QStringLiteral("：") + body;
}

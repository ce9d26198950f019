/*
 * Turns hex colour text into a QColor: parseHex checks the text and builds a number from its
 * digits, which colorFromHex splits into channels.
 */
#include "ColorHex.h"

#include "Palette.h"
#include "TextLimiter.h"

QColor colorFromHex(quint32 rgb)
{
    return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QColor parseHex(const QString &text)
{
    QString digits = text;
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    // Counts graphemes, not UTF-16 units: a digit with a combining mark passes as one here, but
    // the loop below refuses the mark.
    if (TextLimiter::graphemeCount(digits) != 6)
        return Palette::brand();

    // Mirrors the standard unsigned parse: one optional "+", then base-16 digits only.
    qsizetype i = 0;
    if (digits.startsWith(QLatin1Char('+')))
        i = 1;
    if (i >= digits.size())
        return Palette::brand();
    quint32 value = 0;
    for (; i < digits.size(); ++i) {
        const QChar ch = digits.at(i);
        int d = -1;
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            d = ch.unicode() - '0';
        else if (ch >= QLatin1Char('a') && ch <= QLatin1Char('f'))
            d = ch.unicode() - 'a' + 10;
        else if (ch >= QLatin1Char('A') && ch <= QLatin1Char('F'))
            d = ch.unicode() - 'A' + 10;
        if (d < 0)
            return Palette::brand();
        // At most six digits get through, so the value cannot overflow; "+12345" gives 0x012345:
        // red 0x01, green 0x23, blue 0x45.
        value = value * 16 + quint32(d);
    }
    return colorFromHex(value);
}

/*
 * Tests whether text consists of numeric characters. allNumeric() walks the cluster ends from
 * TextRules and asks isNumericAt() about the first code point of each cluster; that test goes by
 * Unicode category first and by a fixed list of Han numerals second.
 */
#include "Graphemes.h"

#include <TextRules.h>

namespace Graphemes {

namespace {
// Han numerals carry a numeric value in Unicode although their general
// category is a letter.
bool isHanNumeral(char32_t c)
{
    static const char32_t numerals[] = {U'零', U'一', U'二', U'三', U'四', U'五', U'六', U'七',
                                        U'八', U'九', U'十', U'百', U'千', U'万', U'亿', U'兆',
                                        U'壹', U'贰', U'叁', U'肆', U'伍', U'陆', U'柒', U'捌',
                                        U'玖', U'拾', U'佰', U'仟', U'廿', U'卅'};
    for (char32_t n : numerals) {
        if (n == c)
            return true;
    }
    return false;
}
} // namespace

bool isNumericAt(const QString &text, int pos)
{
    if (pos < 0 || pos >= text.size())
        return false;
    char32_t c = text.at(pos).unicode();
    // A code point above U+FFFF takes two UTF-16 units. A high surrogate that ends the text stays
    // unpaired and counts as not numeric.
    if (text.at(pos).isHighSurrogate() && pos + 1 < text.size())
        c = QChar::surrogateToUcs4(text.at(pos), text.at(pos + 1));
    switch (QChar::category(c)) {
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return isHanNumeral(c);
    }
}

bool allNumeric(const QString &text, int length)
{
    const QList<qsizetype> ends = TextRules::clusterEnds(text);
    if (ends.size() != length)
        return false;
    // Each end is the start of the next cluster: ends 1 and 3 lead to checks at 0 and 1.
    qsizetype start = 0;
    for (qsizetype end : ends) {
        if (!isNumericAt(text, int(start)))
            return false;
        start = end;
    }
    return true;
}

} // namespace Graphemes

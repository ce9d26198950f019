#include "PointsText.h"

namespace PointsText {

QString odds(double fraction)
{
    return QString::asprintf("%.1f%%", fraction * 100.0);
}

QString trimBlanks(const QString &text)
{
    auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString price(qint64 points)
{
    return QString::number(points) + QStringLiteral(" 积分");
}

} // namespace PointsText

/*
 * Formats prices and odds; a fraction of 0.0004 rounds to "0.0%".
 */
#include "PointsText.h"

namespace PointsText {

QString odds(double fraction)
{
    return QString::asprintf("%.1f%%", fraction * 100.0);
}

QString price(qint64 points)
{
    return QString::number(points) + QStringLiteral(" 积分");
}

} // namespace PointsText

#pragma once

#include <TextRules.h>

#include <QString>

// The few text rules the points pages share.
namespace PointsText {

// Odds sent as a fraction of 1, shown times 100 with one decimal: 0.125 -> "12.5%".
QString odds(double fraction);
// Spaces, tabs and every other Unicode space removed at both ends; line breaks stay.
inline QString trimBlanks(const QString &text) { return TextRules::trimSpaces(text); }
// A gift's price line: "20 积分".
QString price(qint64 points);

} // namespace PointsText

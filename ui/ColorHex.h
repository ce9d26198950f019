#pragma once

#include <QColor>
#include <QString>

// 0xRRGGBB to an opaque sRGB colour; the top byte is ignored.
QColor colorFromHex(quint32 rgb);

// "#RRGGBB" or "RRGGBB" (exactly six user-perceived characters after one
// optional "#"; a single leading "+" counts as one of them) to a colour;
// every other text gives the brand colour.
QColor parseHex(const QString &text);

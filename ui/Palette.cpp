/*
 * Holds the fixed colours and turns numbers or text into further ones.
 */
#include "Palette.h"

#include "ColorHex.h"

QColor Palette::bg() { return QColor::fromRgb(251, 249, 246); }
QColor Palette::card() { return QColor(Qt::white); }
QColor Palette::ink() { return QColor::fromRgb(43, 38, 34); }
QColor Palette::sub() { return QColor::fromRgb(140, 131, 120); }
QColor Palette::brand() { return QColor::fromRgb(169, 105, 74); }
QColor Palette::brandSoft() { return QColor::fromRgb(243, 234, 228); }
QColor Palette::line() { return QColor::fromRgb(237, 230, 223); }
QColor Palette::sidebar() { return QColor::fromRgb(247, 243, 238); }

QColor Palette::hex(quint32 rgb) { return colorFromHex(rgb); }
// The leading :: picks the free function; without it this method would call itself.
QColor Palette::parseHex(const QString &text) { return ::parseHex(text); }

QColor Palette::alpha(const QColor &color, qreal opacity)
{
    QColor c = color;
    // Replaces the colour's own alpha instead of multiplying it; 1.2 is held to 1.
    c.setAlphaF(float(qBound(0.0, opacity, 1.0)));
    return c;
}

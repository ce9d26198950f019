/*
 * Paints one in-memory image, or a soft brand colour while there is none, inside a rounded clip;
 * the setters ask for a repaint only when their value changes.
 */
#include "PreviewImage.h"

#include <NetImage.h>
#include <Palette.h>

#include <QPainter>

PreviewImage::PreviewImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PreviewImage::setImage(const QImage &image)
{
    if (image == m_image)
        return;
    m_image = image;
    emit imageChanged();
    update();
}

void PreviewImage::setCorner(qreal corner)
{
    if (qFuzzyCompare(corner, m_corner))
        return;
    m_corner = corner;
    emit cornerChanged();
    update();
}

void PreviewImage::paint(QPainter *painter)
{
    const QRectF bounds(0, 0, width(), height());
    if (bounds.isEmpty())
        return;
    // Set before the branch, so the placeholder gets the same rounded corners as the picture.
    NetImage::clipRounded(painter, bounds, m_corner);
    if (m_image.isNull()) {
        painter->fillRect(bounds, Palette::brandSoft());
        return;
    }
    painter->drawImage(NetImage::placement(m_image.size(), bounds, NetImage::Fill), m_image);
}

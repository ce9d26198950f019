#include "NetImage.h"

#include "AppFont.h"
#include "Icons.h"
#include "Palette.h"

#include <QPainter>
#include <QPainterPath>

NetImage::NetImage(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_loader(new RemoteImageLoader(this))
{
    setAntialiasing(true);
    connect(m_loader, &RemoteImageLoader::imageChanged, this, [this] {
        emit loadedChanged();
        update();
    });
}

void NetImage::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    emit urlChanged();
    if (isComponentComplete())
        m_loader->load(m_url);
}

void NetImage::setContentMode(ContentMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit contentModeChanged();
    update();
}

void NetImage::setCorner(qreal corner)
{
    if (qFuzzyCompare(m_corner, corner))
        return;
    m_corner = corner;
    emit cornerChanged();
    update();
}

void NetImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    m_loader->load(m_url);
}

void NetImage::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickPaintedItem::itemChange(change, data);
    // Coming back on screen asks again; the loader ignores the URL it already has.
    if (change == ItemVisibleHasChanged && data.boolValue && isComponentComplete())
        m_loader->load(m_url);
}

QRectF NetImage::placement(const QSizeF &picture, const QRectF &bounds, ContentMode mode)
{
    if (picture.isEmpty() || bounds.isEmpty())
        return bounds;
    const QSizeF size = picture.scaled(bounds.size(), mode == Fill ? Qt::KeepAspectRatioByExpanding
                                                                   : Qt::KeepAspectRatio);
    return QRectF(bounds.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void NetImage::clipRounded(QPainter *painter, const QRectF &bounds, qreal corner)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    const qreal r = qMin(corner, qMin(bounds.width(), bounds.height()) / 2);
    clip.addRoundedRect(bounds, r, r);
    painter->setClipPath(clip);
}

void NetImage::paint(QPainter *painter)
{
    const QRectF bounds(0, 0, width(), height());
    if (bounds.isEmpty())
        return;
    clipRounded(painter, bounds, m_corner);

    const QImage image = m_loader->image();
    if (!image.isNull()) {
        painter->drawImage(placement(image.size(), bounds, m_mode), image);
        return;
    }
    painter->fillRect(bounds, Palette::brandSoft());
    QColor glyph = Palette::sub();
    glyph.setAlphaF(0.6f);
    painter->setPen(glyph);
    painter->setFont(AppFont::icon(18));
    painter->drawText(bounds, Qt::AlignCenter, Icons::glyph(QStringLiteral("photo")));
}

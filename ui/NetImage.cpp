/*
 * Turns an address, a content mode and the item's size into a request to the loader, and paints
 * what the loader holds. Changes of address, mode, size or visibility meet in request(), which
 * asks at once or leaves m_waitingForSize set for geometryChange() to act on. When the loader's
 * image changes the item repaints: placement() finds the target rectangle and drawn() supplies a
 * bitmap of about that size.
 */
#include "NetImage.h"

#include "API.h"
#include "AppFont.h"
#include "Icons.h"
#include "Palette.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <cmath>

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
    // While QML is still creating the item its properties arrive one by one. componentComplete()
    // then makes a single request with all of them set.
    if (isComponentComplete())
        request();
}

void NetImage::setContentMode(ContentMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit contentModeChanged();
    if (isComponentComplete())
        request();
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
    request();
}

QSize NetImage::deviceBox() const
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : qApp->devicePixelRatio();
    // Rounded up so the box is never smaller than the item: a width of 100.5 at ratio 1.5 is
    // 150.75 and asks for 151.
    return QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
}

void NetImage::request()
{
    const QSize box = deviceBox();
    // An empty address has no picture to size, so it goes to the loader even without a box.
    if (!box.isEmpty() || m_url.isEmpty()) {
        m_waitingForSize = false;
        m_loader->load(m_url, box, m_mode == Fill);
        return;
    }
    // No size yet: laid out later, a turn of the event loop or many on a busy
    // machine. Nothing is asked before the size is known: a picture decoded
    // at a guessed size stays far larger than it is drawn, and is what the
    // next view of the address is served. An address that may not load
    // fails now.
    const QUrl url(m_url, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || !RemoteImageLoader::isAllowed(url, API::host())) {
        m_loader->load(m_url);
        return;
    }
    m_waitingForSize = true;
}

void NetImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Growth on either side is enough to ask again: 200×100 turning into 100×150 does. Pure
    // shrinking keeps the present picture, which drawn() can scale down.
    if (isComponentComplete() && newGeometry.size() != oldGeometry.size() && !newGeometry.isEmpty()
        && (m_waitingForSize || newGeometry.width() > oldGeometry.width()
            || newGeometry.height() > oldGeometry.height()))
        request();
}

void NetImage::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickPaintedItem::itemChange(change, data);
    // Coming back on screen asks again; the loader ignores the URL it already has.
    if (change == ItemVisibleHasChanged && data.boolValue && isComponentComplete())
        request();
}

QRectF NetImage::placement(const QSizeF &picture, const QRectF &bounds, ContentMode mode)
{
    if (picture.isEmpty() || bounds.isEmpty())
        return bounds;
    // A 400×200 picture in 100×100 bounds becomes 200×100 at x = -50 with Fill, its sides left to
    // the clip, and 100×50 at y = 25 with Fit.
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

const QImage &NetImage::drawn(const QImage &image, const QSizeF &target)
{
    const QSize size = target.toSize().expandedTo(QSize(1, 1));
    // Close to the drawn size already (or smaller): drawn as it is.
    if (image.width() <= size.width() * 5 / 4 || image.height() <= size.height() * 5 / 4) {
        // One side within a quarter of the target is enough. For a 100×100 target a 125×300
        // picture is drawn directly, while 126×126 goes on to be scaled. The scaled copy is of no
        // use then and is let go.
        m_drawn = QImage();
        m_drawnFrom = 0;
        return image;
    }
    // The cache key changes with the picture's contents, so a new picture or a new target size
    // scales again and other repaints reuse the copy.
    if (m_drawnFrom != image.cacheKey() || m_drawn.size() != size) {
        // The target already has the picture's proportions from placement(); ignoring the ratio
        // makes the result exactly `size`, as the test above expects.
        m_drawn = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_drawnFrom = image.cacheKey();
    }
    return m_drawn;
}

void NetImage::paint(QPainter *painter)
{
    const QRectF bounds(0, 0, width(), height());
    if (bounds.isEmpty())
        return;
    clipRounded(painter, bounds, m_corner);

    // Kept in a local because drawn() may return a reference to this very image.
    const QImage image = m_loader->image();
    if (!image.isNull()) {
        const QRectF where = placement(image.size(), bounds, m_mode);
        // The target is in logical units, so it is multiplied by the device's ratio to get real
        // pixels.
        painter->drawImage(where, drawn(image, where.size() * painter->device()->devicePixelRatioF()));
        return;
    }
    painter->fillRect(bounds, Palette::brandSoft());
    QColor glyph = Palette::sub();
    glyph.setAlphaF(0.6f);
    painter->setPen(glyph);
    painter->setFont(AppFont::icon(18));
    painter->drawText(bounds, Qt::AlignCenter, Icons::glyph(QStringLiteral("photo")));
}

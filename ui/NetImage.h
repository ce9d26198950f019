#pragma once

#include "RemoteImageLoader.h"

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A remote picture clipped to rounded corners, with the placeholder until it
// arrives. When `url` changes it keeps showing the previous picture until the
// new one is there (and keeps it if the new one fails). The picture is decoded
// at the size the item is drawn (times the screen's pixel ratio) and asked
// again when the item grows; an item without a size yet asks for nothing
// until it has one.
class NetImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(ContentMode contentMode READ contentMode WRITE setContentMode NOTIFY contentModeChanged)
    Q_PROPERTY(qreal corner READ corner WRITE setCorner NOTIFY cornerChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(RemoteImageLoader *loader READ loader CONSTANT)
public:
    enum ContentMode { Fill, Fit };
    Q_ENUM(ContentMode)

    explicit NetImage(QQuickItem *parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode mode);
    qreal corner() const { return m_corner; }
    void setCorner(qreal corner);
    bool loaded() const { return m_loader->hasImage(); }
    RemoteImageLoader *loader() const { return m_loader; }

    void paint(QPainter *painter) override;

    // Where the picture lands inside `bounds` for a content mode.
    static QRectF placement(const QSizeF &picture, const QRectF &bounds, ContentMode mode);
    // Smooth drawing clipped to the bounds with rounded corners (at most a
    // half side, so a small picture becomes a circle, not a mess).
    static void clipRounded(QPainter *painter, const QRectF &bounds, qreal corner);

signals:
    void urlChanged();
    void contentModeChanged();
    void cornerChanged();
    void loadedChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    // The item's size in device pixels.
    QSize deviceBox() const;
    void request();
    // The picture scaled once to where it lands, so painting never scales a
    // large bitmap again.
    const QImage &drawn(const QImage &image, const QSizeF &target);

    RemoteImageLoader *m_loader;
    QImage m_drawn;
    qint64 m_drawnFrom = 0;
    bool m_waitingForSize = false;
    QString m_url;
    ContentMode m_mode = Fill;
    qreal m_corner = 10;
};

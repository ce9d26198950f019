#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A picture already in memory (a composer thumbnail), scaled to cover the
// item and clipped to rounded corners.
class PreviewImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(qreal corner READ corner WRITE setCorner NOTIFY cornerChanged)
public:
    explicit PreviewImage(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    qreal corner() const { return m_corner; }
    void setCorner(qreal corner);

    void paint(QPainter *painter) override;

signals:
    void imageChanged();
    void cornerChanged();

private:
    QImage m_image;
    qreal m_corner = 8;
};

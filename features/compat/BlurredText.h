#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Text drawn out of focus, for what the user may not read yet (a locked
// report dimension). The text is laid out and blurred in C++ into a picture,
// so it looks the same under the software and the OpenGL scene graph; the
// blur spills past the item's edges as it would over the text. The item's
// implicit height is the wrapped text's height at its width.
class BlurredText : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // The blur's standard deviation in logical pixels.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    explicit BlurredText(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    // How far the blur reaches past the text, in logical pixels.
    static qreal spill(qreal radius);
    // The wrapped text's size at `width` (no limit when 0 or less).
    static QSizeF textSize(const QString &text, const QFont &font, qreal width);
    // The text wrapped at `width`, drawn in `color` and blurred, with `spill`
    // of room on every side, at `dpr` device pixels per logical pixel.
    static QImage render(const QString &text, const QFont &font, const QColor &color, qreal width, qreal radius,
                         qreal dpr);
    // A Gaussian blur of a premultiplied picture, in place.
    static void blur(QImage &image, qreal sigma);

Q_SIGNALS:
    void textChanged();
    void fontChanged();
    void colorChanged();
    void radiusChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    void relayout();
    void invalidate();

    QString m_text;
    QFont m_font;
    QColor m_color = Qt::black;
    qreal m_radius = 4.2;
    QImage m_image;
    bool m_imageDirty = true;
    bool m_textureDirty = true;
};

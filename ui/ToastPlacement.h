#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Where the global toast is drawn: centred near the window's bottom edge,
// unless that would cover what the person is working with (the field that has
// the keyboard focus, the footer of the topmost sheet, where its main button
// sits); then it moves up, just clear of them, while there is room above.
class ToastPlacement : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Room kept between the toast and the window's edge.
    static constexpr qreal edgeMargin = 26;
    // Room kept between the toast and what it keeps clear of.
    static constexpr qreal gap = 8;
    // The band at a sheet's bottom that holds its footer.
    static constexpr qreal footerBand = 72;

    // The toast's top-left corner in an area of `area` for a toast of
    // `toast`, keeping clear of every rectangle of `avoid`.
    static QPointF place(const QSizeF &area, const QSizeF &toast, const QList<QRectF> &avoid);

    // The rectangles `layer`'s window asks to keep clear of, in `layer`'s
    // coordinates: the focused text field and the topmost open sheet's footer.
    static QList<QRectF> keepClear(QQuickItem *layer);

    // The toast's top-left corner inside `layer` (the toast layer, filling
    // the window's overlay); ToastSpot keeps the toast there.
    static QPointF topLeft(QQuickItem *layer, qreal toastWidth, qreal toastHeight);
};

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
// the keyboard focus, or a control of the topmost sheet or alert, such as its
// main button); then it moves up, just clear of them, while there is room above.
// Only controls are kept clear: text under a toast for its few seconds is what
// a toast is, and moving it for text would only land it on something else.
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

    // The toast's top-left corner in an area of `area` for a toast of
    // `toast`, keeping clear of every rectangle of `avoid`.
    static QPointF place(const QSizeF &area, const QSizeF &toast, const QList<QRectF> &avoid);

    // The rectangles `layer`'s window asks to keep clear of, in `layer`'s
    // coordinates: the focused text field, and every control of the topmost
    // open sheet or alert that can be seen (not scrolled or clipped away).
    static QList<QRectF> keepClear(QQuickItem *layer);

    // The toast's top-left corner inside `layer` (the toast layer, filling
    // the window's overlay); ToastSpot keeps the toast there.
    static QPointF topLeft(QQuickItem *layer, qreal toastWidth, qreal toastHeight);
};

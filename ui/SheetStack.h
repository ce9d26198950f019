#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// The stacking of sheets opened over sheets. The overlay routes the wheel
// and the pointer by the popups' stacking order, which ties between popups
// of equal z: a sheet opened over another takes a z above every open one, so
// it is the top one for input as it is on screen.
// A sheet is centred in the window, but one opened over another sheet lies
// low enough that the sheet under it keeps its heading in sight: centred
// sheets of similar size would hide all of the lower one's content and
// leave only its empty margins, a grey box nobody can tell apart.
class SheetStack : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // How much of a covered sheet's top stays in sight: its title row.
    static constexpr qreal kHeadingBand = 56;

    // One above the highest z of the visible popups in `overlay`, other than
    // `self` (0 when none is open).
    Q_INVOKABLE static qreal zAbove(QQuickItem *overlay, QQuickItem *self = nullptr);
    // The frame of the highest open sheet in `overlay` under `self` (by z),
    // or null. Only sheets count: a menu or an alert is not stepped past.
    Q_INVOKABLE static QQuickItem *sheetBelow(QQuickItem *overlay, QQuickItem *self);
    // The top edge of a sheet `height` high in a window `room` high: centred,
    // or with a sheet under it whose top edge is `belowTop`, no higher than
    // kHeadingBand below that; never closer than `margin` to the window's
    // bottom (nor its top), so a tall sheet covers more of the one under it
    // rather than leave the window.
    Q_INVOKABLE static qreal stackedTop(qreal room, qreal height, qreal margin, bool overSheet, qreal belowTop);
};

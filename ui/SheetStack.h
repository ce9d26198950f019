#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// The stacking of sheets opened over sheets. The overlay routes the wheel
// and the pointer by the popups' stacking order, which ties between popups
// of equal z: a sheet opened over another takes a z above every open one, so
// it is the top one for input as it is on screen.
class SheetStack : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // One above the highest z of the visible popups in `overlay`, other than
    // `self` (0 when none is open).
    Q_INVOKABLE static qreal zAbove(QQuickItem *overlay, QQuickItem *self = nullptr);
};

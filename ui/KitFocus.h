#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QQuickItem>

// Keyboard focus rules shared by every page: where a sheet's focus starts and
// how a focused control is brought into view inside scrolling pages.
class KitFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Gives the focus to the first visible, enabled text field inside `root`
    // in Tab order. False when `root` holds none.
    Q_INVOKABLE static bool focusFirstField(QQuickItem *root);
    // Scrolls every Flickable that holds `item` just far enough to show it whole.
    Q_INVOKABLE static void reveal(QQuickItem *item);
    // The content offset that shows [top, bottom] inside a view of `viewHeight`
    // scrolled to `contentY`, with `margin` to spare, moving as little as
    // possible; never past the content's ends.
    static qreal scrolledTo(qreal contentY, qreal viewHeight, qreal contentHeight,
                            qreal top, qreal bottom, qreal margin = 8);
};

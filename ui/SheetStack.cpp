/*
 * Derives a popup's z and a sheet's top edge from the overlay's direct children and plain numbers,
 * keeping no state between calls.
 */
#include "SheetStack.h"

#include <QQuickItem>
#include <cmath>

namespace {
bool isOpenPopup(const QQuickItem *item)
{
    // The toast's layer and the like sit far above on purpose.
    return item->isVisible() && item->inherits("QQuickPopupItem") && item->z() < 1000;
}

bool isSheet(const QQuickItem *popup)
{
    // Only direct children are searched, so the marker item must not be nested deeper.
    for (const QQuickItem *child : popup->childItems()) {
        if (child->objectName() == QLatin1String("sheetLayer"))
            return true;
    }
    return false;
}
} // namespace

qreal SheetStack::zAbove(QQuickItem *overlay, QQuickItem *self)
{
    if (!overlay)
        return 0;
    qreal top = -1;
    bool any = false;
    for (QQuickItem *child : overlay->childItems()) {
        if (child == self || !isOpenPopup(child))
            continue;
        // The first popup sets the maximum itself, so a lone one at z -5 gives -4, not 0.
        top = any ? qMax(top, child->z()) : child->z();
        any = true;
    }
    return any ? top + 1 : 0;
}

QQuickItem *SheetStack::sheetBelow(QQuickItem *overlay, QQuickItem *self)
{
    if (!overlay || !self)
        return nullptr;
    QQuickItem *below = nullptr;
    for (QQuickItem *child : overlay->childItems()) {
        if (child == self || !isOpenPopup(child) || !isSheet(child) || child->z() >= self->z())
            continue;
        // On equal z the later child wins, as it is painted later.
        if (!below || child->z() >= below->z())
            below = child;
    }
    return below;
}

qreal SheetStack::stackedTop(qreal room, qreal height, qreal margin, bool overSheet, qreal belowTop)
{
    const qreal centred = std::round((room - height) / 2);
    if (!overSheet)
        return centred;
    // With room 800, height 600, margin 20 and belowTop 100, centred is 100, lowest 180 and wanted
    // 156, giving 156. At height 700 lowest is 80, which wins.
    const qreal lowest = std::max(centred, room - margin - height);
    const qreal wanted = std::max(centred, belowTop + kHeadingBand);
    return std::round(std::min(wanted, lowest));
}

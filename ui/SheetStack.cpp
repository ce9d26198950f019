#include "SheetStack.h"

#include <QQuickItem>

qreal SheetStack::zAbove(QQuickItem *overlay, QQuickItem *self)
{
    if (!overlay)
        return 0;
    qreal top = -1;
    bool any = false;
    for (QQuickItem *child : overlay->childItems()) {
        if (child == self || !child->isVisible() || !child->inherits("QQuickPopupItem"))
            continue;
        // The toast's layer and the like sit far above on purpose.
        if (child->z() >= 1000)
            continue;
        top = any ? qMax(top, child->z()) : child->z();
        any = true;
    }
    return any ? top + 1 : 0;
}

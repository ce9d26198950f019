#include "ToastPlacement.h"

#include "KitFocus.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace {

bool clashes(const QRectF &toast, const QList<QRectF> &avoid)
{
    for (const QRectF &r : avoid) {
        if (toast.intersects(r.adjusted(-ToastPlacement::gap, -ToastPlacement::gap, ToastPlacement::gap, ToastPlacement::gap)))
            return true;
    }
    return false;
}

// Every control a person can reach by Tab or type into, in `layer`'s
// coordinates, cut to what its clipping ancestors leave in sight.
void collectControls(const QQuickItem *layer, QQuickItem *item, QRectF inSight, QList<QRectF> &out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    const QRectF box = layer->mapRectFromItem(item, QRectF(0, 0, item->width(), item->height()));
    if (item->clip())
        inSight &= box;
    if (inSight.isEmpty())
        return;
    if (item->isEnabled() && KitFocus::isControl(item)) {
        if (const QRectF seen = box & inSight; !seen.isEmpty())
            out.append(seen);
        return; // its own parts lie inside it
    }
    for (QQuickItem *child : item->childItems())
        collectControls(layer, child, inSight, out);
}

} // namespace

QPointF ToastPlacement::place(const QSizeF &area, const QSizeF &toast, const QList<QRectF> &avoid)
{
    const qreal x = (area.width() - toast.width()) / 2;
    const qreal lowest = area.height() - edgeMargin - toast.height();
    // From the bottom up: each try sits just above the obstacle it met.
    QList<qreal> tries{lowest};
    QList<QRectF> sorted = avoid;
    std::sort(sorted.begin(), sorted.end(), [](const QRectF &a, const QRectF &b) { return a.top() > b.top(); });
    for (const QRectF &r : sorted)
        tries.append(r.top() - gap - toast.height());
    std::sort(tries.begin(), tries.end(), std::greater<qreal>());
    for (qreal y : tries) {
        if (y > lowest || y < gap)
            continue;
        if (!clashes(QRectF(QPointF(x, y), toast), avoid))
            return {x, y};
    }
    // No room above them: the usual place.
    return {x, lowest};
}

QList<QRectF> ToastPlacement::keepClear(QQuickItem *layer)
{
    QList<QRectF> out;
    if (!layer || !layer->window())
        return out;
    QQuickWindow *window = layer->window();
    if (QQuickItem *focus = window->activeFocusItem(); KitFocus::isTextField(focus) && focus->isVisible())
        out.append(layer->mapRectFromItem(focus, QRectF(0, 0, focus->width(), focus->height())));
    // The overlay stacks open popups in their order; the last one is on top.
    QQuickItem *overlay = layer->parentItem();
    QQuickItem *topSheet = nullptr;
    if (overlay) {
        for (QQuickItem *child : overlay->childItems()) {
            if (child != layer && child->isVisible() && child->inherits("QQuickPopupItem")
                && (!topSheet || child->z() >= topSheet->z()))
                topSheet = child;
        }
    }
    if (topSheet) {
        const QRectF sheet = layer->mapRectFromItem(topSheet, QRectF(0, 0, topSheet->width(), topSheet->height()));
        collectControls(layer, topSheet, sheet, out);
    }
    return out;
}

QPointF ToastPlacement::topLeft(QQuickItem *layer, qreal toastWidth, qreal toastHeight)
{
    if (!layer)
        return {};
    return place(QSizeF(layer->width(), layer->height()), QSizeF(toastWidth, toastHeight), keepClear(layer));
}

#include "KitFocus.h"

#include <QQuickItem>

namespace {
bool isTextField(const QQuickItem *item)
{
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

bool shownAndEnabled(const QQuickItem *item)
{
    return item->isVisible() && item->isEnabled();
}
}

bool KitFocus::focusFirstField(QQuickItem *root)
{
    if (!root)
        return false;
    // Tab order, limited to what lies inside `root`; the chain loops, so stop
    // once it comes round.
    QQuickItem *start = root->nextItemInFocusChain(true);
    QQuickItem *item = start;
    for (int steps = 0; item && steps < 500; ++steps) {
        if (root->isAncestorOf(item) && shownAndEnabled(item) && isTextField(item)) {
            item->forceActiveFocus(Qt::TabFocusReason);
            return true;
        }
        item = item->nextItemInFocusChain(true);
        if (item == start)
            break;
    }
    return false;
}

qreal KitFocus::scrolledTo(qreal contentY, qreal viewHeight, qreal contentHeight,
                           qreal top, qreal bottom, qreal margin)
{
    qreal y = contentY;
    if (bottom + margin > y + viewHeight)
        y = bottom + margin - viewHeight;
    if (top - margin < y)
        y = top - margin;
    const qreal most = qMax<qreal>(0, contentHeight - viewHeight);
    return qBound<qreal>(0, y, most);
}

void KitFocus::reveal(QQuickItem *item)
{
    if (!item)
        return;
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        auto *content = p->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        const QRectF r = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const qreal now = p->property("contentY").toReal();
        const qreal next = scrolledTo(now, p->height(), p->property("contentHeight").toReal(),
                                      r.top(), r.bottom());
        if (!qFuzzyCompare(now + 1, next + 1))
            p->setProperty("contentY", next);
    }
}

/*
 * Finds the item that should take the keyboard focus and scrolls Flickables so that an item or
 * caret shows. The two focusFirst methods share one walk along the Tab chain and differ only in
 * the test they pass to it. The reveal methods turn an item or caret into a top and bottom in
 * content coordinates and leave the arithmetic to scrolledTo(), while scrollPages() and
 * keepInBounds() bound the offset themselves, margins included. No state is kept between calls, as
 * positions are read from the items' properties each time.
 */
#include "KitFocus.h"

#include "FocusItem.h"

#include <QPointer>
#include <QQuickItem>

namespace {
bool shownAndEnabled(const QQuickItem *item)
{
    return item->isVisible() && item->isEnabled();
}
}

// Matched by class name, since Qt Quick has no public C++ headers for these types. Controls
// derived from them, such as TextField and TextArea, match too, and null gives false.
bool KitFocus::isTextField(const QQuickItem *item)
{
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

bool KitFocus::isControl(const QQuickItem *item)
{
    // A row standing for an item holds the focus once its control has gone,
    // and a list's empty note once its last row has.
    return item
           && (item->activeFocusOnTab() || isTextField(item) || !FocusItem::keyOf(item).isEmpty()
               || FocusItem::emptyList(item));
}

namespace {
// Focuses the first item inside `root`, in Tab order, that `wanted` accepts.
bool focusFirst(QQuickItem *root, bool (*wanted)(const QQuickItem *))
{
    if (!root)
        return false;
    // Tab order, limited to what lies inside `root`; the chain loops, so stop
    // once it comes round.
    QQuickItem *start = root->nextItemInFocusChain(true);
    QQuickItem *item = start;
    // The cap ends the walk even if the chain never comes back to `start`; a match more than 500
    // steps along is not found.
    for (int steps = 0; item && steps < 500; ++steps) {
        // The chain runs through the whole window, so items outside `root` are stepped over.
        // `root` is not its own ancestor and is never picked itself.
        if (root->isAncestorOf(item) && shownAndEnabled(item) && wanted(item)) {
            item->forceActiveFocus(Qt::TabFocusReason);
            return true;
        }
        item = item->nextItemInFocusChain(true);
        if (item == start)
            break;
    }
    return false;
}
}

bool KitFocus::focusFirstField(QQuickItem *root)
{
    return focusFirst(root, &KitFocus::isTextField);
}

bool KitFocus::focusFirstControl(QQuickItem *root)
{
    return focusFirst(root, &KitFocus::isControl);
}

bool KitFocus::canFocus(const QQuickItem *item)
{
    return item && item->window() && shownAndEnabled(item);
}

qreal KitFocus::scrolledTo(qreal contentY, qreal viewHeight, qreal contentHeight,
                           qreal top, qreal bottom, qreal margin)
{
    qreal y = contentY;
    // The bottom edge is handled first and the top edge last, so an item taller than the view ends
    // up showing its top. With a view of 100 at offset 0, content 500 high, an item from 150 to
    // 180 and margin 8, y becomes 188 - 100 = 88.
    if (bottom + margin > y + viewHeight)
        y = bottom + margin - viewHeight;
    if (top - margin < y)
        y = top - margin;
    // Content shorter than the view gives 0 here, which pins the result to 0.
    const qreal most = qMax<qreal>(0, contentHeight - viewHeight);
    return qBound<qreal>(0, y, most);
}

void KitFocus::reveal(QQuickItem *item)
{
    if (!item)
        return;
    // Goes from the innermost Flickable outwards and maps the item afresh for each one, so an
    // outer Flickable sees where the inner scroll has put it.
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        auto *content = p->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        const QRectF r = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const qreal now = p->property("contentY").toReal();
        // A list with a header starts above 0 (originY < 0): measure from its origin.
        const qreal origin = p->property("originY").toReal();
        const qreal next = origin + scrolledTo(now - origin, p->height(), p->property("contentHeight").toReal(),
                                               r.top() - origin, r.bottom() - origin);
        // qFuzzyCompare compares relatively and does not work against 0, hence the 1 added to both
        // sides.
        if (!qFuzzyCompare(now + 1, next + 1))
            p->setProperty("contentY", next);
    }
}

void KitFocus::revealCaret(QQuickItem *editor)
{
    if (!editor)
        return;
    // Expects the editor to sit directly in the Flickable's content item; with any other nesting
    // nothing is scrolled.
    QQuickItem *flickable = editor->parentItem() ? editor->parentItem()->parentItem() : nullptr;
    if (!flickable || !flickable->inherits("QQuickFlickable"))
        return;
    const QRectF caret = editor->property("cursorRectangle").toRectF();
    const QRectF inContent = editor->mapRectToItem(editor->parentItem(), caret);
    const qreal now = flickable->property("contentY").toReal();
    // A contentHeight smaller than the editor would make the upper bound too low to reach a caret
    // near the end, so the larger of the two counts.
    const qreal contentHeight = qMax(flickable->property("contentHeight").toReal(), editor->height());
    const qreal next = scrolledTo(now, flickable->height(), contentHeight, inContent.top(), inContent.bottom(), 0);
    if (!qFuzzyCompare(now + 1, next + 1))
        flickable->setProperty("contentY", next);
}

void KitFocus::scrollPages(QQuickItem *flickable, int pages)
{
    if (!flickable || !flickable->inherits("QQuickFlickable") || pages == 0)
        return;
    const qreal view = flickable->height();
    // The smallest valid contentY: a header makes originY negative, and the top margin lies above
    // that.
    const qreal top = flickable->property("originY").toReal() - flickable->property("topMargin").toReal();
    const qreal extent = flickable->property("contentHeight").toReal() + flickable->property("topMargin").toReal()
                         + flickable->property("bottomMargin").toReal();
    // Leaves 40 of the old view in sight, but moves at least half a view: 600 gives 560, while 60
    // gives 30 instead of 20.
    const qreal step = qMax<qreal>(view - 40, view / 2);
    const qreal now = flickable->property("contentY").toReal();
    const qreal next = qBound(top, now + pages * step, top + qMax<qreal>(0, extent - view));
    if (!qFuzzyCompare(now + 1, next + 1))
        flickable->setProperty("contentY", next);
}

void KitFocus::keepInBounds(QQuickItem *flickable)
{
    if (!flickable || !flickable->inherits("QQuickFlickable") || flickable->property("moving").toBool())
        return;
    const qreal top = flickable->property("originY").toReal() - flickable->property("topMargin").toReal();
    const qreal extent = flickable->property("contentHeight").toReal() + flickable->property("topMargin").toReal()
                         + flickable->property("bottomMargin").toReal();
    const qreal now = flickable->property("contentY").toReal();
    // If content shrinks from 1000 to 300 under a view of 600 at offset 400, without margins, the
    // upper bound falls to `top` and the offset returns to 0.
    const qreal next = qBound(top, now, top + qMax<qreal>(0, extent - flickable->height()));
    if (!qFuzzyCompare(now + 1, next + 1))
        flickable->setProperty("contentY", next);
}

bool KitFocus::stillHeld(QQuickItem *root, QQuickItem *item)
{
    if (!root || !item)
        return false;
    QList<QPointer<QQuickItem>> lists;
    // The lists are gathered before any is laid out, because a layout may take `item` out of its
    // parent and cut this climb short.
    for (QQuickItem *p = item->parentItem(); p && p != root; p = p->parentItem()) {
        if (p->inherits("QQuickItemView"))
            lists.append(p);
    }
    // Laying out one list can destroy another nested in its rows, so each pointer is checked again
    // before use.
    for (const QPointer<QQuickItem> &list : std::as_const(lists)) {
        if (list)
            list->ensurePolished();
    }
    return root->isAncestorOf(item);
}

bool KitFocus::holds(QQuickItem *scope, QQuickItem *item)
{
    return scope && item && (scope == item || scope->isAncestorOf(item));
}

#include "FocusKeeper.h"

#include "FocusItem.h"
#include "KitFocus.h"
#include "KitLayer.h"

#include <QKeyEvent>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <utility>

namespace {
KitLayer *innermostLayer(QQuickItem *item)
{
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        if (auto *layer = qobject_cast<KitLayer *>(p))
            return layer;
    }
    return nullptr;
}

KitLayer *innermostInert(QQuickItem *item)
{
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        if (auto *layer = qobject_cast<KitLayer *>(p); layer && layer->inert())
            return layer;
    }
    return nullptr;
}

bool insideInert(QQuickItem *item)
{
    return innermostInert(item) != nullptr;
}

bool inside(const QQuickItem *root, const QQuickItem *item)
{
    return root && item && (root == item || root->isAncestorOf(item));
}

// Inside a sheet or alert that has closed and is still being taken down.
bool inClosedPopup(QQuickItem *item)
{
    KitLayer *layer = innermostLayer(item);
    if (!layer || layer->raised())
        return false;
    for (QQuickItem *p = layer; p; p = p->parentItem()) {
        if (p->inherits("QQuickPopupItem"))
            return true;
    }
    return false;
}

// Lets every list around `item` apply its model's pending changes, so rows
// of removed entries are gone and new rows exist.
void settleLists(QQuickItem *item)
{
    QList<QPointer<QQuickItem>> lists;
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        if (p->inherits("QQuickItemView"))
            lists.append(p);
    }
    for (const QPointer<QQuickItem> &list : std::as_const(lists)) {
        if (list)
            list->ensurePolished();
    }
}

// Shown, enabled controls named `name` inside `root` (outside nested rows),
// in tree order.
void namedControls(QQuickItem *root, const QString &name, QList<QQuickItem *> &out, bool top = true)
{
    if (!root || !root->isVisible())
        return;
    if (!top && !FocusItem::keyOf(root).isEmpty())
        return;
    if (!top && root->objectName() == name && KitFocus::isControl(root))
        out.append(root);
    for (QQuickItem *child : root->childItems())
        namedControls(child, name, out, false);
}

QQuickItem *namedControl(QQuickItem *row, const QString &name, int rank)
{
    if (name.isEmpty())
        return nullptr;
    QList<QQuickItem *> same;
    namedControls(row, name, same);
    same.erase(std::remove_if(same.begin(), same.end(), [](QQuickItem *it) { return !KitFocus::canFocus(it); }),
               same.end());
    if (same.isEmpty())
        return nullptr;
    return same.at(qBound(0, rank, int(same.size()) - 1));
}

// A shown empty note (FocusItem.emptyList) inside `root`, outside rows and
// other layers.
QQuickItem *emptyNoteIn(QQuickItem *root)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (FocusItem::emptyList(root))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (FocusItem::keyOf(child).isEmpty() && !qobject_cast<KitLayer *>(child)) {
            if (QQuickItem *found = emptyNoteIn(child))
                return found;
        }
    }
    return nullptr;
}

// What `list` shows instead of its rows now it has none: the nearest empty
// note around it in its own layer.
QQuickItem *emptyNoteFor(QQuickItem *list)
{
    KitLayer *own = innermostLayer(list);
    for (QQuickItem *p = list; p && own; p = p->parentItem()) {
        if (QQuickItem *note = emptyNoteIn(p))
            return note;
        if (p == own)
            break;
    }
    return nullptr;
}

// The shown, enabled control inside `root` marked as its entry.
QQuickItem *entryIn(QQuickItem *root)
{
    if (!root || !root->isVisible())
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (FocusItem::entry(child) && KitFocus::canFocus(child))
            return child;
        if (QQuickItem *found = entryIn(child))
            return found;
    }
    return nullptr;
}

// True when `focused` is no control the person could have moved to:
// nothing, an item around `scope`, or a non-control inside it.
bool unplaced(const QQuickItem *scope, const QQuickItem *focused)
{
    if (!focused || focused->isAncestorOf(scope))
        return true;
    return inside(scope, focused) && !KitFocus::isControl(focused);
}

QQuickItem *firstField(QQuickItem *root)
{
    if (!root || !root->isVisible() || !root->isEnabled())
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (KitFocus::isTextField(child) && child->isEnabled() && !child->property("readOnly").toBool())
            return child;
        if (QQuickItem *found = firstField(child))
            return found;
    }
    return nullptr;
}
}

FocusKeeper::FocusKeeper(QQuickWindow *window) : QObject(window), m_window(window)
{
    connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusKeeper::noted);
    window->installEventFilter(this);
}

bool FocusKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Tab && mods == Qt::NoModifier)
            tabbedInPlace(true);
        else if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && mods == Qt::ShiftModifier))
            tabbedInPlace(false);
    }
    return QObject::eventFilter(watched, event);
}

void FocusKeeper::tabbedInPlace(bool forward)
{
    // Qt moves nothing when the Tab chain comes round to the focused control
    // itself (a sheet with one button), and the control keeps the reason it
    // was first focused for, often not the keyboard: it would stay unringed.
    QQuickItem *now = m_window ? m_window->activeFocusItem() : nullptr;
    if (!now || !now->activeFocusOnTab() || KitFocus::isTextField(now) || now->nextItemInFocusChain(forward) != now)
        return;
    const int index = now->metaObject()->indexOfProperty("focusReason");
    if (index < 0)
        return;
    now->metaObject()->property(index).write(now, QVariant::fromValue(forward ? Qt::TabFocusReason
                                                                              : Qt::BacktabFocusReason));
}

FocusKeeper *FocusKeeper::of(QQuickWindow *window)
{
    if (!window)
        return nullptr;
    if (auto *keeper = window->findChild<FocusKeeper *>(QString(), Qt::FindDirectChildrenOnly))
        return keeper;
    return new FocusKeeper(window);
}

bool FocusKeeper::isPlace(const QQuickItem *item)
{
    return KitFocus::isControl(item);
}

QList<QQuickItem *> FocusKeeper::rowsOf(QQuickItem *list)
{
    QList<QQuickItem *> rows;
    if (!list)
        return rows;
    for (QQuickItem *child : list->childItems()) {
        if (child->isVisible() && !FocusItem::keyOf(child).isEmpty())
            rows.append(child);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const QQuickItem *a, const QQuickItem *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    return rows;
}

void FocusKeeper::raised(KitLayer *layer)
{
    Memory &memory = m_memory[layer];
    memory.last = nullptr;
    memory.place = {};
    memory.opener = m_window ? m_window->activeFocusItem() : nullptr;
}

void FocusKeeper::lowered(KitLayer *layer)
{
    disconnect(m_memory[layer].opening);
    QQuickItem *opener = std::exchange(m_memory[layer].opener, nullptr);
    if (KitFocus::canFocus(opener))
        opener->forceActiveFocus(Qt::OtherFocusReason);
}

void FocusKeeper::forget(KitLayer *layer)
{
    disconnect(m_memory.value(layer).opening);
    m_memory.remove(layer);
}

bool FocusKeeper::takeOpening(KitLayer *layer)
{
    if (QQuickItem *entry = entryIn(layer)) {
        entry->forceActiveFocus(Qt::TabFocusReason);
        return true;
    }
    return KitFocus::focusFirstField(layer);
}

void FocusKeeper::opened(KitLayer *layer)
{
    Memory &memory = m_memory[layer];
    disconnect(memory.opening);
    if (!m_window)
        return;
    if (takeOpening(layer))
        return;
    layer->forceActiveFocus(Qt::OtherFocusReason);
    // After the frame, not inside it: the focus moves once the scene is
    // synchronised, and what became visible in it is laid out.
    QPointer<KitLayer> guard(layer);
    memory.opening = connect(
        m_window, &QQuickWindow::afterAnimating, this,
        [this, guard] {
            if (guard)
                stepOpening(guard);
        },
        Qt::QueuedConnection);
    later(layer, &FocusKeeper::stepOpening);
}

void FocusKeeper::entryMarked(QQuickItem *item)
{
    KitLayer *layer = innermostLayer(item);
    if (layer && m_memory.value(layer).opening)
        later(layer, &FocusKeeper::stepOpening);
}

void FocusKeeper::stepOpening(KitLayer *layer)
{
    Memory &memory = m_memory[layer];
    if (!memory.opening)
        return;
    QQuickItem *focused = m_window && layer->raised() ? m_window->activeFocusItem() : nullptr;
    bool done = !m_window || !layer->raised();
    if (!done && !unplaced(layer, focused))
        // The person took the focus to a control of this layer: theirs now.
        done = layer->isAncestorOf(focused);
    else if (!done)
        done = takeOpening(layer);
    if (done)
        disconnect(memory.opening);
}

QQuickItem *FocusKeeper::lastFocus(KitLayer *layer) const
{
    return m_memory.value(layer).last;
}

void FocusKeeper::uncovered(KitLayer *layer)
{
    if (!m_window)
        return;
    // Once the covering layer is gone: a conversation's page or a popup's
    // content may still hold the focus until it is taken down.
    Memory &memory = m_memory[layer];
    memory.atUncover = m_window->activeFocusItem();
    memory.takingBack = true;
    later(layer, &FocusKeeper::takeFocusBack);
}

void FocusKeeper::later(KitLayer *layer, void (FocusKeeper::*step)(KitLayer *))
{
    // Once the events queued so far have run, if the layer still exists.
    QPointer<KitLayer> guard(layer);
    QMetaObject::invokeMethod(
        this, [this, guard, step] {
            if (guard)
                (this->*step)(guard);
        },
        Qt::QueuedConnection);
}

bool FocusKeeper::anyTakingBack() const
{
    for (const Memory &memory : m_memory) {
        if (memory.takingBack)
            return true;
    }
    return false;
}

void FocusKeeper::noted()
{
    if (!m_window)
        return;
    QQuickItem *now = m_window->activeFocusItem();
    // Qt leaves the focus on a control that is hidden or greyed out, where
    // keys reach nothing: watched, so it is moved on.
    for (const QMetaObject::Connection &c : std::as_const(m_watch))
        disconnect(c);
    m_watch.clear();
    if (now) {
        const auto check = [this] { QMetaObject::invokeMethod(this, &FocusKeeper::checkFocused, Qt::QueuedConnection); };
        m_watch = {connect(now, &QQuickItem::visibleChanged, this, check),
                   connect(now, &QQuickItem::enabledChanged, this, check)};
    }
    for (QQuickItem *p = now; p; p = p->parentItem()) {
        if (auto *layer = qobject_cast<KitLayer *>(p))
            noteIn(layer, now);
    }
    // Tab onto a control below the fold of a sheet scrolls it into view.
    if (KitLayer *layer = innermostLayer(now); layer && layer->raised())
        KitFocus::reveal(now);
}

void FocusKeeper::checkFocused()
{
    QQuickItem *now = m_window ? m_window->activeFocusItem() : nullptr;
    if (!now || KitFocus::canFocus(now))
        return;
    if (KitLayer *layer = innermostLayer(now))
        lost(layer);
}

FocusKeeper::Place FocusKeeper::placeOf(QQuickItem *control) const
{
    Place place;
    place.set = true;
    place.name = control->objectName();
    place.field = KitFocus::isTextField(control);
    place.returns = FocusItem::returnsFocus(control);
    place.layer = innermostLayer(control);
    QQuickItem *row = FocusItem::rowOf(control);
    if (row) {
        place.key = FocusItem::keyOf(row);
        place.list = row->parentItem();
        place.rowRank = int(rowsOf(place.list).indexOf(row));
        if (row != control) {
            QList<QQuickItem *> same;
            namedControls(row, place.name, same);
            place.nameRank = int(same.indexOf(control));
        }
    }
    place.next = control->nextItemInFocusChain(true);
    place.previous = control->nextItemInFocusChain(false);
    return place;
}

void FocusKeeper::noteIn(KitLayer *layer, QQuickItem *now)
{
    Memory &memory = m_memory[layer];
    if (!isPlace(now)) {
        // Fallen back onto a scope here: the control may be going away.
        if (!layer->inert() && innermostLayer(now) == layer && memory.place.set)
            later(layer, &FocusKeeper::lost);
        return;
    }
    if (layer->inert()) {
        if (innermostInert(now) == layer)
            deferFocus(layer, now);
        return;
    }
    if (insideInert(now))
        return;
    memory.last = now;
    memory.place = placeOf(now);
}

void FocusKeeper::lost(KitLayer *layer)
{
    Memory &memory = m_memory[layer];
    if (layer->inert() || !m_window || !layer->isVisible() || !memory.place.set || KitFocus::canFocus(memory.last))
        return;
    // A layer just uncovered gives its own focus back first.
    if (anyTakingBack()) {
        later(layer, &FocusKeeper::lost);
        return;
    }
    QQuickItem *now = m_window->activeFocusItem();
    // Placed since (by the page itself, or another layer): leave it.
    if (now && !inside(layer, now))
        return;
    if (now && isPlace(now) && KitFocus::canFocus(now))
        return;
    if (!replace(layer, memory.place))
        placeHome(layer);
}

void FocusKeeper::give(QQuickItem *item)
{
    item->forceActiveFocus(Qt::TabFocusReason);
    KitFocus::reveal(item);
}

bool FocusKeeper::replace(KitLayer *layer, const Place &place)
{
    if (!place.set)
        return false;
    if (!place.key.isEmpty() && place.list && inside(layer, place.list)) {
        settleLists(place.list);
        const QList<QQuickItem *> rows = rowsOf(place.list);
        QQuickItem *same = nullptr;
        for (QQuickItem *row : rows) {
            if (FocusItem::keyOf(row) == place.key)
                same = row;
        }
        if (same) {
            // The item's row cannot take it (greyed out): the layer's own.
            if (!same->isEnabled())
                return false;
            // The editor's "取消": back to the control that opened it.
            if (place.returns && m_opener.list == place.list && m_opener.key == place.key) {
                if (QQuickItem *opener = namedControl(same, m_opener.name, 0)) {
                    give(opener);
                    return true;
                }
            }
            // The same control, in a row built again for the same item.
            if (!place.returns) {
                if (QQuickItem *again = namedControl(same, place.name, place.nameRank)) {
                    give(again);
                    return true;
                }
            }
            // The action opened an editor in its item.
            if (!place.field) {
                if (QQuickItem *editor = firstField(same)) {
                    m_opener = {place.list, place.key, place.name};
                    give(editor);
                    return true;
                }
            }
            give(same);
            return true;
        }
        if (!rows.isEmpty()) {
            QQuickItem *next = rows.at(qBound(0, place.rowRank, int(rows.size()) - 1));
            if (!next->isEnabled())
                return false;
            give(next);
            return true;
        }
        // The last row left: what the list shows instead, its own control if
        // it has one, else the note itself.
        if (QQuickItem *note = emptyNoteFor(place.list)) {
            if (!KitFocus::focusFirstControl(note))
                give(note);
            return true;
        }
    }
    if (place.key.isEmpty()) {
        // No item: the neighbour in Tab order within the same layer, or the
        // row that neighbour lies in.
        for (QQuickItem *near : {place.next.data(), place.previous.data()}) {
            if (!near || !KitFocus::canFocus(near) || !isPlace(near) || innermostLayer(near) != place.layer
                || !inside(layer, near) || insideInert(near))
                continue;
            QQuickItem *row = FocusItem::rowOf(near);
            give(row ? row : near);
            return true;
        }
    }
    return false;
}

bool FocusKeeper::focusCoverItem(KitLayer *layer)
{
    const QString key = layer->coverKey();
    if (key.isEmpty())
        return false;
    QList<QQuickItem *> queue{layer};
    while (!queue.isEmpty()) {
        QQuickItem *it = queue.takeFirst();
        if (!it->isVisible() || !it->isEnabled() || (it != layer && insideInert(it)))
            continue;
        if (FocusItem::keyOf(it) != key) {
            queue.append(it->childItems());
            continue;
        }
        // Not a row on its way out of its list.
        settleLists(it);
        if (!inside(layer, it) || !KitFocus::canFocus(it))
            continue;
        // The row's own control (what opened the item), else the row.
        if (!KitFocus::focusFirstControl(it))
            give(it);
        return true;
    }
    return false;
}

bool FocusKeeper::placeHome(KitLayer *layer)
{
    // The live page inside the layer (the current tab's, under no
    // conversation), else the layer itself: its first field, else its first
    // control.
    QList<QQuickItem *> queue = layer->childItems();
    KitLayer *page = nullptr;
    while (!queue.isEmpty() && !page) {
        QQuickItem *it = queue.takeFirst();
        if (!it->isVisible())
            continue;
        if (auto *inner = qobject_cast<KitLayer *>(it); inner && !inner->inert() && !inner->raised())
            page = inner;
        else
            queue.append(it->childItems());
    }
    for (QQuickItem *root : {static_cast<QQuickItem *>(page), static_cast<QQuickItem *>(layer)}) {
        if (root && (KitFocus::focusFirstField(root) || KitFocus::focusFirstControl(root)))
            return true;
    }
    return false;
}

bool FocusKeeper::restoreFocus(KitLayer *layer)
{
    QQuickItem *item = m_memory.value(layer).last;
    if (!item || !KitFocus::stillHeld(layer, item) || !item->isVisible() || !item->isEnabled() || insideInert(item))
        return false;
    item->forceActiveFocus(Qt::OtherFocusReason);
    return item->hasActiveFocus();
}

void FocusKeeper::takeFocusBack(KitLayer *layer)
{
    Memory &memory = m_memory[layer];
    memory.takingBack = false;
    if (layer->inert() || !m_window || !layer->isVisible())
        return;
    // A control asked for the focus while this layer was covered: the
    // latest such request wins over where the focus was before.
    if (QQuickItem *asked = std::exchange(memory.deferred, nullptr)) {
        memory.last = asked;
        if (restoreFocus(layer))
            return;
    }
    QQuickItem *now = m_window->activeFocusItem();
    if (now && inside(layer, now) && isPlace(now))
        return;
    // Moved on since, to a live control elsewhere (a sidebar tab that closed
    // the conversation): leave it there. Still on the sheet or alert that
    // covered this layer (going away), or fallen back onto a scope: back.
    const bool stale = now == memory.atUncover && inClosedPopup(now);
    memory.atUncover = nullptr;
    if (!stale && isPlace(now) && now->window() == m_window && now->isVisible() && now->isEnabled()
        && !insideInert(now) && !now->isAncestorOf(layer))
        return;
    if (restoreFocus(layer))
        return;
    if (replace(layer, memory.place))
        return;
    if (focusCoverItem(layer))
        return;
    placeHome(layer);
}

void FocusKeeper::deferFocus(KitLayer *layer, QQuickItem *asked)
{
    // Only a sheet or alert over this layer can hold the focus meanwhile.
    KitLayer *top = KitLayer::top(m_window);
    if (!top || top == layer || m_deferring)
        return;
    Memory &memory = m_memory[layer];
    memory.last = asked;
    memory.place = placeOf(asked);
    memory.deferred = asked;
    m_deferring = true;
    if (!restoreFocus(top) && !KitFocus::focusFirstField(top))
        top->forceActiveFocus(Qt::OtherFocusReason);
    m_deferring = false;
}

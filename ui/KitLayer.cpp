#include "KitLayer.h"

#include "KitFocus.h"
#include "KitLayerAccessible.h"

#include <QAccessible>
#include <algorithm>
#include <utility>
#include <QHash>
#include <QMetaMethod>
#include <QQmlContext>
#include <QtQml/qqml.h>
#include <QQmlProperty>
#include <QQuickWindow>

namespace {
// Raised layers of each window, lowest first.
QHash<const QQuickWindow *, QList<QPointer<KitLayer>>> &stacks()
{
    static QHash<const QQuickWindow *, QList<QPointer<KitLayer>>> all;
    return all;
}

QList<KitLayer *> &layers()
{
    static QList<KitLayer *> all;
    return all;
}

bool insideInert(const QQuickItem *item)
{
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (auto *layer = qobject_cast<const KitLayer *>(p); layer && layer->inert())
            return true;
    }
    return false;
}

// The nearest layer around `item` that something covers.
KitLayer *innermostInert(QQuickItem *item)
{
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        if (auto *layer = qobject_cast<KitLayer *>(p); layer && layer->inert())
            return layer;
    }
    return nullptr;
}

// The shown items named `name` under `root`, in tree order.
void named(QQuickItem *root, const QString &name, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            out.append(child);
        named(child, name, out);
    }
}

// The nearest layer around `item`.
KitLayer *innermostLayer(QQuickItem *item)
{
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        if (auto *layer = qobject_cast<KitLayer *>(p))
            return layer;
    }
    return nullptr;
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

// Set while the focus is being sent back to the top layer.
bool deferring = false;
}

KitLayer::KitLayer(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemIsFocusScope);
    static const bool installed = [] {
        QAccessible::installFactory(&KitLayerAccessible::create);
        return true;
    }();
    Q_UNUSED(installed);
    layers().append(this);
}

KitLayer::~KitLayer()
{
    layers().removeAll(this);
    if (m_window) {
        auto &stack = stacks()[m_window.data()];
        if (stack.removeAll(this) > 0)
            refresh(m_window);
    }
}

void KitLayer::componentComplete()
{
    QQuickItem::componentComplete();
    // Readers look for items that expose themselves; the layer always does.
    QQmlProperty role(this, QStringLiteral("Accessible.role"), qmlContext(this));
    if (role.isValid() && role.read().toInt() == QAccessible::NoRole)
        role.write(int(QAccessible::Pane));
    watch(window());
}

void KitLayer::setCovered(bool covered)
{
    if (m_covered == covered)
        return;
    m_covered = covered;
    // Out of the Tab chain too; re-enabled before the focus comes back.
    setEnabled(!covered);
    emit coveredChanged();
    updateInert();
}

void KitLayer::setBase(bool base)
{
    if (m_base == base)
        return;
    m_base = base;
    updateInert();
}

bool KitLayer::raised() const
{
    return m_window && stacks().value(m_window.data()).contains(this);
}

void KitLayer::raise()
{
    watch(window());
    if (!m_window)
        return;
    auto &stack = stacks()[m_window.data()];
    stack.removeAll(this);
    stack.append(this);
    // A new opening: nothing of the last one's focus is kept.
    m_lastFocus = nullptr;
    m_lastName.clear();
    m_lastRank = -1;
    refresh(m_window);
}

void KitLayer::lower()
{
    if (!m_window)
        return;
    auto &stack = stacks()[m_window.data()];
    if (stack.removeAll(this) == 0)
        return;
    refresh(m_window);
}

void KitLayer::refresh(QQuickWindow *window)
{
    // Lowest first: a layer coming alive may hand out the focus, and the
    // topmost live one must have the last word.
    QList<KitLayer *> order;
    for (KitLayer *layer : layers()) {
        if (layer->window() == window && !layer->raised())
            order.append(layer);
    }
    for (const QPointer<KitLayer> &layer : stacks().value(window)) {
        if (layer)
            order.append(layer);
    }
    const bool open = !stacks().value(window).isEmpty();
    for (KitLayer *layer : order) {
        layer->updateInert();
        if (layer->m_stackOpen != open) {
            layer->m_stackOpen = open;
            emit layer->stackOpenChanged();
        }
    }
}

void KitLayer::updateInert()
{
    bool stacked = false;
    if (m_window) {
        const QList<QPointer<KitLayer>> stack = stacks().value(m_window.data());
        if (stack.contains(this))
            stacked = stack.constLast() != this;
        else
            stacked = m_base && !stack.isEmpty();
    }
    const bool inert = m_covered || stacked;
    if (inert == m_inert)
        return;
    m_inert = inert;
    emit inertChanged();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
    if (inert || !m_window)
        return;
    // Once the covering layer is gone: a conversation's page or a popup's
    // content may still hold the focus until it is taken down.
    m_focusAtUncover = m_window->activeFocusItem();
    m_takingBack = true;
    QMetaObject::invokeMethod(this, &KitLayer::takeFocusBack, Qt::QueuedConnection);
}

void KitLayer::takeFocusBack()
{
    m_takingBack = false;
    if (m_inert || !m_window || !isVisible())
        return;
    // A control asked for the focus while this layer was covered: the
    // latest such request wins over where the focus was before.
    if (QQuickItem *asked = std::exchange(m_deferred, nullptr)) {
        m_lastFocus = asked;
        if (restoreFocus())
            return;
    }
    QQuickItem *now = m_window->activeFocusItem();
    if (now && (now == this || isAncestorOf(now)) && KitFocus::isControl(now))
        return;
    // Moved on since, to a live control elsewhere (a sidebar tab that closed
    // the conversation): leave it there. Still on the sheet or alert that
    // covered this layer (going away), or fallen back onto a scope: back.
    const bool stale = now == m_focusAtUncover && inClosedPopup(now);
    m_focusAtUncover = nullptr;
    if (!stale && KitFocus::isControl(now) && now->window() == m_window && now->isVisible() && now->isEnabled()
        && !insideInert(now) && !now->isAncestorOf(this))
        return;
    if (restoreFocus())
        return;
    static const QMetaMethod wanted = QMetaMethod::fromSignal(&KitLayer::focusWanted);
    if (isSignalConnected(wanted)) {
        emit focusWanted();
        return;
    }
    // Nobody picks a control: the first field of what is live here (the
    // input of a conversation over its list), else its first control.
    if (!KitFocus::focusFirstField(this))
        KitFocus::focusFirstControl(this);
}

bool KitLayer::restoreFocus()
{
    QQuickItem *item = m_lastFocus;
    if (!item || !KitFocus::stillHeld(this, item) || !item->isVisible() || !item->isEnabled() || insideInert(item))
        return false;
    item->forceActiveFocus(Qt::OtherFocusReason);
    return item->hasActiveFocus();
}

void KitLayer::noteFocus()
{
    if (!m_window)
        return;
    QQuickItem *now = m_window->activeFocusItem();
    if (!now || !(now == this || isAncestorOf(now)))
        return;
    if (!KitFocus::isControl(now)) {
        // Fallen back onto a scope here: the control may be going away.
        if (!m_inert && innermostLayer(now) == this && !m_lastName.isEmpty())
            QMetaObject::invokeMethod(this, &KitLayer::replaceLostFocus, Qt::QueuedConnection);
        return;
    }
    if (m_inert) {
        if (innermostInert(now) == this)
            deferFocus(now);
        return;
    }
    if (insideInert(now))
        return;
    m_lastFocus = now;
    m_lastName = now->objectName();
    QList<QQuickItem *> same;
    if (!m_lastName.isEmpty())
        named(this, m_lastName, same);
    m_lastRank = int(same.indexOf(now));
}

void KitLayer::replaceLostFocus()
{
    if (m_inert || !m_window || !isVisible() || m_lastName.isEmpty() || KitFocus::canFocus(m_lastFocus))
        return;
    // A layer just uncovered gives its own focus back first.
    for (KitLayer *layer : layers()) {
        if (layer->m_takingBack && layer->window() == m_window) {
            QMetaObject::invokeMethod(this, &KitLayer::replaceLostFocus, Qt::QueuedConnection);
            return;
        }
    }
    QQuickItem *now = m_window->activeFocusItem();
    // Placed since (by the page itself, or another layer): leave it.
    if (now && !(now == this || isAncestorOf(now)))
        return;
    if (now && KitFocus::isControl(now))
        return;
    QList<QQuickItem *> same;
    named(this, m_lastName, same);
    same.erase(std::remove_if(same.begin(), same.end(),
                              [](QQuickItem *it) { return !KitFocus::isControl(it) || !KitFocus::canFocus(it) || insideInert(it); }),
               same.end());
    if (!same.isEmpty()) {
        same.at(qBound(0, m_lastRank, int(same.size()) - 1))->forceActiveFocus(Qt::TabFocusReason);
        return;
    }
    if (!KitFocus::focusFirstField(this))
        KitFocus::focusFirstControl(this);
}

void KitLayer::deferFocus(QQuickItem *asked)
{
    // Only a sheet or alert over this layer can hold the focus meanwhile.
    const QList<QPointer<KitLayer>> stack = stacks().value(m_window.data());
    KitLayer *top = stack.isEmpty() ? nullptr : stack.constLast().data();
    if (!top || top == this || deferring)
        return;
    m_lastFocus = asked;
    m_deferred = asked;
    deferring = true;
    if (!top->restoreFocus() && !KitFocus::focusFirstField(top))
        top->forceActiveFocus(Qt::OtherFocusReason);
    deferring = false;
}

void KitLayer::watch(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window) {
        disconnect(m_focusWatch);
        if (stacks()[m_window.data()].removeAll(this) > 0)
            refresh(m_window);
    }
    m_window = window;
    if (window)
        m_focusWatch = connect(window, &QQuickWindow::activeFocusItemChanged, this, &KitLayer::noteFocus);
    updateInert();
    const bool open = window && !stacks().value(window).isEmpty();
    if (open != m_stackOpen) {
        m_stackOpen = open;
        emit stackOpenChanged();
    }
}

void KitLayer::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange)
        watch(data.window);
}

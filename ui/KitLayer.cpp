#include "KitLayer.h"

#include "KitFocus.h"
#include "KitLayerAccessible.h"

#include <QAccessible>
#include <QHash>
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
    for (KitLayer *layer : order)
        layer->updateInert();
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
    QMetaObject::invokeMethod(this, &KitLayer::takeFocusBack, Qt::QueuedConnection);
}

void KitLayer::takeFocusBack()
{
    if (m_inert || !m_window || !isVisible())
        return;
    QQuickItem *now = m_window->activeFocusItem();
    if (now && (now == this || isAncestorOf(now)) && KitFocus::isControl(now))
        return;
    // Moved on since, to a live control elsewhere: leave it there. Still on
    // what covered this layer (going away), or fallen back onto a scope: back.
    const bool stale = now == m_focusAtUncover;
    m_focusAtUncover = nullptr;
    if (!stale && KitFocus::isControl(now) && now->window() == m_window && now->isVisible() && now->isEnabled()
        && !insideInert(now) && !now->isAncestorOf(this))
        return;
    if (restoreFocus())
        return;
    emit focusWanted();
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
    if (m_inert || !m_window)
        return;
    QQuickItem *now = m_window->activeFocusItem();
    if (now && isAncestorOf(now) && KitFocus::isControl(now) && !insideInert(now))
        m_lastFocus = now;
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
}

void KitLayer::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange)
        watch(data.window);
}

/*
 * Keeps a stack of raised layers for each window and works out from it which layers are inert.
 * Raising, lowering, destroying a layer or moving it to another window changes the stack, and
 * refresh() then has the window's layers recompute their state in updateInert(). FocusKeeper is
 * told of each layer raised, opened, lowered or come alive, and the order of those calls against
 * refresh() matters. The stacks and the list of layers are shared by all windows without a lock,
 * so they belong to the GUI thread.
 */
#include "KitLayer.h"

#include "FocusKeeper.h"
#include "KitLayerAccessible.h"

#include <QAccessible>
#include <algorithm>
#include <utility>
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

// Holds layers of all windows, raised or not; refresh() needs it to reach those that are in no
// stack.
QList<KitLayer *> &layers()
{
    static QList<KitLayer *> all;
    return all;
}

}

KitLayer::KitLayer(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemIsFocusScope);
    // A static initialiser runs once, so the factory is installed with the first layer and not
    // again for later ones.
    static const bool installed = [] {
        QAccessible::installFactory(&KitLayerAccessible::create);
        return true;
    }();
    Q_UNUSED(installed);
    layers().append(this);
}

KitLayer::~KitLayer()
{
    // Leaves the list first, so that the refresh() below no longer reaches this half-destroyed
    // layer. The keeper is told to forget it before that refresh() can bring another layer alive
    // and call uncovered().
    layers().removeAll(this);
    if (m_window) {
        if (auto *keeper = m_window->findChild<FocusKeeper *>(QString(), Qt::FindDirectChildrenOnly))
            keeper->forget(this);
    }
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
    // Written only while no role is set, so a role given in QML stays.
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
    // Removing it first means that raising a layer twice moves it to the top instead of listing it
    // twice.
    stack.removeAll(this);
    stack.append(this);
    m_keeper = FocusKeeper::of(m_window);
    // The keeper hears of this layer before refresh() changes what is inert, and so before any
    // uncovered() call that follows from it.
    m_keeper->raised(this);
    refresh(m_window);
}

void KitLayer::lower()
{
    // The stack is put right first, so the layer below is live again by the time lowered() runs. A
    // second call finds neither a stack entry nor a keeper and does nothing.
    if (m_window) {
        auto &stack = stacks()[m_window.data()];
        if (stack.removeAll(this) > 0)
            refresh(m_window);
    }
    // A closing popup may have taken this layer out of its window already
    // (off the stack then): the focus still goes back.
    if (FocusKeeper *keeper = std::exchange(m_keeper, nullptr))
        keeper->lowered(this);
}

void KitLayer::opened()
{
    if (m_window)
        FocusKeeper::of(m_window)->opened(this);
}

void KitLayer::refresh(QQuickWindow *window)
{
    // Lowest first: a layer coming alive may hand out the focus, and the
    // topmost live one must have the last word.
    QList<KitLayer *> order;
    // The order is collected in full before any signal goes out, so a handler that raises or
    // lowers a layer does not disturb the loop below.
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
        // A raised layer is judged by its place in the stack alone, and `base` counts only for one
        // that is not raised. With a base layer and sheets A and B raised in that order, the base
        // and A are inert and B is live; once B is lowered, A is live and the base stays inert.
        if (stack.contains(this))
            stacked = stack.constLast() != this;
        else
            stacked = m_base && !stack.isEmpty();
    }
    const bool inert = m_covered || stacked;
    // Going on only when the value changes keeps repeated refreshes from sending signals or asking
    // for the focus again.
    if (inert == m_inert)
        return;
    m_inert = inert;
    emit inertChanged();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
    if (!inert && m_window)
        FocusKeeper::of(m_window)->uncovered(this);
}

void KitLayer::setCoverKey(const QString &key)
{
    if (m_coverKey == key)
        return;
    m_coverKey = key;
    emit coverKeyChanged();
}

KitLayer *KitLayer::top(const QQuickWindow *window)
{
    const QList<QPointer<KitLayer>> stack = stacks().value(window);
    return stack.isEmpty() ? nullptr : stack.constLast().data();
}

void KitLayer::watch(QQuickWindow *window)
{
    if (window == m_window)
        return;
    // Leaves the old window's stack while m_window still names it. The layer is not put on the new
    // window's stack; that takes another raise().
    if (m_window) {
        if (stacks()[m_window.data()].removeAll(this) > 0)
            refresh(m_window);
    }
    m_window = window;
    // The window's keeper watches its focus from now on.
    FocusKeeper::of(window);
    updateInert();
    // The refresh() above served the old window only, so this layer picks up the new window's
    // value here; without a window it is false.
    const bool open = window && !stacks().value(window).isEmpty();
    if (open != m_stackOpen) {
        m_stackOpen = open;
        emit stackOpenChanged();
    }
}

void KitLayer::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    // The new window is null when the item is taken out of its scene, and watch() then drops the
    // layer from the stack.
    if (change == ItemSceneChange)
        watch(data.window);
}

/*
 * Answers accessibility queries about a KitLayer from the item tree as it stands at that moment,
 * keeping no copy of its own. The same readable() test picks the children on the way down and the
 * parent on the way up, so both directions agree on which items are skipped. Every query reaches
 * the item through layer(), which is null once the layer is destroyed, so each method checks it
 * first.
 */
#include "KitLayerAccessible.h"

#include "KitLayer.h"

#include <QQuickWindow>

namespace {
// The Accessible attached object QML made for `item`, if any.
QObject *attachedOf(const QQuickItem *item)
{
    // The attached object is a plain QObject child of the item. It is matched by class name
    // because its class is private to Qt Quick.
    for (QObject *child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}
}

KitLayerAccessible::KitLayerAccessible(KitLayer *layer) : QAccessibleObject(layer) {}

QAccessibleInterface *KitLayerAccessible::create(const QString &className, QObject *object)
{
    // Qt asks the factory again with each base class name, so a QML type derived from KitLayer
    // still arrives here under this name.
    if (className != QLatin1String("KitLayer"))
        return nullptr;
    auto *layer = qobject_cast<KitLayer *>(object);
    return layer ? new KitLayerAccessible(layer) : nullptr;
}

bool KitLayerAccessible::readable(QQuickItem *item)
{
    if (qobject_cast<KitLayer *>(item))
        return true;
    const QObject *attached = attachedOf(item);
    return attached && !attached->property("ignored").toBool();
}

void KitLayerAccessible::readableChildren(QQuickItem *item, QList<QQuickItem *> &out)
{
    // An unreadable child is replaced by its own readable descendants, in place: a plain Item
    // holding buttons A and B, followed by a text C, gives A, B, C. The descent stops at a
    // readable item, which reports what is inside it.
    for (QQuickItem *child : item->childItems()) {
        if (readable(child))
            out.append(child);
        else
            readableChildren(child, out);
    }
}

KitLayer *KitLayerAccessible::layer() const
{
    return static_cast<KitLayer *>(object());
}

QList<QQuickItem *> KitLayerAccessible::children() const
{
    QList<QQuickItem *> out;
    if (layer() && !layer()->inert())
        readableChildren(layer(), out);
    return out;
}

QWindow *KitLayerAccessible::window() const
{
    return layer() ? layer()->window() : nullptr;
}

QAccessibleInterface *KitLayerAccessible::parent() const
{
    if (!layer())
        return nullptr;
    QQuickWindow *w = layer()->window();
    QQuickItem *top = w ? w->contentItem() : nullptr;
    QQuickItem *p = layer()->parentItem();
    // The climb also stops at the content item, readable or not, because the window's interface
    // stands for it below.
    while (p && p != top && !readable(p))
        p = p->parentItem();
    // Without a window both p and top can be null, so this comes before they are compared.
    if (!p)
        return nullptr;
    if (p == top)
        return QAccessible::queryAccessibleInterface(w);
    return QAccessible::queryAccessibleInterface(p);
}

QAccessibleInterface *KitLayerAccessible::child(int index) const
{
    const QList<QQuickItem *> items = children();
    // The list is built anew for each call, so an index that was valid a moment ago may now be
    // past the end.
    if (index < 0 || index >= items.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(items.at(index));
}

int KitLayerAccessible::childCount() const
{
    return int(children().size());
}

int KitLayerAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    // An interface for something other than a QQuickItem casts to null, which is never in the
    // list, and gives -1.
    return int(children().indexOf(qobject_cast<QQuickItem *>(child->object())));
}

QString KitLayerAccessible::text(QAccessible::Text t) const
{
    const QObject *attached = layer() ? attachedOf(layer()) : nullptr;
    if (!attached)
        return {};
    if (t == QAccessible::Name)
        return attached->property("name").toString();
    if (t == QAccessible::Description)
        return attached->property("description").toString();
    return {};
}

QAccessible::Role KitLayerAccessible::role() const
{
    const QObject *attached = layer() ? attachedOf(layer()) : nullptr;
    const int role = attached ? attached->property("role").toInt() : QAccessible::NoRole;
    return role == QAccessible::NoRole ? QAccessible::Pane : QAccessible::Role(role);
}

QAccessible::State KitLayerAccessible::state() const
{
    QAccessible::State st;
    const KitLayer *l = layer();
    if (!l || !l->window() || !l->window()->isVisible() || !l->isVisible())
        st.invisible = true;
    if (l && !l->isEnabled())
        st.disabled = true;
    return st;
}

QRect KitLayerAccessible::rect() const
{
    const KitLayer *l = layer();
    if (!l || !l->window() || !l->isVisible())
        return {};
    const QPointF topLeft = l->mapToScene(QPointF(0, 0));
    return QRect(l->window()->mapToGlobal(topLeft.toPoint()), QSize(int(l->width()), int(l->height())));
}

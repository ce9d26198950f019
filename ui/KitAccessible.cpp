#include "KitAccessible.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The `Accessible` attached object Qt Quick keeps as a child of the item; its
// presence is what makes an item part of the tree.
// A check box can hold two: the one Qt Quick Controls made for itself and,
// made after it, the one the QML file's `Accessible` properties and handlers
// live on (found so when a screen reader joins after the page was built).
QObject *attachedOf(const QObject *object)
{
    QObject *found = nullptr;
    for (QObject *child : object->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            found = child;
    }
    return found;
}

bool takesPart(const QQuickItem *item)
{
    const QObject *attached = attachedOf(item);
    return attached && !attached->property("ignored").toBool();
}

void collect(const QQuickItem *item, QList<QQuickItem *> *out)
{
    for (QQuickItem *child : item->childItems()) {
        if (takesPart(child))
            out->append(child);
        else
            collect(child, out);
    }
}

void installFactory()
{
    QAccessible::installFactory(&KitAccessible::factory);
}

} // namespace

// Qt Quick's own factory is installed when the first window appears; later
// factories are asked first, so this one wins for the kit's controls.
Q_COREAPP_STARTUP_FUNCTION(installFactory)

KitAccessible::KitAccessible(QQuickItem *item)
    : QAccessibleObject(item)
{
    // A reader that shows the button learns at once that it greyed out.
    m_enabledWatch = QObject::connect(item, &QQuickItem::enabledChanged, item, [item] {
        QAccessible::State changed;
        changed.disabled = true;
        changed.focusable = true;
        QAccessibleStateChangeEvent event(item, changed);
        QAccessible::updateAccessibility(&event);
    });
}

KitAccessible::~KitAccessible()
{
    QObject::disconnect(m_enabledWatch);
}

QAccessibleInterface *KitAccessible::factory(const QString &, QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item || !item->property("kitControl").toBool())
        return nullptr;
    return new KitAccessible(item);
}

QList<QQuickItem *> KitAccessible::accessibleChildren(const QQuickItem *item)
{
    QList<QQuickItem *> out;
    collect(item, &out);
    return out;
}

QQuickItem *KitAccessible::item() const
{
    return static_cast<QQuickItem *>(object());
}

QObject *KitAccessible::attached() const
{
    return item() ? attachedOf(item()) : nullptr;
}

bool KitAccessible::flag(const char *name) const
{
    QObject *a = attached();
    return a && a->property(name).toBool();
}

QWindow *KitAccessible::window() const
{
    return item() ? item()->window() : nullptr;
}

QAccessibleInterface *KitAccessible::parent() const
{
    QQuickItem *self = item();
    if (!self)
        return nullptr;
    QQuickWindow *win = self->window();
    QQuickItem *content = win ? win->contentItem() : nullptr;
    QQuickItem *up = self->parentItem();
    while (up && up != content && !takesPart(up))
        up = up->parentItem();
    if (!up)
        return nullptr;
    if (up == content || !up->parentItem())
        return win ? QAccessible::queryAccessibleInterface(win) : nullptr;
    return QAccessible::queryAccessibleInterface(up);
}

QAccessibleInterface *KitAccessible::child(int index) const
{
    const QList<QQuickItem *> kids = item() ? accessibleChildren(item()) : QList<QQuickItem *>{};
    if (index < 0 || index >= kids.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(kids.at(index));
}

int KitAccessible::childCount() const
{
    return item() ? int(accessibleChildren(item()).size()) : 0;
}

int KitAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child || !item())
        return -1;
    return int(accessibleChildren(item()).indexOf(qobject_cast<QQuickItem *>(child->object())));
}

QAccessibleInterface *KitAccessible::childAt(int x, int y) const
{
    const QList<QQuickItem *> kids = item() ? accessibleChildren(item()) : QList<QQuickItem *>{};
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(*it);
        if (face && face->rect().contains(x, y))
            return face;
    }
    return nullptr;
}

QString KitAccessible::text(QAccessible::Text t) const
{
    QObject *a = attached();
    if (!a)
        return {};
    switch (t) {
    case QAccessible::Name: {
        // A control whose name was never set reads as its own text.
        const QString name = a->property("name").toString();
        return name.isEmpty() && item() ? item()->property("text").toString() : name;
    }
    case QAccessible::Description:
        return a->property("description").toString();
    default:
        return {};
    }
}

QRect KitAccessible::rect() const
{
    QQuickItem *self = item();
    if (!self || !self->window())
        return {};
    const QRectF scene = self->mapRectToScene(QRectF(0, 0, self->width(), self->height()));
    const QPoint origin = self->window()->mapToGlobal(scene.topLeft().toPoint());
    return QRect(origin, scene.size().toSize());
}

QAccessible::Role KitAccessible::role() const
{
    // A switch reads as the check box it behaves as (Qt Quick 6.4 calls it a
    // plain button).
    QQuickItem *self = item();
    if (self && self->inherits("QQuickSwitch"))
        return QAccessible::CheckBox;
    QObject *a = attached();
    const auto set = a ? QAccessible::Role(a->property("role").toInt()) : QAccessible::NoRole;
    if (set != QAccessible::NoRole)
        return set;
    // Qt Quick Controls give a control its type's role only once a reader
    // is running; the kit's controls have theirs from the start.
    if (self && self->inherits("QQuickRadioButton"))
        return QAccessible::RadioButton;
    if (self && self->inherits("QQuickTabButton"))
        return QAccessible::PageTab;
    if (self && self->inherits("QQuickCheckBox"))
        return QAccessible::CheckBox;
    return QAccessible::Button;
}

QAccessible::State KitAccessible::state() const
{
    QAccessible::State st;
    QQuickItem *self = item();
    if (!self)
        return st;
    st.checkable = flag("checkable");
    st.checked = flag("checked");
    st.pressed = flag("pressed");
    st.defaultButton = flag("defaultButton");
    if (!self->window() || !self->window()->isVisible() || !self->isVisible() || qFuzzyIsNull(self->opacity()))
        st.invisible = true;
    st.focusable = self->activeFocusOnTab() || flag("focusable");
    st.focused = self->hasActiveFocus();
    if (!self->isEnabled()) {
        st.disabled = true;
        st.focusable = false;
    }
    return st;
}

void *KitAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList KitAccessible::actionNames() const
{
    QStringList names;
    if (!item() || !item()->isEnabled())
        return names;
    // What checks or chooses is toggled first, as readers expect of it.
    const QAccessible::Role r = role();
    // A stepper steps; pressing it would mean nothing.
    if (r == QAccessible::SpinBox) {
        names << increaseAction() << decreaseAction();
        if (item()->activeFocusOnTab())
            names << setFocusAction();
        return names;
    }
    // A tab is chosen by pressing it, never turned off: it only presses.
    if (r == QAccessible::CheckBox || r == QAccessible::RadioButton || (flag("checkable") && r != QAccessible::PageTab))
        names << toggleAction();
    names << pressAction();
    if (item()->activeFocusOnTab())
        names << setFocusAction();
    return names;
}

void KitAccessible::doAction(const QString &actionName)
{
    QQuickItem *self = item();
    if (!self || !self->isEnabled())
        return;
    if (actionName == setFocusAction()) {
        self->forceActiveFocus(Qt::OtherFocusReason);
        return;
    }
    // The kinds answer both through their `Accessible.on…Action` handlers.
    QObject *a = attached();
    if (!a)
        return;
    if (actionName == pressAction())
        QMetaObject::invokeMethod(a, "pressAction");
    else if (actionName == toggleAction())
        QMetaObject::invokeMethod(a, "toggleAction");
    else if (actionName == increaseAction())
        QMetaObject::invokeMethod(a, "increaseAction");
    else if (actionName == decreaseAction())
        QMetaObject::invokeMethod(a, "decreaseAction");
}

QStringList KitAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}

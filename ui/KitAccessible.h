#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QPointer>

class QQuickItem;

// What screen readers see of a kit control (every item with the QML property
// `kitControl`). Qt Quick 6.4 never reports an item's `enabled` to them, so a
// greyed button read as usable; this interface adds the disabled state and
// otherwise answers as Qt Quick does: the `Accessible` attached properties for
// role, name, description and check state, the same children, and the press
// and toggle actions (a stepper's increase and decrease) forwarded to the
// item's `Accessible.on…Action` handlers.
class KitAccessible : public QAccessibleObject, public QAccessibleActionInterface
{
public:
    explicit KitAccessible(QQuickItem *item);
    ~KitAccessible() override;

    // Installed once when the application starts (see the .cpp).
    static QAccessibleInterface *factory(const QString &className, QObject *object);
    // The accessible children of `item` as Qt Quick lists them: the nearest
    // descendants that take part in the tree, in their stacking order.
    static QList<QQuickItem *> accessibleChildren(const QQuickItem *item);

    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QQuickItem *item() const;
    QObject *attached() const;
    bool flag(const char *name) const;

    QMetaObject::Connection m_enabledWatch;
};

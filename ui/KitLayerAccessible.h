#pragma once

#include <QAccessibleObject>
#include <QList>

class KitLayer;
class QQuickItem;

// What a screen reader sees of a KitLayer: an unnamed pane holding the
// layer's controls and texts while it is live, and nothing while something
// covers it. Qt Quick offers no way to drop a whole subtree from the tree
// (Accessible.ignored only hides the item itself and lifts its children up),
// so the layer answers for itself.
class KitLayerAccessible : public QAccessibleObject
{
public:
    explicit KitLayerAccessible(KitLayer *layer);

    // For QAccessible::installFactory().
    static QAccessibleInterface *create(const QString &className, QObject *object);
    // The items a reader finds right under `item`: those that expose
    // themselves, and the same inside those that do not.
    static void readableChildren(QQuickItem *item, QList<QQuickItem *> &out);
    static bool readable(QQuickItem *item);

    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QRect rect() const override;

private:
    KitLayer *layer() const;
    QList<QQuickItem *> children() const;
};

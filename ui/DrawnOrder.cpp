#include "DrawnOrder.h"

#include <QAccessible>

#include <algorithm>

namespace {

// The nearest item at or above `item` that a screen reader sees, whose
// children are the ones that moved.
QAccessibleInterface *readerNodeAt(QQuickItem *item)
{
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(up))
            return face;
    }
    return nullptr;
}

} // namespace

void DrawnOrder::setTarget(QQuickItem *target)
{
    if (target == m_target)
        return;
    if (m_target)
        disconnect(m_target, nullptr, this, nullptr);
    if (m_content)
        disconnect(m_content, nullptr, this, nullptr);
    m_target = target;
    m_content = content();
    if (m_content) {
        connect(m_content, &QQuickItem::childrenChanged, this, &DrawnOrder::schedule);
        schedule();
    }
    Q_EMIT targetChanged();
}

QQuickItem *DrawnOrder::content() const
{
    if (!m_target)
        return nullptr;
    // A Flickable lays its rows out in its content item.
    if (auto *inner = m_target->property("contentItem").value<QQuickItem *>())
        return inner;
    return m_target;
}

QList<QQuickItem *> DrawnOrder::sorted(QList<QQuickItem *> items)
{
    std::stable_sort(items.begin(), items.end(), [](const QQuickItem *a, const QQuickItem *b) {
        // Half a pixel apart is one place: rows laid out on fractional
        // positions never swap over a rounding.
        if (qAbs(a->y() - b->y()) >= 0.5)
            return a->y() < b->y();
        if (qAbs(a->x() - b->x()) >= 0.5)
            return a->x() < b->x();
        return false;
    });
    return items;
}

bool DrawnOrder::restack(QQuickItem *parent)
{
    if (!parent)
        return false;
    const QList<QQuickItem *> now = parent->childItems();
    const QList<QQuickItem *> want = sorted(now);
    if (want == now)
        return false;
    for (qsizetype i = 1; i < want.size(); ++i)
        want.at(i)->stackAfter(want.at(i - 1));
    return true;
}

void DrawnOrder::schedule()
{
    // Once the list has laid out what changed: rows arrive before their place.
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &DrawnOrder::apply, Qt::QueuedConnection);
}

void DrawnOrder::follow()
{
    // A row moves by its place changing, without any row coming or going.
    for (QQuickItem *child : m_content->childItems()) {
        connect(child, &QQuickItem::yChanged, this, &DrawnOrder::schedule, Qt::UniqueConnection);
        connect(child, &QQuickItem::xChanged, this, &DrawnOrder::schedule, Qt::UniqueConnection);
    }
}

void DrawnOrder::apply()
{
    m_pending = false;
    if (!m_content)
        return;
    follow();
    if (!restack(m_content) || !QAccessible::isActive())
        return;
    // Readers that keep the tree learn that these children changed places.
    if (QAccessibleInterface *face = readerNodeAt(m_content)) {
        QAccessibleEvent event(face, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

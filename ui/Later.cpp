/*
 * Collects calls and runs them in the order asked; only a call that finds the list empty posts
 * run().
 */
#include "Later.h"

#include <QMetaObject>

void Later::call(QObject *target, const QString &method)
{
    if (!target || method.isEmpty())
        return;
    const QByteArray name = method.toUtf8();
    // A destroyed target reads as null here, so a new object at its old address is not taken for a
    // duplicate.
    for (const Pending &p : std::as_const(m_pending)) {
        if (p.target == target && p.method == name)
            return;
    }
    if (m_pending.isEmpty())
        QMetaObject::invokeMethod(this, &Later::run, Qt::QueuedConnection);
    m_pending.append({target, name});
}

void Later::run()
{
    // Calls asked for while these run wait for the next turn.
    const QList<Pending> due = std::exchange(m_pending, {});
    for (const Pending &p : due) {
        if (p.target)
            QMetaObject::invokeMethod(p.target, p.method.constData());
    }
}

#include "EdgeKeeper.h"

#include <QMetaMethod>
#include <QtGlobal>

namespace {
QMetaMethod slotNamed(const QObject *o, const char *signature)
{
    return o->metaObject()->method(o->metaObject()->indexOfMethod(signature));
}
}

void EdgeKeeper::setTarget(QQuickItem *target)
{
    if (target == m_target)
        return;
    if (m_target)
        disconnect(m_target, nullptr, this, nullptr);
    m_target = target;
    if (m_target && m_target->inherits("QQuickFlickable")) {
        const QMetaObject *mo = m_target->metaObject();
        const QMetaMethod onScroll = slotNamed(this, "scrolled()");
        const QMetaMethod onResize = slotNamed(this, "resized()");
        const auto notify = [&](const char *name) {
            return mo->property(mo->indexOfProperty(name)).notifySignal();
        };
        connect(m_target, notify("contentY"), this, onScroll);
        for (const char *name : {"width", "height", "contentHeight", "originY", "topMargin", "bottomMargin"})
            connect(m_target, notify(name), this, onResize);
        m_shape = shape();
        setHeld(edgeAt(m_target->property("contentY").toReal(), top(), bottom(), m_prefer));
    }
    Q_EMIT targetChanged();
}

void EdgeKeeper::setPrefer(Edge edge)
{
    if (edge == m_prefer || edge == None)
        return;
    m_prefer = edge;
    Q_EMIT preferChanged();
}

void EdgeKeeper::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    // What changed meanwhile was the page's doing.
    if (!m_paused && m_target)
        m_shape = shape();
    Q_EMIT pausedChanged();
}

void EdgeKeeper::holdEnd()
{
    setHeld(End);
}

EdgeKeeper::Edge EdgeKeeper::edgeAt(qreal contentY, qreal top, qreal bottom, Edge prefer)
{
    const bool atTop = contentY <= top + 1;
    const bool atEnd = contentY >= bottom - 1;
    if (atTop && atEnd)
        return prefer;
    return atTop ? Beginning : atEnd ? End : None;
}

EdgeKeeper::Shape EdgeKeeper::shape() const
{
    return {m_target->width(), m_target->height(), m_target->property("contentHeight").toReal(),
            m_target->property("originY").toReal()};
}

qreal EdgeKeeper::top() const
{
    return m_target->property("originY").toReal() - m_target->property("topMargin").toReal();
}

qreal EdgeKeeper::bottom() const
{
    const qreal extent = m_target->property("contentHeight").toReal() + m_target->property("topMargin").toReal()
                         + m_target->property("bottomMargin").toReal();
    return top() + qMax<qreal>(0, extent - m_target->height());
}

void EdgeKeeper::setHeld(Edge edge)
{
    if (edge == m_held)
        return;
    m_held = edge;
    Q_EMIT heldChanged();
}

void EdgeKeeper::scrolled()
{
    if (!m_target || m_keeping || m_paused)
        return;
    // A list that scrolls while it lays out anew (the new size not yet
    // followed) is not being moved by the person.
    if (m_pending || shape() != m_shape) {
        resized();
        return;
    }
    setHeld(edgeAt(m_target->property("contentY").toReal(), top(), bottom(), m_prefer));
}

void EdgeKeeper::resized()
{
    if (!m_target || m_keeping)
        return;
    // After the rest of this change has arrived (rows laid out at the new
    // width, say) and not from inside the list's own layout.
    if (!m_pending) {
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pending = false;
                keep();
            },
            Qt::QueuedConnection);
    }
}

void EdgeKeeper::keep()
{
    if (!m_target || m_paused)
        return;
    // The person's own drag or flick wins over any edge.
    if (m_target->property("moving").toBool()) {
        m_shape = shape();
        setHeld(edgeAt(m_target->property("contentY").toReal(), top(), bottom(), m_prefer));
        return;
    }
    m_keeping = true;
    const bool list = m_target->inherits("QQuickListView");
    const qreal now = m_target->property("contentY").toReal();
    if (m_held == End && list)
        QMetaObject::invokeMethod(m_target, "positionViewAtEnd");
    else if (m_held == Beginning && list)
        QMetaObject::invokeMethod(m_target, "positionViewAtBeginning");
    else {
        const qreal next = m_held == End ? bottom() : m_held == Beginning ? top() : qBound(top(), now, bottom());
        if (!qFuzzyCompare(now + 1, next + 1))
            m_target->setProperty("contentY", next);
    }
    m_shape = shape();
    m_keeping = false;
}

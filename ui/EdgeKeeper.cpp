#include "EdgeKeeper.h"

#include "KitFocus.h"

#include <QMetaMethod>
#include <QQuickWindow>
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
        const QMetaMethod onGrow = slotNamed(this, "contentResized()");
        connect(m_target, notify("contentY"), this, onScroll);
        for (const char *name : {"width", "height"})
            connect(m_target, notify(name), this, onResize);
        for (const char *name : {"contentHeight", "originY", "topMargin", "bottomMargin"})
            connect(m_target, notify(name), this, onGrow);
        m_shape = shape();
        note();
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
    return {m_target->width(), m_target->height()};
}

qreal EdgeKeeper::top() const
{
    return m_target->property("originY").toReal() - m_target->property("topMargin").toReal();
}

qreal EdgeKeeper::extent() const
{
    return m_target->property("contentHeight").toReal() + m_target->property("topMargin").toReal()
           + m_target->property("bottomMargin").toReal();
}

qreal EdgeKeeper::bottom() const
{
    return top() + qMax<qreal>(0, extent() - m_target->height());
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
    // A list that scrolls while it lays out for a new size of its view (the
    // size not yet followed) is not being moved by the person. One whose
    // content grows or shrinks as it scrolls (rows made as they come into
    // view) still is.
    if (m_viewPending || shape() != m_shape) {
        resized();
        return;
    }
    note();
}

void EdgeKeeper::note()
{
    const qreal now = m_target->property("contentY").toReal();
    setHeld(edgeAt(now, top(), bottom(), m_prefer));
    m_share = extent() > 0 ? (now - top()) / extent() : 0;
}

void EdgeKeeper::resized()
{
    if (!m_target || m_keeping)
        return;
    m_viewPending = true;
    contentResized();
}

void EdgeKeeper::contentResized()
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
                const bool view = m_viewPending;
                m_viewPending = false;
                keep(view);
            },
            Qt::QueuedConnection);
    }
}

void EdgeKeeper::keep(bool viewResized)
{
    if (!m_target || m_paused)
        return;
    // The person's own drag or flick wins over any edge.
    if (m_target->property("moving").toBool()) {
        m_shape = shape();
        note();
        return;
    }
    m_keeping = true;
    // A new size of the view keeps the control with the keyboard focus in
    // sight rather than the edge: a list would otherwise let go of a row
    // scrolled out of view, and the focus with it.
    QQuickItem *focus = m_target->window() ? m_target->window()->activeFocusItem() : nullptr;
    if (viewResized && focus && focus != m_target && m_target->isAncestorOf(focus)) {
        KitFocus::reveal(focus);
        m_shape = shape();
        note();
        m_keeping = false;
        return;
    }
    // A list lays out the rows at that edge first, so its content's length
    // there is known rather than guessed; its margins are added after.
    if (m_target->inherits("QQuickListView") && m_held != None)
        QMetaObject::invokeMethod(m_target, m_held == End ? "positionViewAtEnd" : "positionViewAtBeginning");
    const qreal now = m_target->property("contentY").toReal();
    // In between, a view of another size (its content laid out anew, maybe
    // in other lines) shows the same share of the way down; otherwise the
    // offset stays, within the content.
    const qreal mid = viewResized ? top() + m_share * extent() : now;
    const qreal next = m_held == End ? bottom() : m_held == Beginning ? top() : qBound(top(), mid, bottom());
    if (!qFuzzyCompare(now + 1, next + 1))
        m_target->setProperty("contentY", next);
    m_shape = shape();
    m_keeping = false;
}

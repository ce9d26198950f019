#include "FirstFieldFocus.h"

#include "KitFocus.h"

#include <QQuickWindow>

void FirstFieldFocus::setScope(QQuickItem *scope)
{
    if (m_scope == scope)
        return;
    m_scope = scope;
    emit scopeChanged();
    watch();
}

void FirstFieldFocus::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    m_done = false;
    emit activeChanged();
    watch();
}

bool FirstFieldFocus::unplaced(const QQuickItem *scope, const QQuickItem *focused)
{
    if (!focused || focused->isAncestorOf(scope))
        return true;
    return (focused == scope || scope->isAncestorOf(focused)) && !KitFocus::isControl(focused);
}

void FirstFieldFocus::watch()
{
    QObject::disconnect(m_frames);
    QQuickWindow *window = m_scope ? m_scope->window() : nullptr;
    if (!m_active || m_done || !window)
        return;
    // After the frame, not inside it: the focus moves once the scene is
    // synchronised, and a field that became visible in it is laid out.
    m_frames = connect(window, &QQuickWindow::afterAnimating, this, &FirstFieldFocus::place, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &FirstFieldFocus::place, Qt::QueuedConnection);
}

bool FirstFieldFocus::place()
{
    if (!m_active || m_done || !m_scope || !m_scope->window())
        return m_done;
    const QQuickItem *focused = m_scope->window()->activeFocusItem();
    if (!unplaced(m_scope, focused)) {
        // The person took the focus to a control of this sheet: theirs now.
        if (m_scope->isAncestorOf(focused))
            m_done = true;
    } else if (KitFocus::focusFirstField(m_scope)) {
        m_done = true;
    }
    if (m_done)
        QObject::disconnect(m_frames);
    return m_done;
}

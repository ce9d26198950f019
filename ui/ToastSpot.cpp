/*
 * Ties placement to the frames of the layer's window: setters for the layer and the active flag go
 * through follow(), which moves the frame connection, while place() does the positioning.
 */
#include "ToastSpot.h"

#include "ToastPlacement.h"

#include <QQuickWindow>

void ToastSpot::setLayer(QQuickItem *layer)
{
    if (m_layer == layer)
        return;
    // Without this, the old layer changing windows would still call follow().
    if (m_layer)
        disconnect(m_layer, nullptr, this, nullptr);
    m_layer = layer;
    if (m_layer)
        connect(m_layer, &QQuickItem::windowChanged, this, &ToastSpot::follow);
    follow();
    emit layerChanged();
}

void ToastSpot::setToast(QQuickItem *toast)
{
    if (m_toast == toast)
        return;
    m_toast = toast;
    place();
    emit toastChanged();
}

void ToastSpot::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    follow();
    emit activeChanged();
}

void ToastSpot::follow()
{
    // Inactive counts as having no window, so hiding the toast also drops the frame connection.
    QQuickWindow *window = m_active && m_layer ? m_layer->window() : nullptr;
    if (window == m_window)
        return;
    disconnect(m_frames);
    m_window = window;
    if (m_window)
        m_frames = connect(m_window, &QQuickWindow::afterAnimating, this, &ToastSpot::place);
    // Places at once instead of waiting for the next frame.
    place();
}

void ToastSpot::place()
{
    if (!m_active || !m_layer || !m_toast)
        return;
    const QPointF spot = ToastPlacement::topLeft(m_layer, m_toast->width(), m_toast->height());
    // Only a real move, or every frame would ask for the next one.
    if (spot != m_toast->position())
        m_toast->setPosition(spot);
}

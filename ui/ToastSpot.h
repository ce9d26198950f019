#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// Keeps the global toast where ToastPlacement puts it while it shows. A
// binding is read again only when something it names changes, and what the
// toast keeps clear of (a sheet opening without moving the focus, a field
// whose page is still laying out, the window's size) moves without telling
// it; so the toast is placed again on every frame the window draws while it
// shows, after the frame's layout and before it is drawn. A window at rest
// draws no frames, so this costs nothing between changes.
class ToastSpot : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *layer READ layer WRITE setLayer NOTIFY layerChanged)
    Q_PROPERTY(QQuickItem *toast READ toast WRITE setToast NOTIFY toastChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    using QObject::QObject;

    QQuickItem *layer() const { return m_layer; }
    void setLayer(QQuickItem *layer);
    QQuickItem *toast() const { return m_toast; }
    void setToast(QQuickItem *toast);
    bool active() const { return m_active; }
    void setActive(bool active);

    // Puts the toast at its place now.
    Q_INVOKABLE void place();

signals:
    void layerChanged();
    void toastChanged();
    void activeChanged();

private:
    void follow();

    QPointer<QQuickItem> m_layer;
    QPointer<QQuickItem> m_toast;
    bool m_active = false;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frames;
};

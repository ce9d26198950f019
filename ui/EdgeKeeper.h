#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Keeps a scrolling list at the edge the person left it at while its view or
// content changes size: a list at its top stays at its top, one at its end
// (a conversation at its newest message) stays at its end, whatever the
// window, a bar above it or rows growing as they lay out do to it. Anywhere
// in between it keeps its offset, never past its content. A new size of the
// view with the keyboard focus inside the list keeps the focused control in
// sight instead (a list lets go of rows it scrolls away). A scroll that
// comes with a new size of the view is the list's own doing, so it never
// changes the edge held; any other is the person's (or the page's), and does.
class EdgeKeeper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(Edge prefer READ prefer WRITE setPrefer NOTIFY preferChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(Edge held READ held NOTIFY heldChanged)
public:
    enum Edge { None, Beginning, End };
    Q_ENUM(Edge)

    using QObject::QObject;

    // The Flickable (a ListView gets its own positioning, which lays out the rows it needs).
    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);
    // The edge kept when content shorter than the view is at both.
    Edge prefer() const { return m_prefer; }
    void setPrefer(Edge edge);
    // While set (the page animates the list itself), scrolling does not
    // change the edge held and sizes are not followed; the page positions
    // the list when it is done.
    bool paused() const { return m_paused; }
    void setPaused(bool paused);
    Edge held() const { return m_held; }

    // From now on the list keeps its end, e.g. once a new last row is on its
    // way into view.
    Q_INVOKABLE void holdEnd();

    // Which edge a view at `contentY` is at; `prefer` breaks the tie when it
    // is at both. Within one pixel counts as at it.
    static Edge edgeAt(qreal contentY, qreal top, qreal bottom, Edge prefer);

Q_SIGNALS:
    void targetChanged();
    void preferChanged();
    void pausedChanged();
    void heldChanged();

private:
    struct Shape
    {
        qreal width = 0, height = 0;
        bool operator==(const Shape &) const = default;
    };
    Shape shape() const;
    qreal top() const;
    qreal bottom() const;
    qreal extent() const;
    void setHeld(Edge edge);
    // Takes the list's place as the person's.
    void note();
    void keep(bool viewResized = false);

private Q_SLOTS:
    void scrolled();
    void resized();
    void contentResized();

private:

    QPointer<QQuickItem> m_target;
    Edge m_prefer = Beginning;
    Edge m_held = Beginning;
    bool m_paused = false;
    bool m_pending = false;     // a keep() is on its way
    bool m_viewPending = false; // ... after the view itself changed size
    bool m_keeping = false;
    Shape m_shape;
    qreal m_share = 0; // how far down the content the person left the view, 0..1
};

#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// One layer of the window: the screen itself, the tab page under an open
// conversation, or the content of one sheet or alert. A layer that something
// covers is inert: screen readers see it empty (it stays mounted, its lists
// keep refreshing), and an explicitly covered layer also leaves the Tab chain.
// Sheets and alerts raise() their layer while open: the topmost raised layer
// of a window is live, every other raised layer and the window's base layer
// are covered. Each layer remembers the last control focused inside it and
// gives the focus back there when it is uncovered, unless the focus has
// meanwhile settled on a control elsewhere. Whatever asks for the focus
// inside a layer covered by a sheet or alert (a conversation opened beneath
// an open sheet) is refused: the focus stays in the top layer, and the
// control that asked gets it once the layer is uncovered.
//   KitLayer { base: true; anchors.fill: parent; Loader { ... } }   // the screen
//   KitLayer { covered: shell.inChat; ... }                          // under a conversation
class KitLayer : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // Covered by its owner (e.g. a conversation over the tab page): inert and
    // out of the Tab chain.
    Q_PROPERTY(bool covered READ covered WRITE setCovered NOTIFY coveredChanged)
    // The window's own content: covered while any sheet or alert is raised.
    Q_PROPERTY(bool base READ base WRITE setBase NOTIFY inertChanged)
    Q_PROPERTY(bool inert READ inert NOTIFY inertChanged)
    // Some sheet or alert is open in this layer's window.
    Q_PROPERTY(bool stackOpen READ stackOpen NOTIFY stackOpenChanged)
public:
    explicit KitLayer(QQuickItem *parent = nullptr);
    ~KitLayer() override;

    bool covered() const { return m_covered; }
    void setCovered(bool covered);
    bool base() const { return m_base; }
    void setBase(bool base);
    bool inert() const { return m_inert; }
    bool stackOpen() const { return m_stackOpen; }

    // Puts this layer on top of its window's stack (a sheet or alert opened)
    // and moves the focus into it unless it is there already.
    Q_INVOKABLE void raise();
    // Takes it off the stack (closed); the layer below comes alive again.
    Q_INVOKABLE void lower();
    bool raised() const;

    // The control last focused inside this layer while it was live.
    QQuickItem *lastFocus() const { return m_lastFocus; }
    // Focus back on lastFocus() if it still exists, shows and is enabled.
    Q_INVOKABLE bool restoreFocus();
    // Unless the focus is on a live control already: restoreFocus(), or
    // focusWanted() when that control is gone; with nobody to answer
    // focusWanted(), the layer's first field, else its first control.
    Q_INVOKABLE void takeFocusBack();

    // Every layer of `window` whose inertness follows the window's stack.
    static void refresh(QQuickWindow *window);

signals:
    void coveredChanged();
    void inertChanged();
    void stackOpenChanged();
    // Uncovered, and the control it remembered is gone: the owner picks one.
    void focusWanted();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void componentComplete() override;

private:
    void updateInert();
    void watch(QQuickWindow *window);
    void noteFocus();
    // The focus went into this covered layer: kept for later, sent back up.
    void deferFocus(QQuickItem *asked);
    // The focused control went away (a list rebuilt its rows, a button was
    // hidden) and the focus fell onto a scope: the control now at its place,
    // else the first field, else the first control.
    void replaceLostFocus();

    bool m_covered = false;
    bool m_base = false;
    bool m_inert = false;
    bool m_stackOpen = false;
    // What asked for the focus while this layer was covered.
    QPointer<QQuickItem> m_deferred;
    // takeFocusBack() is on its way.
    bool m_takingBack = false;
    QPointer<QQuickItem> m_lastFocus;
    // Where m_lastFocus sat: its name and its rank among the shown items of
    // that name, so the control that takes its place can be found.
    QString m_lastName;
    int m_lastRank = -1;
    QPointer<QQuickItem> m_focusAtUncover;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_focusWatch;
};

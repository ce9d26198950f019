#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class FocusKeeper;

// One layer of the window: the screen itself, the tab page under an open
// conversation, or the content of one sheet or alert. A layer that something
// covers is inert: screen readers see it empty (it stays mounted, its lists
// keep refreshing), and an explicitly covered layer also leaves the Tab chain.
// Sheets and alerts raise() their layer while open: the topmost raised layer
// of a window is live, every other raised layer and the window's base layer
// are covered. Where the focus goes as layers come and go is the window's
// FocusKeeper's business; a layer only tells it.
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
    // The item (its FocusItem.key) that what covers this layer was opened
    // for, e.g. the conversation over the tab page: uncovered, with the
    // control it remembered gone, the focus goes to that item's row.
    Q_PROPERTY(QString coverKey READ coverKey WRITE setCoverKey NOTIFY coverKeyChanged)
public:
    explicit KitLayer(QQuickItem *parent = nullptr);
    ~KitLayer() override;

    bool covered() const { return m_covered; }
    void setCovered(bool covered);
    bool base() const { return m_base; }
    void setBase(bool base);
    bool inert() const { return m_inert; }
    bool stackOpen() const { return m_stackOpen; }
    QString coverKey() const { return m_coverKey; }
    void setCoverKey(const QString &key);

    // Puts this layer on top of its window's stack (a sheet or alert
    // opening); the control focused now gets the focus back when it closes.
    Q_INVOKABLE void raise();
    // Takes it off the stack (closed); the layer below comes alive again and
    // the focus goes back to where it was when this one was raised.
    Q_INVOKABLE void lower();
    // Its sheet or alert has opened: the focus goes into it (see
    // FocusKeeper::opened).
    Q_INVOKABLE void opened();
    bool raised() const;

    // Every layer of `window` whose inertness follows the window's stack.
    static void refresh(QQuickWindow *window);
    // The topmost raised layer of `window`, or null.
    static KitLayer *top(const QQuickWindow *window);

signals:
    void coveredChanged();
    void inertChanged();
    void stackOpenChanged();
    void coverKeyChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void componentComplete() override;

private:
    void updateInert();
    void watch(QQuickWindow *window);

    bool m_covered = false;
    bool m_base = false;
    bool m_inert = false;
    bool m_stackOpen = false;
    QString m_coverKey;
    QPointer<QQuickWindow> m_window;
    // The keeper of the window this layer was raised in, until lowered.
    QPointer<FocusKeeper> m_keeper;
};

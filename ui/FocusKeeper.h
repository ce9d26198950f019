#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class KitLayer;
class QQuickItem;
class QQuickWindow;

// Where the keyboard focus goes in one window when what holds it changes.
// The focus belongs to an item, not to a place: a control inside a row or
// card marked with FocusItem.key is that item's. When an action disables,
// hides or removes the focused control, the focus goes, in this order, to
// the same control of the same item (its row rebuilt), to an editor the
// action opened in that item (kept in view), to the item's row itself (read
// with its new state), and when the item is gone, to the row now in its
// place: the row, never a button in it, so a second key acts on nobody
// unseen; with no row left, to what the list shows instead (its empty note,
// or that note's own control). A control in no item passes it to its
// neighbour in Tab order in the same layer. A control whose request runs
// stays enabled (busy), so it keeps the focus.
// It also remembers, per layer, the control last focused there: a layer
// uncovered gets it back; if that is gone, the rules above apply, then the
// row of the item its cover was opened for (KitLayer::coverKey), then the
// live page inside the layer (the current tab's page, never a hidden one).
// A control that asks for the focus in a covered layer is refused and gets
// it once uncovered.
// A Tab that finds no other stop in its layer leaves the focus where it was
// but marks it as reached by the key, so its control shows its ring.
// Sheets and alerts only tell it that they opened and closed: it puts the
// focus in on opening, back on closing, and keeps the focused control of a
// sheet in view. KitLayer keeps the stack and the inertness and tells the
// keeper what changed; nothing else moves a lost focus.
class FocusKeeper : public QObject
{
    Q_OBJECT
public:
    // The window's keeper, made on first use; it lives as long as the window.
    static FocusKeeper *of(QQuickWindow *window);

    // A new opening of `layer`: nothing of its last focus is kept, and the
    // control focused now is where the focus returns when it closes.
    void raised(KitLayer *layer);
    // `layer` closed: the focus goes back to the control that had it when
    // the layer opened, unless that control has gone, is hidden or lies
    // covered since (a conversation opened over it); then the layer
    // uncovered places it (takeFocusBack).
    void lowered(KitLayer *layer);
    // `layer`'s sheet or alert has opened: the focus goes to its entry
    // control (FocusItem.entry), else its first field, else the layer
    // itself. While it rests there (no control chosen yet), each frame
    // looks again, so a page, field or entry that arrives later still takes
    // it, until the layer is lowered.
    void opened(KitLayer *layer);
    // `item` was just marked as its layer's entry.
    void entryMarked(QQuickItem *item);
    // `layer` came alive: once its cover is gone, it gets its focus back.
    void uncovered(KitLayer *layer);
    void forget(KitLayer *layer);
    // The control last focused inside `layer` while it was live.
    QQuickItem *lastFocus(KitLayer *layer) const;
    // Focus back on lastFocus() if it still exists, shows and is enabled.
    bool restoreFocus(KitLayer *layer);
    // See uncovered(); also run when nothing else placed the focus.
    void takeFocusBack(KitLayer *layer);

    // Shown rows of `list` (FocusItem-marked children) in drawn order.
    static QList<QQuickItem *> rowsOf(QQuickItem *list);
    // The focus may rest on `item`: a control, a text field or a marked row.
    static bool isPlace(const QQuickItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusKeeper(QQuickWindow *window);

    // What the focused control was: its item and its place in Tab order.
    struct Place
    {
        QString name;
        // Rank among the shown controls of that name in its row.
        int nameRank = -1;
        QString key;
        QPointer<QQuickItem> list;
        int rowRank = -1;
        bool field = false;
        bool returns = false;
        QPointer<QQuickItem> next;
        QPointer<QQuickItem> previous;
        QPointer<KitLayer> layer;
        bool set = false;
    };
    struct Memory
    {
        QPointer<QQuickItem> last;
        Place place;
        QPointer<QQuickItem> deferred;
        QPointer<QQuickItem> atUncover;
        // Focused when the layer was raised.
        QPointer<QQuickItem> opener;
        // Each frame while the opened layer waits for its entry or field.
        QMetaObject::Connection opening;
        bool takingBack = false;
    };
    // The control that opened an editor in an item, for its "取消".
    struct Opener
    {
        QPointer<QQuickItem> list;
        QString key;
        QString name;
    };

    void noted();
    // The focused control was hidden or greyed out under the focus.
    void checkFocused();
    void noteIn(KitLayer *layer, QQuickItem *now);
    Place placeOf(QQuickItem *control) const;
    // The focused control of `layer` went away: the rules above.
    void lost(KitLayer *layer);
    bool replace(KitLayer *layer, const Place &place);
    // The row of layer->coverKey(): its first control, else the row itself.
    bool focusCoverItem(KitLayer *layer);
    bool placeHome(KitLayer *layer);
    // The entry or first field of an opening layer takes the focus.
    bool takeOpening(KitLayer *layer);
    void stepOpening(KitLayer *layer);
    void deferFocus(KitLayer *layer, QQuickItem *asked);
    void give(QQuickItem *item);
    // A Tab or Shift+Tab on the only stop there is.
    void tabbedInPlace(bool forward);
    bool anyTakingBack() const;
    // Runs `step` on `layer` from the event loop, unless the layer is gone.
    void later(KitLayer *layer, void (FocusKeeper::*step)(KitLayer *));

    QPointer<QQuickWindow> m_window;
    QHash<const KitLayer *, Memory> m_memory;
    Opener m_opener;
    QList<QMetaObject::Connection> m_watch;
    bool m_deferring = false;
};

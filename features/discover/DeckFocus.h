#pragma once

#include "DiscoverDeckModel.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Keeps the focus with its person while the deck changes around them. A
// card follows its person within its line, but a person pushed into another
// line (a card before them passed, a reload that reordered the deck) gets a
// new card there; the focus then goes to that card, on the same control
// ("资料", "喜欢", ...). When the person left the deck, the card now in
// their place takes it (the card itself, never one of its buttons, so a
// second key acts on nobody unseen). A resized window lays the lines out
// anew, which may take the focused card out of the list's view, and the
// list lets go of it: the focus goes back to the person's card, in view.
//   DeckFocus { deck: deck; list: scroller }
class DeckFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DiscoverDeckModel *deck READ deck WRITE setDeck NOTIFY deckChanged)
    Q_PROPERTY(QQuickItem *list READ list WRITE setList NOTIFY listChanged)
public:
    using QObject::QObject;

    DiscoverDeckModel *deck() const;
    void setDeck(DiscoverDeckModel *deck);
    QQuickItem *list() const { return m_list; }
    void setList(QQuickItem *list);

    // The card item (named "discoverCard") around `item` inside `list`, or null.
    static QQuickItem *cardAround(QQuickItem *list, QQuickItem *item);

Q_SIGNALS:
    void deckChanged();
    void listChanged();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void note();
    void follow();
    void watchWindow(QQuickWindow *window);
    // The window changes size: the person whose card has the focus is held
    // until the list has drawn itself at the new size.
    void resized();
    void focusMoved();
    void drawn();
    void release();

    QPointer<DiscoverDeckModel> m_deck;
    QPointer<QQuickItem> m_list;
    QMetaObject::Connection m_before;
    QMetaObject::Connection m_after;
    QString m_uid;
    QString m_part;
    int m_index = -1;
    QPointer<QQuickWindow> m_window;
    struct Held
    {
        QString uid;
        QString part;
        int index = -1;
        int frames = 0;
        int settled = 0;
    } m_held;
    QList<QMetaObject::Connection> m_watch;
};

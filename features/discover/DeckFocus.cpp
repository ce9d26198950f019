/*
 * Remembers which person's card holds the focus and gives the focus back after the cards move. Two
 * paths lead to follow(). When the deck changes, note() records person, control and index before
 * the move and follow() uses them after it. When the window is resized, resized() holds the same
 * three values in m_held, focusMoved() notices a lost focus and posts an event, and event() copies
 * the held values over and calls follow(); drawn() ends the hold once the focus has stayed put.
 */
#include "DeckFocus.h"

#include <IdText.h>
#include <KitFocus.h>

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kCard = u"discoverCard"_s;

QEvent::Type placeBackEvent()
{
    // Registered on first use and then kept, so posting and receiving compare the same number.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &out)
{
    // Walks the visual children, parents before their descendants, so named() returns the
    // outermost first match, or null when there is none.
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            out.append(child);
        collect(child, name, out);
    }
}

QQuickItem *named(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    collect(root, name, found);
    return found.value(0);
}

} // namespace

DiscoverDeckModel *DeckFocus::deck() const
{
    return m_deck;
}

void DeckFocus::setDeck(DiscoverDeckModel *deck)
{
    if (deck == m_deck)
        return;
    // The old deck's connections go first; otherwise its moves would still overwrite the noted
    // person. On the first call both handles are empty and disconnecting them does nothing.
    disconnect(m_before);
    disconnect(m_after);
    m_deck = deck;
    if (deck) {
        m_before = connect(deck, &DiscoverDeckModel::cardsAboutToMove, this, &DeckFocus::note);
        m_after = connect(deck, &DiscoverDeckModel::cardsMoved, this, &DeckFocus::follow);
    }
    emit deckChanged();
}

void DeckFocus::setList(QQuickItem *list)
{
    if (list == m_list)
        return;
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    if (list)
        connect(list, &QQuickItem::windowChanged, this, &DeckFocus::watchWindow);
    // Called directly as well, because a list already in a window emits no windowChanged for it.
    watchWindow(list ? list->window() : nullptr);
    emit listChanged();
}

void DeckFocus::watchWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    // Must come before m_window changes: the held person and the connections in m_watch belong to
    // the old window.
    release();
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

bool DeckFocus::eventFilter(QObject *watched, QEvent *event)
{
    // Before the page lays out at the new size.
    if (watched == m_window && event->type() == QEvent::Resize)
        resized();
    // The resize is only observed; the window still gets the event.
    return QObject::eventFilter(watched, event);
}

void DeckFocus::resized()
{
    if (!m_list || !m_window || !m_deck)
        return;
    // Each further resize restarts the count of frames, but a person already held is kept, since
    // the focus may have left the card by now and could not be read again.
    m_held.frames = 0;
    m_held.settled = 0;
    if (!m_held.uid.isEmpty())
        return;
    QQuickItem *focus = m_window->activeFocusItem();
    QQuickItem *card = cardAround(m_list, focus);
    if (!card)
        return;
    m_held.uid = card->property("uid").toString();
    // An empty part means the focus was on the card itself, not on a control inside it.
    m_held.part = focus == card ? QString() : focus->objectName();
    m_held.index = m_deck->indexOf(m_held.uid);
    // frameSwapped can be emitted from the render thread; the queued connection brings drawn()
    // back to this object's thread.
    m_watch = {connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &DeckFocus::focusMoved),
               connect(m_window, &QQuickWindow::frameSwapped, this, &DeckFocus::drawn, Qt::QueuedConnection)};
}

void DeckFocus::focusMoved()
{
    if (m_held.uid.isEmpty() || !m_list || !m_window)
        return;
    QQuickItem *now = m_window->activeFocusItem();
    if (QQuickItem *card = cardAround(m_list, now)) {
        // Still with the person, or moved on to someone else by the person.
        if (card->property("uid").toString() != m_held.uid)
            release();
        return;
    }
    // Focus on a control outside the cards is taken as a deliberate move, which ends the hold.
    if (KitFocus::isControl(now)) {
        release();
        return;
    }
    // Fallen back onto the list as it let go of the card, from inside its
    // own layout: put back once that is done, before the window's focus
    // keeper sends a lost focus elsewhere.
    QCoreApplication::postEvent(this, new QEvent(placeBackEvent()), Qt::HighEventPriority);
}

void DeckFocus::drawn()
{
    // Two frames drawn with the focus on the person: the list has settled
    // at the new size. Given up after a few more.
    QQuickItem *card = m_list && m_window ? cardAround(m_list, m_window->activeFocusItem()) : nullptr;
    const bool holds = card && card->property("uid").toString() == m_held.uid;
    // The two frames must be consecutive. With the focus held, lost, held, held, the count runs 1,
    // 0, 1, 2 and the hold ends on the fourth frame; without such a pair it ends on the tenth.
    m_held.settled = holds ? m_held.settled + 1 : 0;
    if (m_held.settled >= 2 || ++m_held.frames >= 10)
        release();
}

void DeckFocus::release()
{
    // The window connections exist only during a hold, so ordinary focus changes and frames cost
    // nothing here.
    for (const QMetaObject::Connection &c : std::as_const(m_watch))
        disconnect(c);
    m_watch.clear();
    m_held = {};
}

bool DeckFocus::event(QEvent *event)
{
    if (event->type() != placeBackEvent())
        return QObject::event(event);
    // The hold may have ended between posting and delivery; then there is nobody to return to.
    // m_held itself is kept, so a further loss during the same resize is handled too.
    if (!m_held.uid.isEmpty()) {
        m_uid = m_held.uid;
        m_part = m_held.part;
        m_index = m_held.index;
        follow();
    }
    return true;
}

QQuickItem *DeckFocus::cardAround(QQuickItem *list, QQuickItem *item)
{
    if (!list || !item || !list->isAncestorOf(item))
        return nullptr;
    // Climbs from the item towards the list, so the focus may sit on the card or at any depth
    // inside it.
    for (QQuickItem *it = item; it && it != list; it = it->parentItem()) {
        if (it->objectName() == kCard)
            return it;
    }
    return nullptr;
}

void DeckFocus::note()
{
    // Cleared before the checks: if no card has the focus now, the following follow() finds no
    // person and leaves the focus where it is.
    m_uid.clear();
    m_part.clear();
    m_index = -1;
    if (!m_list || !m_list->window() || !m_deck)
        return;
    QQuickItem *focus = m_list->window()->activeFocusItem();
    QQuickItem *card = cardAround(m_list, focus);
    if (!card)
        return;
    m_uid = card->property("uid").toString();
    m_part = focus == card ? QString() : focus->objectName();
    // Taken before the cards move, since it marks the place to fill if the person leaves the deck.
    m_index = m_deck->indexOf(m_uid);
}

void DeckFocus::follow()
{
    // Copied and cleared at the start, so one note serves one move and a later signal cannot reuse
    // it.
    const QString uid = m_uid;
    const QString part = m_part;
    const int index = m_index;
    m_uid.clear();
    if (uid.isEmpty() || !m_list || !m_list->window() || !m_deck)
        return;
    QQuickItem *focus = m_list->window()->activeFocusItem();
    if (QQuickItem *card = cardAround(m_list, focus); card && card->property("uid").toString() == uid)
        return; // its card stayed
    // The person's card now, or when they left, the card in their place.
    int at = m_deck->indexOf(uid);
    const bool gone = at < 0;
    // The old index is capped at the last card: when the fifth of five leaves, min(4, 3) picks
    // index 3. An empty deck gives -1 and ends below.
    if (gone)
        at = std::min(index, m_deck->count() - 1);
    if (at < 0)
        return;
    const QString target = IdText::of(m_deck->cards().at(at).user.id);
    // A lambda because the search runs twice: scrolling the list can create the card that the
    // first search missed.
    const auto cardOf = [&]() -> QQuickItem * {
        QList<QQuickItem *> cards;
        collect(m_list, kCard, cards);
        for (QQuickItem *card : cards) {
            if (card->property("uid").toString() == target)
                return card;
        }
        return nullptr;
    };
    QQuickItem *card = cardOf();
    if (!card) {
        // Its line is not built: the list builds it once shown.
        QMetaObject::invokeMethod(m_list, "positionViewAtIndex", Q_ARG(int, at / std::max(1, m_deck->columns())),
                                  Q_ARG(int, 4 /* ListView.Contain */));
        card = cardOf();
    }
    if (!card)
        return;
    QQuickItem *control = gone || part.isEmpty() ? named(card, u"cardBody"_s) : named(card, part);
    // The same control may be missing or unable to take the focus on the new card; the card body
    // is the fallback.
    if (!KitFocus::canFocus(control))
        control = named(card, u"cardBody"_s);
    if (KitFocus::canFocus(control)) {
        control->forceActiveFocus(Qt::OtherFocusReason);
        KitFocus::reveal(control);
    }
}

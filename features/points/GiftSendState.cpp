/*
 * Loads the shop's gifts and the user's points, and sends one gift at a time through the store.
 * The raw JSON is kept, and the rows are rebuilt on each read from the gifts, the points and the
 * busy key, which is why giftsChanged announces all three. A send goes from the row's index to the
 * gift's key, then to the store, and ends with a reload.
 */
#include "GiftSendState.h"

#include "GiftItem.h"
#include "PointsText.h"

#include <API.h>
#include <AppState.h>
#include <JsonRead.h>

#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

GiftSendState::GiftSendState(QObject *parent)
    : PageState(parent)
{
}

void GiftSendState::setTid(qint64 tid)
{
    if (tid != m_tid) {
        m_tid = tid;
        emit tidChanged();
    }
}

void GiftSendState::setPeerName(const QString &name)
{
    if (name != m_peerName) {
        m_peerName = name;
        emit headerChanged();
    }
}

QString GiftSendState::header() const
{
    return m_peerName.isEmpty() ? u"送给对方"_s : u"送给 "_s + m_peerName;
}

void GiftSendState::setBusyKey(const QString &key)
{
    if (key != m_busyKey) {
        m_busyKey = key;
        emit giftsChanged();
    }
    // Busy is derived from the key, so a running send and the page's busy flag start and end
    // together.
    setBusy(!key.isEmpty());
}

QVariantList GiftSendState::giftRows() const
{
    QVariantList rows;
    const bool sending = !m_busyKey.isEmpty();
    for (const QJsonObject &raw : m_gifts) {
        const GiftItem g = GiftItem::from(raw);
        const bool affordable = g.affordableWith(m_points);
        // The running send is tested first, then the price. With 50 points, a price of 50 reads
        // "送出" and 60 reads "积分不足"; once the first is on its way it reads "送出中…", and every row is
        // disabled until the key is cleared.
        const QString label = sending && g.key == m_busyKey ? u"送出中…"_s : affordable ? u"送出"_s : u"积分不足"_s;
        const QString name = g.name.isEmpty() ? u"心意礼物"_s : g.name;
        // Every row's button says "送出": a reader hears which gift it sends.
        rows.append(QVariantMap{{u"name"_s, name},
                                {u"sendName"_s, label + u' ' + name},
                                {u"priceText"_s, PointsText::price(g.price)},
                                {u"birthday"_s, g.birthday},
                                {u"affordable"_s, affordable},
                                {u"label"_s, label},
                                {u"enabled"_s, affordable && !sending}});
    }
    return rows;
}

void GiftSendState::load()
{
    loadNow();
}

QCoro::Task<> GiftSendState::loadNow()
{
    // The list stays on screen while a reload runs; only the error line clears.
    setErr(QString());
    const Alive self = alive();
    const JsonResult r = co_await api().getObject(u"/api/gifts/shop"_s);
    if (!self)
        co_return;
    if (r.ok()) {
        m_gifts = dArr(r.value, u"gifts"_s);
        AppState *store = app();
        const auto me = store ? store->me() : std::nullopt;
        // The answer's own points come first; the store's user is the fallback, and 0 if there is
        // no user either.
        m_points = dInt(r.value, u"points"_s, me ? me->points : 0);
        emit giftsChanged();
    } else {
        // After a failure the previous gifts and points stay, so the rows remain usable beside the
        // error.
        setErr(r.message());
    }
    setLoading(false);
}

void GiftSendState::send(int index)
{
    // The index comes from the view, so one outside the current list is ignored.
    if (index < 0 || index >= m_gifts.size())
        return;
    const GiftItem g = GiftItem::from(m_gifts.at(index));
    sendNow(g.key, g.name);
}

// Both strings are taken by value: the coroutine can outlast send(), whose local gift they come
// from.
QCoro::Task<> GiftSendState::sendNow(QString key, QString name)
{
    AppState *store = app();
    // One send at a time; a gift without a key cannot be sent.
    if (key.isEmpty() || !m_busyKey.isEmpty() || !store)
        co_return;
    setBusyKey(key);
    const Alive self = alive();
    co_await store->sendGift(m_tid, key, name);
    if (!self)
        co_return;
    // Cleared before the reload, so the affordable rows can be used again while it runs. The
    // reload follows whatever the outcome of the send.
    setBusyKey(QString());
    co_await loadNow();
}

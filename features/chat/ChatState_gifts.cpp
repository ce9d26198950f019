// Gifts in a conversation: the shop's catalogue, loaded once per page, the
// bar's first six chips, the sheet's rows and the send through the store.
#include "ChatState.h"

#include "API.h"
#include "AppState.h"
#include "JsonRead.h"

#include <QJsonArray>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBarChips = 6;

// An index outside the list gives an empty object, so callers need no range check of their own:
// its key comes out empty and sendGift() stops on that.
QJsonObject giftAt(const QVariantList &gifts, int index)
{
    return index >= 0 && index < gifts.size() ? QJsonObject::fromVariantMap(gifts[index].toMap()) : QJsonObject();
}
}

QString ChatState::giftKey(const QJsonObject &gift)
{
    // Only the JSON type decides here: a missing, null or boolean "key" falls through to "id",
    // while an empty string still counts as a key and "id" is not tried.
    const QJsonValue key = gift.value(u"key"_s);
    if (key.isString() || key.isDouble())
        return dStr(gift, u"key"_s);
    const QJsonValue id = gift.value(u"id"_s);
    return id.isString() || id.isDouble() ? dStr(gift, u"id"_s) : QString();
}

QString ChatState::giftName(const QJsonObject &gift)
{
    return dStr(gift, u"name"_s);
}

qint64 ChatState::giftPrice(const QJsonObject &gift)
{
    return dInt(gift, u"price"_s);
}

QVariantList ChatState::giftBar() const
{
    QVariantList chips;
    for (int i = 0; i < m_gifts.size() && i < kBarChips; ++i) {
        const QJsonObject g = giftAt(m_gifts, i);
        const QString key = giftKey(g);
        // The chip being sent is busy, not disabled: it keeps the focus.
        chips.append(QVariantMap{{u"key"_s, key},
                                 {u"name"_s, giftName(g)},
                                 {u"priceText"_s, QString::number(giftPrice(g))},
                                 {u"enabled"_s, m_sendingGift.isEmpty() || m_sendingGift == key}});
    }
    return chips;
}

QVariantList ChatState::giftRows() const
{
    QVariantList rows;
    for (int i = 0; i < m_gifts.size(); ++i) {
        const QJsonObject g = giftAt(m_gifts, i);
        const QString key = giftKey(g);
        // At rest m_sendingGift is empty, so without the first test a gift that has no key would
        // match it and be labelled as being sent.
        const bool sending = !m_sendingGift.isEmpty() && m_sendingGift == key;
        const QString label = sending ? u"送出中…"_s : u"送出"_s;
        // Every row's button says "送出": a reader hears which gift it sends.
        rows.append(QVariantMap{{u"key"_s, key},
                                {u"name"_s, giftName(g)},
                                {u"priceLine"_s, QString::number(giftPrice(g)) + u" 积分"_s},
                                {u"label"_s, label},
                                {u"sendName"_s, label + u' ' + giftName(g)}});
    }
    return rows;
}

QString ChatState::giftTitle() const
{
    const qint64 points = m_app && m_app->me() ? m_app->me()->points : 0;
    return u"送个礼物 · 积分 "_s + QString::number(points);
}

QCoro::Task<> ChatState::loadGifts()
{
    // Only a filled catalogue stops a new load. After a failure, or an answer without gifts, the
    // next call asks again.
    if (!m_gifts.isEmpty() || !m_app)
        co_return;
    const Alive self = alive();
    // Calls made before the first answer all get past the check above. With two under way the
    // count is 2 and the newest number 2: answer 1 only lowers the count, answer 2 fills the list,
    // in whichever order they arrive.
    const quint64 seq = ++m_giftSeq;
    ++m_giftLoads;
    Q_EMIT giftsChanged();
    const JsonResult r = co_await m_app->api()->getObject(u"/api/gifts/shop"_s);
    if (!self)
        co_return;
    // Counted down for an outdated answer too, otherwise giftsLoading() would stay true for good.
    --m_giftLoads;
    // The newest load started is the one shown.
    if (seq == m_giftSeq) {
        QVariantList gifts;
        if (r.ok()) {
            for (const QJsonObject &g : dArr(r.value, u"gifts"_s))
                gifts.append(g.toVariantMap());
            m_giftsLoaded = true;
            m_giftsError.clear();
        } else {
            m_giftsError = r.message();
        }
        m_gifts = gifts;
    }
    Q_EMIT giftsChanged();
}

void ChatState::openGifts()
{
    change(m_showGift, true, &ChatState::showGiftChanged);
    loadGifts();
}

void ChatState::fetchGifts()
{
    loadGifts();
}

void ChatState::sendGiftAt(int index)
{
    const QJsonObject g = giftAt(m_gifts, index);
    sendGift(giftKey(g), giftName(g));
}

// Key and name are taken by value because sendGiftAt() passes temporaries, which are gone once the
// coroutine suspends.
QCoro::Task<> ChatState::sendGift(QString key, QString name)
{
    // One gift at a time: the busy chip stays pressable.
    if (key.isEmpty() || !m_app || !m_sendingGift.isEmpty())
        co_return;
    const Alive self = alive();
    QPointer<AppState> app = m_app;
    // Set before the wait, so a second press during the send meets the check above and returns.
    setSendingGift(key);
    co_await app->sendGift(m_tid, key, name);
    if (!self)
        co_return;
    // Cleared whatever the send's outcome, and before the reload, so the next gift need not wait
    // for the conversation to load.
    setSendingGift(QString());
    co_await refresh();
}

/*
 * Fetches the shop's gifts together with the user's points and derives each row's price text and
 * button from the two. Only the raw answer is stored, so a row's affordability is worked out again
 * on each read. The two navigation methods do no request: they talk to the store and then ask the
 * page to close.
 */
#include "GiftShopState.h"

#include "GiftItem.h"
#include "PointsText.h"

#include <API.h>
#include <AppState.h>
#include <JsonRead.h>
#include <KitText.h>

#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

GiftShopState::GiftShopState(QObject *parent)
    : PageState(parent)
{
}

QVariantList GiftShopState::giftRows() const
{
    QVariantList rows;
    for (const QJsonObject &raw : m_gifts) {
        const GiftItem g = GiftItem::from(raw);
        // Compared with the points of the same answer: 20 points afford a price of 20, but not 21.
        const bool affordable = g.affordableWith(m_points);
        const QString title = affordable ? u"去赠送"_s : u"积分不足"_s;
        rows.append(QVariantMap{{u"name"_s, g.name},
                                {u"priceText"_s, PointsText::price(g.price)},
                                {u"birthday"_s, g.birthday},
                                {u"affordable"_s, affordable},
                                {u"buttonTitle"_s, title},
                                // Every row's button says the same: a reader hears which gift.
                                {u"buttonName"_s, KitText::whose(title, g.name)}});
    }
    return rows;
}

void GiftShopState::load()
{
    loadNow();
}

QCoro::Task<> GiftShopState::loadNow()
{
    setLoading(true);
    setErr(QString());
    const Alive self = alive();
    const JsonResult r = co_await api().getObject(u"/api/gifts/shop"_s);
    if (!self)
        co_return;
    if (r.ok()) {
        m_points = dInt(r.value, u"points"_s);
        m_gifts = dArr(r.value, u"gifts"_s);
        setHasLoaded();
        // Emitted once, after both fields are set, so no binding compares new prices with old
        // points.
        emit shopChanged();
    } else {
        // A failed reload leaves the earlier gifts and points in place.
        setErr(r.message());
    }
    setLoading(false);
}

void GiftShopState::goGive()
{
    if (AppState *store = app()) {
        store->setTab(Tab::Chats);
        store->showToast(u"在聊天页选择礼物送给对方"_s);
    }
    // Outside the store check, so the page closes even when there is no store to tell.
    emit closeRequested();
}

void GiftShopState::goCabinet()
{
    if (AppState *store = app())
        store->showToast(u"请在「我的 - 我的礼物柜」查看收到的礼物"_s);
    emit closeRequested();
}

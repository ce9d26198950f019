/*
 * Lists the gift shop, shows gifts a user sent or received, exchanges a received gift for a skin,
 * and ranks the day's recipients. The gift records in the store link the routes: the cabinet shows
 * them, redeeming marks one as used, and the ranking adds them up. SkinCatalog decides which skins
 * exist and which the user already has, and the cabinet and the redeem route apply the same
 * conditions, so an option on offer is one that can be redeemed.
 */
#include "GiftRoutes.h"

#include "Router.h"
#include "ServiceStore.h"
#include "SkinCatalog.h"

#include <QJsonArray>

#include <algorithm>

namespace {
using Status = QHttpServerResponse::StatusCode;

// Falls back to the key, so a record whose gift has left the shop still shows something.
QString giftName(const ServiceStore &store, const QString &key)
{
    const ServiceGift *g = store.gift(key);
    return g ? g->name : key;
}

QString dayText(const QDateTime &t)
{
    // Keeps the first 16 characters, the date with hours and minutes: 2024-05-01T09:30:00 becomes
    // 2024-05-01 09:30.
    return ServiceStore::iso(t).left(16).replace(QLatin1Char('T'), QLatin1Char(' '));
}
}

void GiftRoutes::install(Router &router, ServiceStore &store)
{
    router.add("GET", QStringLiteral("/api/gifts/shop"), [&store](const ServiceRequest &r) {
        QJsonArray list;
        for (const ServiceGift &g : store.gifts) {
            // The same value goes out as key and id; gifts have no separate number.
            list.append(QJsonObject{{QStringLiteral("key"), g.key}, {QStringLiteral("id"), g.key},
                                    {QStringLiteral("name"), g.name}, {QStringLiteral("price"), g.price},
                                    {QStringLiteral("birthday"), g.birthday}});
        }
        return ServiceRequest::ok({{QStringLiteral("gifts"), list}, {QStringLiteral("points"), store.user(r.userId)->points}});
    });

    router.add("GET", QStringLiteral("/api/gifts/cabinet"), [&store](const ServiceRequest &r) {
        const ServiceUser &me = *store.user(r.userId);
        QJsonArray items;
        for (auto it = store.giftRecords.crbegin(); it != store.giftRecords.crend(); ++it) {
            if (it->toId != me.id && it->fromId != me.id)
                continue;
            const ServiceUser *from = store.user(it->fromId);
            const ServiceUser *to = store.user(it->toId);
            QJsonArray options;
            // Options are offered only to the recipient and only while the gift is unused. In
            // other cases the list stays empty.
            if (it->toId == me.id && it->redeemedSkin.isEmpty()) {
                for (const SkinCatalog::Skin &s : SkinCatalog::all()) {
                    if (!SkinCatalog::unlocked(me, s.key))
                        options.append(QJsonObject{{QStringLiteral("key"), s.key},
                                                   {QStringLiteral("name"), s.name},
                                                   {QStringLiteral("desc"), s.desc}});
                }
            }
            items.append(QJsonObject{
                {QStringLiteral("id"), it->id},
                {QStringLiteral("name"), giftName(store, it->giftKey)},
                {QStringLiteral("from_name"), it->toId != me.id ? QString()
                                              : it->lottery ? QStringLiteral("积分抽奖")
                                              : from ? from->nickname : QString()},
                {QStringLiteral("to_name"), it->fromId == me.id && to ? to->nickname : QString()},
                {QStringLiteral("when"), dayText(it->at)},
                {QStringLiteral("redeemed_skin"), it->redeemedSkin.isEmpty() || !SkinCatalog::find(it->redeemedSkin)
                                                      ? QString() : SkinCatalog::find(it->redeemedSkin)->name},
                {QStringLiteral("redeem_options"), options},
            });
        }
        return ServiceRequest::ok({{QStringLiteral("items"), items}});
    });

    router.add("POST", QStringLiteral("/api/gifts/{id}/redeem"), [&store](const ServiceRequest &r) {
        ServiceUser &me = *store.user(r.userId);
        auto record = std::find_if(store.giftRecords.begin(), store.giftRecords.end(),
                                   [&](const ServiceGiftRecord &g) { return g.id == r.id(); });
        // A gift that belongs to someone else gets the same answer as a missing one, and this
        // holds for its sender too.
        if (record == store.giftRecords.end() || record->toId != me.id)
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("礼物不存在"));
        if (!record->redeemedSkin.isEmpty())
            return ServiceRequest::refuse(Status::Conflict, QStringLiteral("这份礼物已经兑换过了"));
        const QString key = r.json.value(QStringLiteral("skin")).toString();
        // Refusing a skin the user already has keeps the gift from being spent for nothing.
        if (!SkinCatalog::find(key) || SkinCatalog::unlocked(me, key))
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("不能兑换这个装扮"));
        // Both writes are needed: the mark on the record stops a second exchange of this gift, and
        // the set on the user grants the skin.
        record->redeemedSkin = key;
        me.unlockedSkins.insert(key);
        return ServiceRequest::ok({{QStringLiteral("ok"), true}});
    });

    router.add("GET", QStringLiteral("/api/daily/rank"), [&store](const ServiceRequest &r) {
        // The zero defaults matter, because tally[...] creates an entry on first use and adds to
        // it at once.
        struct Tally { int points = 0; int count = 0; };
        QHash<qint64, Tally> tally;
        for (const ServiceGiftRecord &g : store.giftRecords) {
            // A lottery prize was won, not received from someone.
            if (g.lottery || g.at.toOffsetFromUtc(8 * 3600).date() != store.today())
                continue;
            const ServiceGift *gift = store.gift(g.giftKey);
            // A gift that is no longer in the shop adds no points but still raises the count.
            tally[g.toId].points += gift ? gift->price : 0;
            tally[g.toId].count += 1;
        }
        QList<qint64> order = tally.keys();
        // Deleted and blocked users go before sorting, so the ranks have no gaps and each id left
        // can be looked up below.
        order.erase(std::remove_if(order.begin(), order.end(), [&](qint64 id) {
                        return !store.user(id) || store.blockedEither(r.userId, id);
                    }), order.end());
        std::sort(order.begin(), order.end(), [&](qint64 a, qint64 b) {
            // Keys of a QHash come in no fixed order, so the smaller id breaks ties and the list
            // stays the same between requests. People with equal points still get different ranks.
            return tally[a].points != tally[b].points ? tally[a].points > tally[b].points : a < b;
        });
        QJsonArray list;
        for (int i = 0; i < order.size() && i < 20; ++i) {
            const ServiceUser &u = *store.user(order[i]);
            list.append(QJsonObject{{QStringLiteral("rank"), i + 1},
                                    {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), u.id},
                                                                         {QStringLiteral("avatar"), store.avatarUrl(u.avatar)},
                                                                         {QStringLiteral("nickname"), u.nickname},
                                                                         {QStringLiteral("age"), u.age},
                                                                         {QStringLiteral("city"), u.city}}},
                                    {QStringLiteral("points"), tally[order[i]].points},
                                    {QStringLiteral("count"), tally[order[i]].count}});
        }
        // Read from the full tally, so the caller sees their own total even outside the top 20.
        // value() gives zeros for someone who received nothing.
        const Tally mine = tally.value(r.userId);
        return ServiceRequest::ok({{QStringLiteral("day"), store.today().toString(Qt::ISODate)},
                                   {QStringLiteral("mine"), QJsonObject{{QStringLiteral("points"), mine.points},
                                                                        {QStringLiteral("count"), mine.count}}},
                                   {QStringLiteral("list"), list}});
    });
}

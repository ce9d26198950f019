/*
 * Registers handlers for gifts, chat skins, the points lottery, the daily gift ranking and
 * birthdays. The parts meet in the user's points and unlocked skins: a received gift can be
 * redeemed once for a skin, a lottery win can unlock one too, and only an unlocked skin can be
 * applied. Gift records feed both the cabinet and the ranking. Handlers that change something run
 * their checks first and then update the user and the records in the store.
 */
#include "PointsRoutes.h"

#include "Router.h"
#include "ServiceStore.h"

#include <QJsonArray>

#include <algorithm>

namespace {
using Status = QHttpServerResponse::StatusCode;

// One catalogue row. The slot says which of the user's skin fields the key may be stored in, and
// slotOf has to know each slot used here.
struct Skin
{
    const char *slot, *key, *name, *desc;
};
const Skin kSkins[] = {
    {"bubble", "bubble_default", "默认气泡", "简洁的圆角气泡"},
    {"bubble", "bubble_soft", "柔光气泡", "柔和的暖色气泡"},
    {"bubble", "bubble_star", "星光气泡", "带点点星光的气泡"},
    {"font", "font_default", "默认字体", "清晰易读"},
    {"font", "font_hand", "手写字体", "像手写信一样"},
    {"board", "board_default", "默认背景", "干净的浅色背景"},
    {"board", "board_xuan", "宣纸背景", "淡淡的纸张纹理"},
    {"board", "board_night", "夜空背景", "深色的星空"},
};

// The suffix alone marks a skin as free for everyone, so a new catalogue key ending in "_default"
// needs no unlocking.
bool isDefaultSkin(const QString &key) { return key.endsWith(QLatin1String("_default")); }

// Returns null for a key outside the catalogue, which is how handlers reject unknown keys sent by
// a client.
const Skin *skin(const QString &key)
{
    for (const Skin &s : kSkins) {
        if (key == QLatin1String(s.key))
            return &s;
    }
    return nullptr;
}

// Default skins count as unlocked without being in the user's set. This looks only at the key's
// ending, so a made-up key such as "x_default" passes too; callers must also check the key with
// skin().
bool unlocked(const ServiceUser &u, const QString &key)
{
    return isDefaultSkin(key) || u.unlockedSkins.contains(key);
}

// Gives a pointer into the user record so the caller can assign the new skin directly, or null for
// an unknown slot name.
QString *slotOf(ServiceUser &u, const QString &slot)
{
    if (slot == QLatin1String("bubble"))
        return &u.skinBubble;
    if (slot == QLatin1String("font"))
        return &u.skinFont;
    if (slot == QLatin1String("board"))
        return &u.skinBoard;
    return nullptr;
}

struct Prize
{
    const char *name;
    double odds;
    int points;
};
// The odds sum to 1.00. Keep the star bubble last, since the draw handler refers to it by position
// both as the guaranteed prize and when unlocking the skin.
const Prize kPrizes[] = {
    {"谢谢参与", 0.45, 0}, {"5 积分", 0.30, 5}, {"30 积分", 0.15, 30}, {"100 积分", 0.08, 100}, {"星光气泡", 0.02, 0},
};
constexpr int kLotteryCost = 20;
constexpr int kLotteryCap = 5;
constexpr int kPityEvery = 10;

// Also performs the daily reset, so it has to run before anything reads the draw count. Only the
// count for the day returns to zero. The running total goes on, and "pity" reports how far it is
// past the last multiple of ten: after 47 draws it is 7, with three more to the guaranteed prize.
QJsonObject lotteryState(const ServiceStore &store, ServiceUser &u)
{
    if (u.lotteryDay != store.today()) {
        u.lotteryDay = store.today();
        u.lotteryDraws = 0;
    }
    QJsonArray prizes;
    for (const Prize &p : kPrizes)
        prizes.append(QJsonObject{{QStringLiteral("name"), QString::fromUtf8(p.name)}, {QStringLiteral("odds"), p.odds}});
    return {
        {QStringLiteral("points"), u.points},
        {QStringLiteral("left"), kLotteryCap - u.lotteryDraws},
        {QStringLiteral("cap"), kLotteryCap},
        {QStringLiteral("pity"), u.lotteryTotal % kPityEvery},
        {QStringLiteral("pity_every"), kPityEvery},
        {QStringLiteral("cost"), kLotteryCost},
        {QStringLiteral("label"), QStringLiteral("积分抽奖")},
        {QStringLiteral("note"), QStringLiteral("每次消耗 %1 积分，每天最多 %2 次；每 %3 次必得星光气泡").arg(kLotteryCost).arg(kLotteryCap).arg(kPityEvery)},
        {QStringLiteral("prizes"), prizes},
    };
}

// Falls back to the raw key, so a record whose gift is no longer in the shop list still shows
// something.
QString giftName(const ServiceStore &store, const QString &key)
{
    const ServiceGift *g = store.gift(key);
    return g ? g->name : key;
}

// With the usual ISO layout, the first 16 characters are the date, the "T" and the time to the
// minute; seconds and any zone suffix are cut off.
QString dayText(const QDateTime &t)
{
    return ServiceStore::iso(t).left(16).replace(QLatin1Char('T'), QLatin1Char(' '));
}
}

void PointsRoutes::install(Router &router, ServiceStore &store)
{
    router.add("GET", QStringLiteral("/api/gifts/shop"), [&store](const ServiceRequest &r) {
        QJsonArray list;
        for (const ServiceGift &g : store.gifts) {
            // The same value goes out as both "key" and "id".
            list.append(QJsonObject{{QStringLiteral("key"), g.key}, {QStringLiteral("id"), g.key},
                                    {QStringLiteral("name"), g.name}, {QStringLiteral("price"), g.price},
                                    {QStringLiteral("birthday"), g.birthday}});
        }
        return ServiceRequest::ok({{QStringLiteral("gifts"), list}, {QStringLiteral("points"), store.user(r.userId)->points}});
    });

    router.add("GET", QStringLiteral("/api/gifts/cabinet"), [&store](const ServiceRequest &r) {
        const ServiceUser &me = *store.user(r.userId);
        QJsonArray items;
        // Goes from the newest record to the oldest and keeps gifts the user sent as well as those
        // received.
        for (auto it = store.giftRecords.crbegin(); it != store.giftRecords.crend(); ++it) {
            if (it->toId != me.id && it->fromId != me.id)
                continue;
            const ServiceUser *from = store.user(it->fromId);
            const ServiceUser *to = store.user(it->toId);
            QJsonArray options;
            // Only a received gift that is still unredeemed offers choices; otherwise the list
            // stays empty. Default skins never appear in it because they count as unlocked.
            if (it->toId == me.id && it->redeemedSkin.isEmpty()) {
                for (const Skin &s : kSkins) {
                    if (!unlocked(me, QString::fromLatin1(s.key)))
                        options.append(QJsonObject{{QStringLiteral("key"), QString::fromLatin1(s.key)},
                                                   {QStringLiteral("name"), QString::fromUtf8(s.name)},
                                                   {QStringLiteral("desc"), QString::fromUtf8(s.desc)}});
                }
            }
            // The sender's name is filled in only on received gifts and the recipient's only on
            // sent ones. The looked-up users may be null, in which case the name is left empty, as
            // is the skin name when the redeemed key isn't in the catalogue.
            items.append(QJsonObject{
                {QStringLiteral("id"), it->id},
                {QStringLiteral("name"), giftName(store, it->giftKey)},
                {QStringLiteral("from_name"), it->toId == me.id && from ? from->nickname : QString()},
                {QStringLiteral("to_name"), it->fromId == me.id && to ? to->nickname : QString()},
                {QStringLiteral("when"), dayText(it->at)},
                {QStringLiteral("redeemed_skin"), it->redeemedSkin.isEmpty() || !skin(it->redeemedSkin)
                                                      ? QString() : QString::fromUtf8(skin(it->redeemedSkin)->name)},
                {QStringLiteral("redeem_options"), options},
            });
        }
        return ServiceRequest::ok({{QStringLiteral("items"), items}});
    });

    router.add("POST", QStringLiteral("/api/gifts/{id}/redeem"), [&store](const ServiceRequest &r) {
        ServiceUser &me = *store.user(r.userId);
        // Uses mutable iterators because the record found here is marked as redeemed below.
        auto record = std::find_if(store.giftRecords.begin(), store.giftRecords.end(),
                                   [&](const ServiceGiftRecord &g) { return g.id == r.id(); });
        // Someone else's gift gets the same answer as a missing one, so the reply doesn't reveal
        // that the id exists. The end test must come first, before the iterator is dereferenced.
        if (record == store.giftRecords.end() || record->toId != me.id)
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("礼物不存在"));
        if (!record->redeemedSkin.isEmpty())
            return ServiceRequest::refuse(Status::Conflict, QStringLiteral("这份礼物已经兑换过了"));
        const QString key = r.json.value(QStringLiteral("skin")).toString();
        // Refuses unknown keys, and also skins the user already has, so a gift isn't spent for
        // nothing.
        if (!skin(key) || unlocked(me, key))
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("不能兑换这个装扮"));
        // Both writes belong together: the first stops a second redemption of this gift, the
        // second makes the skin available to apply.
        record->redeemedSkin = key;
        me.unlockedSkins.insert(key);
        return ServiceRequest::ok({{QStringLiteral("ok"), true}});
    });

    router.add("GET", QStringLiteral("/api/skins"), [&store](const ServiceRequest &r) {
        const ServiceUser &me = *store.user(r.userId);
        // Keyed by slot so that each catalogue row can be compared with the skin in use for its
        // own slot.
        const QHash<QString, QString> applied = {{QStringLiteral("bubble"), me.skinBubble},
                                                 {QStringLiteral("font"), me.skinFont},
                                                 {QStringLiteral("board"), me.skinBoard}};
        QJsonArray skins;
        for (const Skin &s : kSkins) {
            const QString key = QString::fromLatin1(s.key);
            skins.append(QJsonObject{{QStringLiteral("slot"), QString::fromLatin1(s.slot)}, {QStringLiteral("key"), key},
                                     {QStringLiteral("name"), QString::fromUtf8(s.name)},
                                     {QStringLiteral("desc"), QString::fromUtf8(s.desc)},
                                     {QStringLiteral("unlocked"), unlocked(me, key)},
                                     {QStringLiteral("active"), applied.value(QString::fromLatin1(s.slot)) == key}});
        }
        const QJsonArray slotList{
            QJsonObject{{QStringLiteral("slot"), QStringLiteral("bubble")}, {QStringLiteral("key"), QStringLiteral("bubble")}, {QStringLiteral("label"), QStringLiteral("聊天气泡")}},
            QJsonObject{{QStringLiteral("slot"), QStringLiteral("font")}, {QStringLiteral("key"), QStringLiteral("font")}, {QStringLiteral("label"), QStringLiteral("聊天字体")}},
            QJsonObject{{QStringLiteral("slot"), QStringLiteral("board")}, {QStringLiteral("key"), QStringLiteral("board")}, {QStringLiteral("label"), QStringLiteral("聊天背景")}},
        };
        return ServiceRequest::ok({{QStringLiteral("skins"), skins}, {QStringLiteral("slots"), slotList},
                                   {QStringLiteral("applied"), QJsonObject{{QStringLiteral("bubble"), me.skinBubble},
                                                                           {QStringLiteral("font"), me.skinFont},
                                                                           {QStringLiteral("board"), me.skinBoard}}}});
    });

    router.add("POST", QStringLiteral("/api/skins/apply"), [&store](const ServiceRequest &r) {
        ServiceUser &me = *store.user(r.userId);
        // The body is a single pair of slot and skin key, such as {"font": "font_hand"}. This
        // check also guarantees that the first key read below exists.
        if (r.json.size() != 1)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("一次只能切换一个装扮"));
        const QString slot = r.json.keys().first();
        const QString key = r.json.value(slot).toString();
        QString *target = slotOf(me, slot);
        const Skin *s = skin(key);
        // The slot has to match the skin's own: {"font": "board_night"} names a real slot and a
        // real skin but is refused. The null test on the skin comes before its slot is read.
        if (!target || !s || slot != QLatin1String(s->slot))
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("装扮不存在"));
        if (!unlocked(me, key))
            return ServiceRequest::refuse(Status::Forbidden, QStringLiteral("该装扮尚未解锁"));
        *target = key;
        return ServiceRequest::ok({{QStringLiteral("ok"), true}});
    });

    router.add("GET", QStringLiteral("/api/lottery"), [&store](const ServiceRequest &r) {
        return ServiceRequest::ok(lotteryState(store, *store.user(r.userId)));
    });

    router.add("GET", QStringLiteral("/api/lottery/records"), [&store](const ServiceRequest &r) {
        QJsonArray records;
        // Stops once 50 of this user's draws are collected or the list runs out, latest first.
        for (auto it = store.lotteryRecords.crbegin(); it != store.lotteryRecords.crend() && records.size() < 50; ++it) {
            if (it->userId == r.userId)
                records.append(QJsonObject{{QStringLiteral("name"), it->prize}, {QStringLiteral("pity"), it->pity},
                                           {QStringLiteral("when"), dayText(it->at)}});
        }
        return ServiceRequest::ok({{QStringLiteral("records"), records}});
    });

    router.add("POST", QStringLiteral("/api/lottery/draw"), [&store](const ServiceRequest &r) {
        ServiceUser &me = *store.user(r.userId);
        // The returned state is dropped; the call is needed so that the cap check below sees
        // today's count.
        lotteryState(store, me);
        if (me.lotteryDraws >= kLotteryCap)
            return ServiceRequest::refuse(Status::TooManyRequests, QStringLiteral("今日抽奖次数已用完"));
        // Checked before charging, so the cost can't push the balance below zero.
        if (me.points < kLotteryCost)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("积分不足"));
        me.points -= kLotteryCost;
        me.lotteryDraws += 1;
        me.lotteryTotal += 1;
        // Depends on the increment above: a total of 9 becomes 10 and makes this draw the
        // guaranteed one. Winning the star bubble by luck doesn't restart the cycle.
        const bool pity = me.lotteryTotal % kPityEvery == 0;
        // Preset to the last row, which serves the guaranteed draw and also catches a roll that
        // rounding carries past every row.
        const Prize *prize = &kPrizes[std::size(kPrizes) - 1];
        if (!pity) {
            double roll = store.rng.generateDouble();
            // Walks the odds as consecutive slices. A roll of 0.80 drops to 0.35 after the first
            // row and to 0.05 after the second, which is under 0.15, so the 30-point prize wins.
            for (const Prize &p : kPrizes) {
                if (roll < p.odds) {
                    prize = &p;
                    break;
                }
                roll -= p.odds;
            }
        }
        me.points += prize->points;
        // Covers lucky and guaranteed wins alike. The skin set ignores a repeat, so winning again
        // adds nothing.
        if (prize == &kPrizes[std::size(kPrizes) - 1])
            me.unlockedSkins.insert(QStringLiteral("bubble_star"));
        store.lotteryRecords.append({me.id, QString::fromUtf8(prize->name), pity, store.now()});
        return ServiceRequest::ok({{QStringLiteral("prize"), QJsonObject{{QStringLiteral("name"), QString::fromUtf8(prize->name)},
                                                                         {QStringLiteral("odds"), prize->odds}}},
                                   {QStringLiteral("pity"), pity}, {QStringLiteral("points"), me.points},
                                   {QStringLiteral("left"), kLotteryCap - me.lotteryDraws}});
    });

    router.add("GET", QStringLiteral("/api/daily/rank"), [&store](const ServiceRequest &r) {
        struct Tally { int points = 0; int count = 0; };
        QHash<int, Tally> tally;
        for (const ServiceGiftRecord &g : store.giftRecords) {
            // Day boundaries are taken at UTC+8: a gift at 17:00 UTC falls at 01:00 the next day
            // there and counts for that day.
            if (g.at.toOffsetFromUtc(8 * 3600).date() != store.today())
                continue;
            const ServiceGift *gift = store.gift(g.giftKey);
            // A gift missing from the shop list adds no points but still raises the count.
            // Indexing creates a zeroed tally the first time a recipient appears.
            tally[g.toId].points += gift ? gift->price : 0;
            tally[g.toId].count += 1;
        }
        QList<int> order = tally.keys();
        // Removes ids without a user, which the loop below dereferences, and people blocked in
        // either direction. Doing this before ranks are given out leaves no gaps, so ranks can
        // differ from viewer to viewer.
        order.erase(std::remove_if(order.begin(), order.end(), [&](int id) {
                        return !store.user(id) || store.blockedEither(r.userId, id);
                    }), order.end());
        // Highest points first, with ties going to the lower id. The tie rule matters because hash
        // keys come in no fixed order, and equal scores could otherwise swap places between
        // requests.
        std::sort(order.begin(), order.end(), [&](int a, int b) {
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
        // Read from the whole tally rather than the list, so users outside the top 20 still see
        // their own figures; with no gifts today both are zero.
        const Tally mine = tally.value(r.userId);
        return ServiceRequest::ok({{QStringLiteral("day"), store.today().toString(Qt::ISODate)},
                                   {QStringLiteral("mine"), QJsonObject{{QStringLiteral("points"), mine.points},
                                                                        {QStringLiteral("count"), mine.count}}},
                                   {QStringLiteral("list"), list}});
    });

    // Birthdays of the people one has matched with, soonest first.
    router.add("GET", QStringLiteral("/api/birthdays"), [&store](const ServiceRequest &r) {
        const QDate today = store.today();
        // Pairs the days left with a pointer into the store's users, so that container mustn't
        // change while this list is in use.
        QList<QPair<int, const ServiceUser *>> soon;
        for (const ServiceUser &u : store.users) {
            if (u.id == r.userId || !store.mutual(r.userId, u.id) || store.blockedEither(r.userId, u.id))
                continue;
            // An empty or unreadable birth date is invalid here, and that person is left out.
            const QDate born = QDate::fromString(u.birthDate, Qt::ISODate);
            if (!born.isValid())
                continue;
            QDate next(today.year(), born.month(), born.day());
            if (!next.isValid())                      // 29 February in a common year
                next = QDate(today.year(), 3, 1);
            // A birthday today isn't earlier than today, so it stays at 0 days. One already past
            // moves to next year: on 30 December, 2 January comes out as 3 days away.
            if (next < today)
                next = next.addYears(1);
            soon.append({int(today.daysTo(next)), &u});
        }
        std::sort(soon.begin(), soon.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QJsonArray friends;
        for (const auto &entry : soon) {
            // Parsing can't fail here, since only valid dates got into the list. The reply carries
            // month and day but not the birth year.
            const QDate born = QDate::fromString(entry.second->birthDate, Qt::ISODate);
            friends.append(QJsonObject{
                {QStringLiteral("avatar"), store.avatarUrl(entry.second->avatar)},
                {QStringLiteral("nickname"), entry.second->nickname},
                {QStringLiteral("birthday"), born.toString(QStringLiteral("MM-dd"))},
                {QStringLiteral("when"), entry.first == 0 ? QStringLiteral("今天") : entry.first == 1 ? QStringLiteral("明天")
                                                                                          : QStringLiteral("%1天后").arg(entry.first)},
            });
        }
        return ServiceRequest::ok({{QStringLiteral("friends"), friends}});
    });
}

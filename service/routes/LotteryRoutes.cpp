/*
 * Registers handlers that show the lottery, list a user's past draws and perform one draw. They
 * share the points, daily draw count and running draw total on the ServiceUser, and the record
 * list on the store. A draw refreshes the daily count first, then checks the cap and the balance,
 * charges the cost, picks a prize, pays it out and appends a record that the history handler later
 * reads.
 */
#include "LotteryRoutes.h"

#include "Router.h"
#include "ServiceStore.h"

#include <QJsonArray>

#include <algorithm>

namespace {
using Status = QHttpServerResponse::StatusCode;

struct Prize
{
    const char *name;
    double odds;
    int points;
    const char *gift = nullptr;   // a gift key: the prize goes into the winner's cabinet
};
// The odds add up to 1.00, so one roll between 0 and 1 selects one row. The last row must stay the
// star bubble: the draw code finds the guaranteed prize by its position, not by its name.
const Prize kPrizes[] = {
    {"谢谢参与", 0.35, 0}, {"5 积分", 0.30, 5}, {"玫瑰", 0.10, 0, "rose"}, {"30 积分", 0.15, 30},
    {"100 积分", 0.08, 100}, {"星光气泡", 0.02, 0},
};
constexpr int kLotteryCost = 20;
constexpr int kLotteryCap = 5;
constexpr int kPityEvery = 10;

// Besides building the reply, this starts a new day's count when the stored day differs from
// today, which is why it takes a mutable user. The running total is left alone at that point, so
// progress to the guaranteed prize carries over between days: a total of 23 reports 3 of 10.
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

QString dayText(const QDateTime &t)
{
    return ServiceStore::iso(t).left(16).replace(QLatin1Char('T'), QLatin1Char(' '));
}
}

void LotteryRoutes::install(Router &router, ServiceStore &store)
{
    router.add("GET", QStringLiteral("/api/lottery"), [&store](const ServiceRequest &r) {
        return ServiceRequest::ok(lotteryState(store, *store.user(r.userId)));
    });

    router.add("GET", QStringLiteral("/api/lottery/records"), [&store](const ServiceRequest &r) {
        QJsonArray records;
        // Walking backwards gives the newest draws first. The limit of 50 counts this user's
        // matches, not the records scanned.
        for (auto it = store.lotteryRecords.crbegin(); it != store.lotteryRecords.crend() && records.size() < 50; ++it) {
            if (it->userId == r.userId)
                records.append(QJsonObject{{QStringLiteral("name"), it->prize}, {QStringLiteral("pity"), it->pity},
                                           {QStringLiteral("when"), dayText(it->at)}});
        }
        return ServiceRequest::ok({{QStringLiteral("records"), records}});
    });

    router.add("POST", QStringLiteral("/api/lottery/draw"), [&store](const ServiceRequest &r) {
        ServiceUser &me = *store.user(r.userId);
        // Called for its day rollover alone; without it, yesterday's used-up count would still
        // block today's first draw.
        lotteryState(store, me);
        if (me.lotteryDraws >= kLotteryCap)
            return ServiceRequest::refuse(Status::TooManyRequests, QStringLiteral("今日抽奖次数已用完"));
        if (me.points < kLotteryCost)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("积分不足"));
        me.points -= kLotteryCost;
        me.lotteryDraws += 1;
        me.lotteryTotal += 1;
        // Tested after the increment, so the tenth, twentieth and thirtieth draws are the
        // guaranteed ones.
        const bool pity = me.lotteryTotal % kPityEvery == 0;
        const Prize *prize = &kPrizes[std::size(kPrizes) - 1];
        if (!pity) {
            // Each miss subtracts that row's odds. A roll of 0.70 becomes 0.35, then 0.05, which
            // is below 0.10 and wins the rose. If rounding lets every row miss, the preset last
            // row stands.
            double roll = store.rng.generateDouble();
            for (const Prize &p : kPrizes) {
                if (roll < p.odds) {
                    prize = &p;
                    break;
                }
                roll -= p.odds;
            }
        }
        me.points += prize->points;
        if (prize->gift) {
            store.recordGift(QString::fromLatin1(prize->gift), 0, me.id);
            // Relies on the record just made being the last in the list, so nothing may be
            // appended between these two lines.
            store.giftRecords.last().lottery = true;
        }
        if (prize == &kPrizes[std::size(kPrizes) - 1])
            me.unlockedSkins.insert(QStringLiteral("bubble_star"));
        store.lotteryRecords.append({me.id, QString::fromUtf8(prize->name), pity, store.now()});
        return ServiceRequest::ok({{QStringLiteral("prize"), QJsonObject{{QStringLiteral("name"), QString::fromUtf8(prize->name)},
                                                                         {QStringLiteral("odds"), prize->odds}}},
                                   {QStringLiteral("pity"), pity}, {QStringLiteral("points"), me.points},
                                   {QStringLiteral("left"), kLotteryCap - me.lotteryDraws}});
    });
}

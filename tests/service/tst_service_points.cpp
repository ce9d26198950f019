/*
 * Covers what points and gifts lead to: the shop, skins, the lottery, the daily ranking and the
 * gift cabinet, and also blocks and birthdays. Requests go through the signed-in demo client,
 * while service->store() reaches the same live data directly, to set balances, draw counters, a
 * birth date or the random seed before a request and to compare afterwards. Exact counts depend on
 * the seeded demo data that init() starts from.
 */
#include "DemoServiceTest.h"
#include "ServiceStore.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QtTest>

class TestServicePoints : public DemoServiceTest
{
    Q_OBJECT
private:

    // Gives a reference into the service's own store, so an assignment through it takes effect on
    // the next request. The pointer isn't checked, so the demo user must exist.
    ServiceUser &me() { return *service->store().user(service->demoUserId()); }
    QJsonObject skinState() { return demo->get("/api/skins").json; }
    // Fetches the skin list anew on each call, so it can be used before and after a change. A key
    // that isn't in the list also gives false.
    bool skinUnlocked(const QString &key)
    {
        for (const auto &s : skinState().value("skins").toArray()) {
            if (s.toObject().value("key").toString() == key)
                return s.toObject().value("unlocked").toBool();
        }
        return false;
    }

private slots:
    void init()
    {
        startDemo();
    }

    void giftShopListsKeysPricesAndBalance()
    {
        const auto shop = demo->get("/api/gifts/shop").json;
        QCOMPARE(shop.value("points").toInt(), me().points);
        const QJsonArray gifts = shop.value("gifts").toArray();
        QVERIFY(gifts.size() >= 3);
        for (const auto &g : gifts) {
            QVERIFY(!g.toObject().value("key").toString().isEmpty());
            // Gifts are identified by their key, so the id is the same string and not a number.
            QCOMPARE(g.toObject().value("id").toString(), g.toObject().value("key").toString());
            QVERIFY(g.toObject().value("price").toInt() > 0);
        }
    }

    void redeemingAGiftUnlocksASkin()
    {
        QVERIFY(!skinUnlocked("board_night"));
        const auto locked = demo->post("/api/skins/apply", {{"board", "board_night"}});
        QCOMPARE(locked.status, 403);
        QVERIFY(!locked.detail().isEmpty());

        // Looks for a gift that came from someone and still offers skins, which leaves out sent
        // and already redeemed ones. If several qualify, the last is taken.
        int received = 0;
        for (const auto &item : demo->get("/api/gifts/cabinet").json.value("items").toArray()) {
            const QJsonObject o = item.toObject();
            if (!o.value("from_name").toString().isEmpty() && !o.value("redeem_options").toArray().isEmpty())
                received = o.value("id").toInt();
        }
        QVERIFY(received > 0);
        QCOMPARE(demo->post(QStringLiteral("/api/gifts/%1/redeem").arg(received), {{"skin", "board_night"}}).status, 200);
        QVERIFY(skinUnlocked("board_night"));
        // A gift can be redeemed once. A second try gives 409 even though it asks for a different
        // skin.
        QCOMPARE(demo->post(QStringLiteral("/api/gifts/%1/redeem").arg(received), {{"skin", "font_hand"}}).status, 409);

        QCOMPARE(demo->post("/api/skins/apply", {{"board", "board_night"}}).status, 200);
        QCOMPARE(skinState().value("applied").toObject().value("board").toString(), QStringLiteral("board_night"));
        // A skin only fits its own slot.
        QCOMPARE(demo->post("/api/skins/apply", {{"bubble", "board_night"}}).status, 400);

        // Someone else's gift cannot be redeemed.
        ServiceClient other(service->baseUrl());
        QVERIFY(other.signIn("13200132000"));
        // The gift is already redeemed by now, yet the answer is 404 and not 409: for another user
        // it doesn't exist.
        QCOMPARE(other.post(QStringLiteral("/api/gifts/%1/redeem").arg(received), {{"skin", "font_hand"}}).status, 404);
    }

    // The rows sit on the edges of a cost of 20 points and a cap of 5 draws: a fifth draw passes,
    // a sixth gives 429, and 19 points are one short.
    void lotteryRules_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("drawsToday");
        QTest::addColumn<int>("status");
        QTest::newRow("allowed") << 100 << 0 << 200;
        QTest::newRow("last draw of the day") << 100 << 4 << 200;
        QTest::newRow("daily cap") << 100 << 5 << 429;
        QTest::newRow("too few points") << 19 << 0 << 400;
    }
    void lotteryRules()
    {
        QFETCH(int, points);
        QFETCH(int, drawsToday);
        QFETCH(int, status);
        const QJsonObject state = demo->get("/api/lottery").json;
        const int cost = state.value("cost").toInt(), cap = state.value("cap").toInt();
        // The rows are written for these two values, so they are checked first. A changed cost or
        // cap then fails here, and not in a puzzling row.
        QCOMPARE(cost, 20);
        QCOMPARE(cap, 5);
        me().points = points;
        me().lotteryDraws = drawsToday;
        const auto draw = demo->post("/api/lottery/draw");
        QCOMPARE(draw.status, status);
        if (status == 200) {
            // With 4 draws already made, 5 - 4 - 1 leaves 0.
            QCOMPARE(draw.json.value("left").toInt(), cap - drawsToday - 1);
            QCOMPARE(draw.json.value("points").toInt(), me().points);
            // A lower bound, so that a prize paying points passes too: starting from 100, the
            // balance must be 80 or more.
            QVERIFY(me().points >= points - cost);
            QVERIFY(!draw.json.value("prize").toObject().value("name").toString().isEmpty());
            // One record even when drawsToday is 4, since setting the counter adds no records.
            QCOMPARE(demo->get("/api/lottery/records").json.value("records").toArray().size(), 1);
        } else {
            QVERIFY(!draw.detail().isEmpty());
            QCOMPARE(me().points, points);
        }
    }

    void lotteryGuaranteeComesEveryTenthDraw()
    {
        me().points = 1000;
        // Nine draws are already counted, so the next is the tenth and must bring the guaranteed
        // skin. Afterwards the state's pity count is back to 0.
        me().lotteryTotal = 9;
        const auto draw = demo->post("/api/lottery/draw");
        QCOMPARE(draw.status, 200);
        QVERIFY(draw.json.value("pity").toBool());
        QVERIFY(skinUnlocked("bubble_star"));
        QCOMPARE(demo->get("/api/lottery").json.value("pity").toInt(), 0);
    }

    void aGiftPrizeGoesIntoTheCabinet()
    {
        // A seed whose first roll lands on the gift prize (the pool's third slice).
        quint32 seed = 1;
        // Tries seeds until the first number falls in [0.66, 0.74), which is 8 percent of the
        // range, so a handful of tries usually suffices. The bounds repeat the prize pool's shares
        // and must change with them.
        while (true) {
            QRandomGenerator probe(seed);
            const double roll = probe.generateDouble();
            if (roll >= 0.66 && roll < 0.74)
                break;
            ++seed;
        }
        // The same seed gives the store's generator the same first number as the probe. Nothing
        // may use that generator between here and the draw, or the roll would be a different one.
        service->store().rng.seed(seed);
        me().points = 100;
        const int rankCount = demo->get("/api/daily/rank").json.value("mine").toObject().value("count").toInt();
        const auto draw = demo->post("/api/lottery/draw");
        QCOMPARE(draw.status, 200);
        QCOMPARE(draw.json.value("prize").toObject().value("name").toString(), QStringLiteral("玫瑰"));
        // The prize is expected at the head of the cabinet, so the newest item has to come first.
        const QJsonObject won = demo->get("/api/gifts/cabinet").json.value("items").toArray().first().toObject();
        QCOMPARE(won.value("name").toString(), QStringLiteral("玫瑰"));
        QCOMPARE(won.value("from_name").toString(), QStringLiteral("积分抽奖"));
        QVERIFY(!won.value("redeem_options").toArray().isEmpty());
        // Won, not received: the day's ranking is unchanged.
        QCOMPARE(demo->get("/api/daily/rank").json.value("mine").toObject().value("count").toInt(), rankCount);
    }

    void rankingCountsGiftsReceivedToday()
    {
        const auto before = demo->get("/api/daily/rank").json;
        // The day comes from the store's own date, which tests can move with setClock(), and not
        // from the system's.
        QCOMPARE(before.value("day").toString(), service->store().today().toString(Qt::ISODate));
        QVERIFY(!before.value("list").toArray().isEmpty());
        QVERIFY(before.value("list").toArray().first().toObject().value("user").toObject().value("avatar").toString().startsWith("http://"));

        // A gift into a conversation counts for its receiver.
        const auto threads = demo->get("/api/chats").json.value("threads").toArray();
        const int tid = threads.first().toObject().value("id").toInt();
        const int peer = threads.first().toObject().value("user").toObject().value("id").toInt();
        QCOMPARE(demo->post(QStringLiteral("/api/chats/%1/gift").arg(tid), {{"gift", "star"}}).status, 200);
        bool found = false;
        for (const auto &row : demo->get("/api/daily/rank").json.value("list").toArray()) {
            if (row.toObject().value("user").toObject().value("id").toInt() == peer) {
                found = true;
                // At least 100, because the peer may have received other gifts today as well.
                QVERIFY(row.toObject().value("points").toInt() >= 100);
            }
        }
        QVERIFY(found);
    }

    void blockListNamesBlockedPeople()
    {
        // The demo starts with one block, so the page has a row to show.
        const QJsonArray seeded = demo->get("/api/blocks").json.value("list").toArray();
        QCOMPARE(seeded.size(), 1);
        QVERIFY(!seeded.first().toObject().value("reason").toString().isEmpty());

        const int peer = demo->get("/api/likes").json.value("mutual").toArray().first().toObject().value("id").toInt();
        QCOMPARE(demo->post(QStringLiteral("/api/users/%1/block").arg(peer), {{"reason", "广告"}}).status, 200);
        const QJsonArray list = demo->get("/api/blocks").json.value("list").toArray();
        QCOMPARE(list.size(), 2);
        QJsonObject entry;
        // Searched by id, so the test doesn't depend on the order of the list.
        for (const auto &e : list) {
            if (e.toObject().value("id").toInt() == peer)
                entry = e.toObject();
        }
        QCOMPARE(entry.value("reason").toString(), QStringLiteral("广告"));
        QVERIFY(!entry.value("user").toObject().value("nickname").toString().isEmpty());
        QCOMPARE(demo->del(QStringLiteral("/api/blocks/%1").arg(peer)).status, 200);
        // The whole array is compared, so unblocking must leave the seeded entry exactly as it
        // was. Removing the same block again then gives 404.
        QCOMPARE(demo->get("/api/blocks").json.value("list").toArray(), seeded);
        QCOMPARE(demo->del(QStringLiteral("/api/blocks/%1").arg(peer)).status, 404);
    }

    void birthdaysAreTodaysOnly()
    {
        const QJsonArray friends = demo->get("/api/birthdays").json.value("friends").toArray();
        QCOMPARE(friends.size(), 1);
        const QJsonObject f = friends.first().toObject();
        QCOMPARE(f.value("when").toString(), QStringLiteral("今天"));
        QCOMPARE(f.value("birthday").toString(), service->store().today().toString(QStringLiteral("MM-dd")));

        // A match born on 29 February is wished on 1 March in a common year.
        const int peer = demo->get("/api/likes").json.value("mutual").toArray().last().toObject().value("id").toInt();
        // Written straight into the store, before the clock moves. 2027 has no 29 February, so the
        // birthday falls on the day after the 28th.
        service->store().user(peer)->birthDate = QStringLiteral("1996-02-29");
        service->setClock([] { return QDateTime(QDate(2027, 3, 1), QTime(4, 0), Qt::UTC); });
        QStringList names;
        for (const auto &e : demo->get("/api/birthdays").json.value("friends").toArray())
            names << e.toObject().value("nickname").toString();
        QVERIFY(names.contains(service->store().user(peer)->nickname));
    }

    void cabinetHoldsReceivedSentAndRedeemedGifts()
    {
        int received = 0, sent = 0, redeemed = 0;
        for (const auto &item : demo->get("/api/gifts/cabinet").json.value("items").toArray()) {
            const QJsonObject o = item.toObject();
            // Each comparison adds 1 or 0. The redeemed count is kept apart from the other two, so
            // one gift can be in both received and redeemed.
            received += !o.value("from_name").toString().isEmpty();
            sent += !o.value("to_name").toString().isEmpty();
            if (!o.value("redeemed_skin").toString().isEmpty()) {
                ++redeemed;
                // A redeemed gift offers no further skins, which is also how the redeeming test
                // above tells it from one it can use.
                QVERIFY(o.value("redeem_options").toArray().isEmpty());
            }
        }
        QCOMPARE(received, 3);
        QCOMPARE(sent, 1);
        QCOMPARE(redeemed, 1);
        QVERIFY(skinUnlocked("bubble_soft"));
    }
};

QTEST_MAIN(TestServicePoints)
#include "tst_service_points.moc"

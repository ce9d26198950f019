// The gift shop, the daily ranking and the gift-sending sheet: what each shows
// of the service's answers and what their buttons do.
#include "PointsTestCase.h"

#include <GiftSendState.h>
#include <GiftShopState.h>
#include <RankState.h>

#include <QJsonArray>
#include <QSignalSpy>

namespace {
// An index past the end gives an empty map and no crash, so tests check the number of rows as
// well.
QVariantMap row(const QVariantList &rows, int i)
{
    return rows.value(i).toMap();
}

// Builds a shop answer. Points given as undefined leave the key out, which is how a test asks for
// an answer without a balance.
QJsonObject shop(const QJsonValue &points, const QJsonArray &gifts)
{
    QJsonObject o{{"gifts", gifts}};
    if (!points.isUndefined())
        o["points"] = points;
    return o;
}
} // namespace

// Covers three states that read the service for a page: GiftShopState, RankState and
// GiftSendState. Most tests feed them one canned answer, await loadNow() and check the texts and
// flags made for the cards; the ones that sign in run against m_service and its own prices. The
// sending tests also check the order of requests, since a send is followed by reloads of the user
// and the shop.
class TestGiftPages : public PointsTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { keepSettingsApart(); }
    void cleanup() { stopCurrent(); }

    // ---- Gift shop ----

    void shopCards_data()
    {
        // A gift is affordable when its price is at most the balance: with 50 points, 50 passes
        // and 51 does not.
        QTest::addColumn<QJsonObject>("gift");
        QTest::addColumn<QString>("priceText");
        QTest::addColumn<bool>("affordable");
        QTest::addColumn<bool>("birthday");
        // The user has 50 points.
        QTest::newRow("price equals points") << QJsonObject{{"name", "蛋糕"}, {"price", 50}} << "50 积分" << true << false;
        QTest::newRow("one point short") << QJsonObject{{"name", "蛋糕"}, {"price", 51}} << "51 积分" << false << false;
        // A gift without a price costs 0 and can be given.
        QTest::newRow("no price") << QJsonObject{{"name", "心意"}} << "0 积分" << true << false;
        // A price sent as text is read as a number, and large numbers are written without
        // grouping.
        QTest::newRow("price as text") << QJsonObject{{"price", "1200000"}} << "1200000 积分" << false << false;
        QTest::newRow("birthday true") << QJsonObject{{"birthday", true}} << "0 积分" << true << true;
        QTest::newRow("birthday number") << QJsonObject{{"birthday", 2}} << "0 积分" << true << true;
        QTest::newRow("birthday \"1\"") << QJsonObject{{"birthday", "1"}} << "0 积分" << true << true;
        QTest::newRow("birthday \"true\"") << QJsonObject{{"birthday", "true"}} << "0 积分" << true << true;
        // As text, "1" and "true" count as yes, but other words such as "yes" do not.
        QTest::newRow("birthday \"yes\"") << QJsonObject{{"birthday", "yes"}} << "0 积分" << true << false;
    }
    void shopCards()
    {
        QFETCH(QJsonObject, gift);
        QFETCH(QString, priceText);
        QFETCH(bool, affordable);
        QFETCH(bool, birthday);
        startCannedCurrent();
        // The string beside the gift is not an object and must not become a card, hence the single
        // row below.
        m_server->answer("GET /api/gifts/shop", shop(50, QJsonArray{gift, "not a gift"}));
        GiftShopState st;
        run(st.loadNow());
        QCOMPARE(st.giftRows().size(), 1);
        const QVariantMap card = row(st.giftRows(), 0);
        QCOMPARE(card.value("priceText").toString(), priceText);
        QCOMPARE(card.value("affordable").toBool(), affordable);
        QCOMPARE(card.value("buttonTitle").toString(), affordable ? QStringLiteral("去赠送") : QStringLiteral("积分不足"));
        // What a reader hears says which gift the button is for.
        QCOMPARE(card.value("buttonName").toString(),
                 (card.value("buttonTitle").toString() + QLatin1Char(' ') + card.value("name").toString()).trimmed());
        QCOMPARE(card.value("birthday").toBool(), birthday);
    }

    void shopAgainstTheService()
    {
        startSignedInCurrent();
        // Set before the load, because the balance on the page comes from the answer.
        m_service->setPoints(m_service->demoUserId(), 20);
        GiftShopState st;
        QVERIFY(st.loading());
        run(st.loadNow());
        QVERIFY(!st.loading());
        QCOMPARE(st.pointsText(), QStringLiteral("20"));
        QStringList titles;
        for (const QVariant &g : st.giftRows())
            titles.append(g.toMap().value("name").toString() + QLatin1Char(':') + g.toMap().value("buttonTitle").toString());
        // Just the first three gifts are compared. With 20 points the line falls between 咖啡 and
        // 蛋糕, so both button titles appear.
        QCOMPARE(titles.mid(0, 3), (QStringList{"玫瑰:去赠送", "咖啡:去赠送", "蛋糕:积分不足"}));
    }

    void anEmptyOrFailedShop_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("err");
        // An empty object is a valid answer: zero points, no gifts and no error.
        QTest::newRow("empty answer") << 200 << QByteArray("{}") << "";
        // Values of the wrong kind are treated like missing ones, so text for the points gives 0
        // and an object for the gifts gives no cards.
        QTest::newRow("wrong kinds") << 200 << QByteArray(R"({"points":"many","gifts":{"a":1}})") << "";
        QTest::newRow("server detail") << 400 << QByteArray(R"({"detail":"商城维护中"})") << "商城维护中";
    }
    void anEmptyOrFailedShop()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, err);
        startCannedCurrent();
        m_server->answer("GET /api/gifts/shop", status, body);
        GiftShopState st;
        run(st.loadNow());
        QVERIFY(!st.loading());
        QCOMPARE(st.err(), err);
        QCOMPARE(st.pointsText(), QStringLiteral("0"));
        QVERIFY(st.giftRows().isEmpty());
    }

    void aReloadClearsTheErrorAndKeepsDataOnFailure()
    {
        startCannedCurrent();
        m_server->answer("GET /api/gifts/shop", shop(70, QJsonArray{QJsonObject{{"name", "玫瑰"}}}));
        GiftShopState st;
        run(st.loadNow());
        // The body is empty, so there is no detail to show and the message is made from the status
        // code.
        m_server->answer("GET /api/gifts/shop", 500, "");
        // The spy is set up after the first load, so it counts only the reload: one change to
        // loading and one back.
        QSignalSpy loading(&st, &GiftShopState::loadingChanged);
        run(st.loadNow());
        // Every load starts from the spinner.
        QCOMPARE(loading.count(), 2);
        QCOMPARE(st.err(), QStringLiteral("请求失败(500)"));
        QCOMPARE(st.pointsText(), QStringLiteral("70"));
        QCOMPARE(st.giftRows().size(), 1);
        // A good answer takes the error away even though it brings no gifts.
        m_server->answer("GET /api/gifts/shop", shop(70, {}));
        run(st.loadNow());
        QCOMPARE(st.err(), QString());
    }

    void giveGoesToTheChatsTab()
    {
        startSignedInCurrent();
        // The test starts away from the Chats tab, so that the switch can be seen.
        store().setTab(Tab::Profile);
        GiftShopState st;
        QSignalSpy closed(&st, &GiftShopState::closeRequested);
        st.goGive();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(store().tab(), Tab::Chats);
        QCOMPARE(toast(), QStringLiteral("在聊天页选择礼物送给对方"));
    }

    void cabinetOnlySaysWhereItIs()
    {
        startSignedInCurrent();
        store().setTab(Tab::Profile);
        m_service->clearRequestLog();
        GiftShopState st;
        QSignalSpy closed(&st, &GiftShopState::closeRequested);
        st.goCabinet();
        QCOMPARE(closed.count(), 1);
        // Unlike goGive(), this closes the shop without changing the tab; the toast does the
        // pointing.
        QCOMPARE(store().tab(), Tab::Profile);
        QCOMPARE(toast(), QStringLiteral("请在「我的 - 我的礼物柜」查看收到的礼物"));
        QVERIFY(serviceTargets().isEmpty());
    }

    // ---- Daily ranking ----

    void rankRows()
    {
        startCannedCurrent();
        // The places run 4, 1, missing, 3, out of order on purpose, and each entry lacks something
        // different: the first is complete, the second has no age, the third has a text for its
        // user, and the last has an age of 0 and no city.
        const QJsonArray list{
            QJsonObject{{"rank", 4}, {"user", QJsonObject{{"nickname", "阿澈"}, {"age", 28}, {"city", "杭州"}}},
                        {"points", 1500000}, {"count", "3"}},
            QJsonObject{{"rank", 1}, {"user", QJsonObject{{"nickname", "小满"}, {"city", "苏州"}, {"avatar", ""}}}},
            QJsonObject{{"user", "nobody"}, {"points", 2}},
            QJsonObject{{"rank", 3}, {"user", QJsonObject{{"age", 0}}}},
        };
        m_server->answer("GET /api/daily/rank", QJsonObject{{"day", "2026-12-16"}, {"mine", 5}, {"list", list}});
        RankState st;
        QVERIFY(st.loading());
        run(st.loadNow());
        QVERIFY(!st.loading());
        QCOMPARE(st.day(), QStringLiteral("2026-12-16"));
        // `mine` that is not an object counts as empty.
        QCOMPARE(st.mineLine(), QStringLiteral("0 积分 · 0 件"));
        const QVariantList rows = st.rows();
        QCOMPARE(rows.size(), 4);
        // In the service's order, whatever the places say.
        QCOMPARE(row(rows, 0).value("rank").toString(), QStringLiteral("4"));
        // Place 4 is outside the top group; places 1 and 0 in the rows below are in it.
        QCOMPARE(row(rows, 0).value("top").toBool(), false);
        QCOMPARE(row(rows, 0).value("meta").toStringList(), (QStringList{"28 岁", "杭州"}));
        QCOMPARE(row(rows, 0).value("pointsText").toString(), QStringLiteral("1500000"));
        QCOMPARE(row(rows, 0).value("countText").toString(), QStringLiteral("3 件"));
        QCOMPARE(row(rows, 1).value("top").toBool(), true);
        // The second person has no age, and an empty string holds its place. The city therefore
        // stays second in the list, where the first row has it too.
        QCOMPARE(row(rows, 1).value("meta").toStringList(), (QStringList{"", "苏州"}));
        QCOMPARE(row(rows, 2).value("rank").toString(), QStringLiteral("0"));
        // A missing place reads as 0, and since 0 is below 4 the row is still marked as top.
        QCOMPARE(row(rows, 2).value("top").toBool(), true);
        // A user that is not an object gives a row with empty texts; the row is not dropped.
        QCOMPARE(row(rows, 2).value("nickname").toString(), QString());
        // An age of 0 is treated as unknown and is not written as 0 岁.
        QCOMPARE(row(rows, 3).value("meta").toStringList(), (QStringList{"", ""}));
    }

    void rankAgainstTheServiceAndItsFailure()
    {
        startSignedInCurrent();
        RankState st;
        run(st.loadNow());
        // Compared with the service's own idea of today, so the test does not depend on the day it
        // runs.
        QCOMPARE(st.day(), m_service->store().today().toString(Qt::ISODate));
        QVERIFY(!st.rows().isEmpty());
        // The avatar must come as a full address, ready to load, and not as a bare path.
        QVERIFY(row(st.rows(), 0).value("avatar").toString().startsWith(QStringLiteral("http://")));

        // A failed reload keeps what was shown and says why.
        const QVariantList before = st.rows();
        // Nothing is expected to listen on this local port, so the request fails without an
        // answer, which is a different case from an error status.
        API::setHost(QStringLiteral("http://127.0.0.1:1"));
        run(st.loadNow());
        // Put back before the checks: a failed QCOMPARE leaves the function at once and would skip
        // the reset.
        API::setHost(m_service->baseUrl());
        QCOMPARE(st.err(), QStringLiteral("网络连接失败，请检查网络"));
        QCOMPARE(st.rows(), before);
    }

    // An empty answer is no error: the day is blank, the user's own line shows zeros and there are
    // no rows.
    void anEmptyRanking()
    {
        startCannedCurrent();
        m_server->answer("GET /api/daily/rank", QJsonObject{});
        RankState st;
        run(st.loadNow());
        QCOMPARE(st.day(), QString());
        QCOMPARE(st.mineLine(), QStringLiteral("0 积分 · 0 件"));
        QVERIFY(st.rows().isEmpty());
    }

    // ---- Gift-sending sheet ----

    void sendSheetHeaderAndPointsFallback_data()
    {
        // The balance is taken from the shop's answer if it holds a readable number, then from the
        // user in the store, then as 0. The user has 88 and the first answer 30, so the line shows
        // which source was used. An empty peer name changes the header to 送给对方.
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QJsonValue>("points");
        QTest::addColumn<bool>("hasUser");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("pointsLine");
        QTest::newRow("points in the answer") << "小满" << QJsonValue(30) << true << "送给 小满" << "我的积分 30";
        QTest::newRow("points missing: the user's") << "" << QJsonValue(QJsonValue::Undefined) << true << "送给对方"
                                                    << "我的积分 88";
        QTest::newRow("points unreadable: the user's") << "" << QJsonValue("lots") << true << "送给对方" << "我的积分 88";
        QTest::newRow("no points, no user") << "" << QJsonValue(QJsonValue::Undefined) << false << "送给对方"
                                            << "我的积分 0";
    }
    void sendSheetHeaderAndPointsFallback()
    {
        QFETCH(QString, peer);
        QFETCH(QJsonValue, points);
        QFETCH(bool, hasUser);
        QFETCH(QString, header);
        QFETCH(QString, pointsLine);
        startCannedCurrent();
        // Without this step the store has no user, which is what the last data row needs.
        if (hasUser) {
            m_server->answer("GET /api/me", QJsonObject{{"user", QJsonObject{{"id", 5}, {"points", 88}}}});
            run(store().loadMe());
            QVERIFY(store().me());
        }
        m_server->answer("GET /api/gifts/shop", shop(points, QJsonArray{QJsonObject{{"key", "rose"}, {"price", 30}}}));
        GiftSendState st;
        st.setPeerName(peer);
        run(st.loadNow());
        QCOMPARE(st.header(), header);
        QCOMPARE(st.pointsLine(), pointsLine);
    }

    void sendCards()
    {
        startCannedCurrent();
        // With 50 points, 蛋糕 at 50 is just affordable and 星星 at 51 is one short. The third gift
        // has a blank name.
        m_server->answer("GET /api/gifts/shop",
                         shop(50, QJsonArray{QJsonObject{{"key", "cake"}, {"name", "蛋糕"}, {"price", 50}, {"birthday", true}},
                                             QJsonObject{{"key", "star"}, {"name", "星星"}, {"price", 51}},
                                             QJsonObject{{"key", "x"}, {"name", ""}, {"price", 1}}}));
        GiftSendState st;
        run(st.loadNow());
        const QVariantList rows = st.giftRows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(row(rows, 0).value("label").toString(), QStringLiteral("送出"));
        QCOMPARE(row(rows, 0).value("enabled").toBool(), true);
        QCOMPARE(row(rows, 0).value("birthday").toBool(), true);
        QCOMPARE(row(rows, 1).value("label").toString(), QStringLiteral("积分不足"));
        QCOMPARE(row(rows, 1).value("enabled").toBool(), false);
        // A blank name is replaced by a general one, and the spoken text below uses the
        // replacement too.
        QCOMPARE(row(rows, 2).value("name").toString(), QStringLiteral("心意礼物"));
        // A reader hears which gift each button sends; the button still shows its label.
        QStringList spoken;
        for (const QVariant &r : rows)
            spoken.append(r.toMap().value("sendName").toString());
        QCOMPARE(spoken, (QStringList{"送出 蛋糕", "积分不足 星星", "送出 心意礼物"}));
    }

    void aSendDisablesEveryCardAndReloadsAfter()
    {
        startCannedCurrent();
        // The user's 40 points differ from the shop's 100 and 90, so the final line of 90 shows
        // that the sheet follows the shop's answer.
        m_server->answer("GET /api/me", QJsonObject{{"user", QJsonObject{{"id", 5}, {"points", 40}}}});
        m_server->answer("GET /api/gifts/shop",
                         shop(100, QJsonArray{QJsonObject{{"key", "rose"}, {"name", "玫瑰"}, {"price", 10}},
                                              QJsonObject{{"key", "star"}, {"name", "星星"}, {"price", 100}},
                                              QJsonObject{{"key", "ring"}, {"name", "戒指"}, {"price", 500}}}));
        m_server->answer("POST /api/chats/7/gift", QJsonObject{});
        GiftSendState st;
        st.setTid(7);
        run(st.loadNow());
        // The answer for the reload is in place before the send starts. It has a lower balance and
        // a single gift, so the reload can be told from the first load.
        m_server->answer("GET /api/gifts/shop", shop(90, QJsonArray{QJsonObject{{"key", "rose"}, {"name", "玫瑰"}, {"price", 10}}}));
        m_server->hold("POST /api/chats/7/gift");
        // Forgets the requests recorded so far; the answers and the hold registered above stay in
        // force.
        m_server->clear();
        // send() takes a row number and finds the key and name itself, while sendNow() is given
        // both.
        st.send(0);
        QTRY_COMPARE(cannedCount("POST /api/chats/7/gift"), 1);
        QCOMPARE(st.busyKey(), QStringLiteral("rose"));
        QStringList labels;
        for (const QVariant &r : st.giftRows()) {
            QVERIFY(!r.toMap().value("enabled").toBool());
            labels.append(r.toMap().value("label").toString());
        }
        // Label and enabled state are separate. All three cards are disabled, but only the one
        // being sent changes its text: 星星 at 100 of 100 points still reads 送出, and 戒指 at 500 still
        // reads 积分不足.
        QCOMPARE(labels, (QStringList{"送出中…", "送出", "积分不足"}));
        // A second send while one runs does nothing.
        st.send(1);
        m_server->release();
        QTRY_COMPARE(cannedCount("GET /api/gifts/shop"), 1);
        // Waits for the new balance, because the server counts a request before the sheet has
        // taken in its answer.
        QTRY_COMPARE(st.pointsLine(), QStringLiteral("我的积分 90"));
        QCOMPARE(st.busyKey(), QString());
        // The whole list is compared, so it shows the order of the reloads as well as the absence
        // of a second POST.
        QCOMPARE(m_server->targets(), (QStringList{"POST /api/chats/7/gift", "GET /api/me", "GET /api/gifts/shop"}));
        QCOMPARE(m_server->seen().first().json(), (QJsonObject{{"gift", "rose"}}));
        QCOMPARE(toast(), QStringLiteral("已送出 玫瑰"));
        QCOMPARE(st.giftRows().size(), 1);
        // Once the send is over, a gift within the balance can be sent again.
        QVERIFY(row(st.giftRows(), 0).value("enabled").toBool());
    }

    // Two failures in a row end up in different places: the refused send goes to the toast, and
    // the failed reload to err(). The gifts and points of the first load stay as they were.
    void aFailedSendStillReloadsAndAFailedReloadKeepsTheList()
    {
        startCannedCurrent();
        m_server->answer("GET /api/gifts/shop", shop(100, QJsonArray{QJsonObject{{"key", "rose"}, {"name", "玫瑰"}, {"price", 10}}}));
        m_server->answer("POST /api/chats/7/gift", 400, R"({"detail":"积分不足"})");
        GiftSendState st;
        st.setTid(7);
        run(st.loadNow());
        // Set after the first load, so that it hits the reload that follows the send.
        m_server->answer("GET /api/gifts/shop", 503, "");
        run(st.sendNow(QStringLiteral("rose"), QStringLiteral("玫瑰")));
        QCOMPARE(toast(), QStringLiteral("积分不足"));
        QCOMPARE(st.err(), QStringLiteral("请求失败(503)"));
        QCOMPARE(st.giftRows().size(), 1);
        QCOMPARE(st.pointsLine(), QStringLiteral("我的积分 100"));
        // The key must be cleared on this path too, or the cards would stay disabled.
        QCOMPARE(st.busyKey(), QString());
    }

    void aGiftWithoutKeyIsNotSent()
    {
        startCannedCurrent();
        m_server->answer("GET /api/gifts/shop", shop(100, QJsonArray{QJsonObject{{"name", "无名"}, {"price", 1}}}));
        GiftSendState st;
        run(st.loadNow());
        m_server->clear();
        // Row 0 exists but has no key to send.
        st.send(0);
        // Row 5 lies past the end of a list of one and must be ignored in the same way.
        st.send(5);
        settle();
        QVERIFY(m_server->targets().isEmpty());
        QCOMPARE(st.busyKey(), QString());
    }

    void sendAgainstTheService()
    {
        startSignedInCurrent();
        run(store().loadThreads());
        QVERIFY(!store().threads().isEmpty());
        // A copy, so it stays usable if the store later replaces its list of threads.
        const ChatThread thread = store().threads().first();
        // Enough for one rose: the service takes 10, which leaves the 15 checked below.
        m_service->setPoints(m_service->demoUserId(), 25);
        GiftSendState st;
        st.setTid(thread.id);
        st.setPeerName(thread.user.nickname);
        run(st.loadNow());
        QCOMPARE(st.pointsLine(), QStringLiteral("我的积分 25"));
        run(st.sendNow(QStringLiteral("rose"), QStringLiteral("玫瑰")));
        QCOMPARE(toast(), QStringLiteral("已送出 玫瑰"));
        QCOMPARE(st.pointsLine(), QStringLiteral("我的积分 15"));
        // The user in the store must agree with the sheet, since other pages read their points
        // from there.
        QCOMPARE(store().me()->points, 15);
    }
};

QTEST_MAIN(TestGiftPages)
#include "tst_gift_pages.moc"

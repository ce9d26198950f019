// The lottery's state: its load order and partial failures, draws allowed and
// refused, the texts it shows, and a page closed while a draw waits.
#include "PointsTestCase.h"

#include <LotteryState.h>
#include <PointsText.h>

#include <QJsonArray>

namespace {
// Builds the GET /api/lottery answer for the canned tests; cap stays 5 and the pity pair 3 of 10.
// The pool mixes an object with numeric odds, a bare 7 and an object whose odds are the text
// "0.3", so three entries have to come out as two rows.
QJsonObject lotteryAnswer(int points, int left, int cost = 20)
{
    return {{"points", points}, {"left", left}, {"cap", 5}, {"pity", 3}, {"pity_every", 10}, {"cost", cost},
            {"label", "积分抽奖"}, {"note", "每天最多 5 次"},
            {"prizes", QJsonArray{QJsonObject{{"name", "玫瑰"}, {"odds", 0.125}}, 7,
                                  QJsonObject{{"name", "谢谢参与"}, {"odds", "0.3"}}}}};
}

// Holds exactly one row, so its name is enough to tell which records answer the page is showing.
QJsonObject recordsAnswer(const QString &name, bool pity = false)
{
    return {{"records", QJsonArray{QJsonObject{{"name", name}, {"pity", pity}, {"when", "2026-12-16 12:00"}}}}};
}

// Keeps the order and the length of the list: a row without a name gives an empty string instead
// of being skipped, so a comparison of whole lists also catches missing or extra rows.
QStringList names(const QVariantList &rows)
{
    QStringList out;
    for (const QVariant &r : rows)
        out.append(r.toMap().value(QStringLiteral("name")).toString());
    return out;
}
} // namespace

// The canned tests fix each answer by its "METHOD path" target on m_server, while the signed-in
// ones let m_service work out the draw from demo(). A test sets its answers, makes a LotteryState
// and passes loadNow() or drawNow() to run(), then checks the result. Where it has to look at a
// half-finished draw it calls draw() and holds a target on the server.
class TestLottery : public PointsTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { keepSettingsApart(); }
    // QtTest calls this after every test function and data row, also when a failed check has
    // returned early. It runs after oddsAndHintTexts too, which starts no server, so stopCurrent()
    // has to cope with nothing running.
    void cleanup() { stopCurrent(); }

    void oddsAndHintTexts_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("shown");
        QTest::newRow("an eighth") << 0.125 << QStringLiteral("12.5%");
        QTest::newRow("nothing") << 0.0 << QStringLiteral("0.0%");
        QTest::newRow("certain") << 1.0 << QStringLiteral("100.0%");
        // 0.0004 is 0.04 percent, which rounds to 0.0 at one decimal: a small chance reads the
        // same as none.
        QTest::newRow("rare") << 0.0004 << QStringLiteral("0.0%");
    }
    void oddsAndHintTexts()
    {
        QFETCH(double, fraction);
        QFETCH(QString, shown);
        QCOMPARE(PointsText::odds(fraction), shown);
    }

    // The hint is label and note joined by one space; an empty part drops out together with that
    // space, and two empty parts mean no hint.
    void hintTrimsBlanksButNotLineBreaks_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("hint");
        QTest::newRow("both") << "积分抽奖" << "每天 5 次" << true << "积分抽奖 每天 5 次";
        QTest::newRow("note alone") << "" << "每天 5 次" << true << "每天 5 次";
        QTest::newRow("label alone") << "积分抽奖" << "" << true << "积分抽奖";
        QTest::newRow("neither") << "" << "" << false << "";
        // The ideographic space, tab, no-break space and plain space at the outer ends all go,
        // leaving just the joining space.
        QTest::newRow("wide and tab blanks") << QStringLiteral("\u3000\t积分抽奖") << QStringLiteral("规则\u00A0 ") << true
                                             << "积分抽奖 规则";
        // A general trim such as QString::trimmed() would remove these line breaks and fail the
        // row.
        QTest::newRow("line breaks stay") << QStringLiteral("\n积分抽奖") << QStringLiteral("规则\n") << true
                                          << "\n积分抽奖 规则\n";
    }
    void hintTrimsBlanksButNotLineBreaks()
    {
        QFETCH(QString, label);
        QFETCH(QString, note);
        QFETCH(bool, shown);
        QFETCH(QString, hint);
        startCannedCurrent();
        m_server->answer("GET /api/lottery", QJsonObject{{"label", label}, {"note", note}});
        // The load goes on to the records after the state, so this target needs an answer although
        // the hint comes from the first one alone.
        m_server->answer("GET /api/lottery/records", QJsonObject{});
        LotteryState st;
        run(st.loadNow());
        QCOMPARE(st.hasHint(), shown);
        // The text is compared only when a hint is shown, so the empty hint of the "neither" row
        // is not checked.
        if (shown)
            QCOMPARE(st.hint(), hint);
    }

    void loadFillsHeaderPoolAndRecords()
    {
        startCannedCurrent();
        m_server->answer("GET /api/lottery", lotteryAnswer(1234567, 2));
        m_server->answer("GET /api/lottery/records", recordsAnswer("玫瑰", true));
        LotteryState st;
        // Loading is true from construction, before any request, so a page bound to it does not
        // pass off the initial zeros as loaded values.
        QVERIFY(st.loading());
        run(st.loadNow());
        // Comparing the whole list fixes the order as well as the number of requests: the state
        // first, then the records.
        QCOMPARE(m_server->targets(), (QStringList{"GET /api/lottery", "GET /api/lottery/records"}));
        QVERIFY(!st.loading());
        QCOMPARE(st.err(), QString());
        // Points are plain digits without grouping: 1234567, not 1,234,567.
        QCOMPARE(st.pointsText(), QStringLiteral("1234567"));
        // The answer's left 2 and cap 5 give 2/5, its pity 3 and pity_every 10 give 3/10, and cost
        // 20 goes into the button title.
        QCOMPARE(st.leftLine(), QStringLiteral("今日可抽 2/5"));
        QCOMPARE(st.pityLine(), QStringLiteral("保底 3/10"));
        QCOMPARE(st.drawTitle(), QStringLiteral("抽一次（20 积分）"));
        QVERIFY(st.drawEnabled());
        // Non-objects in the pool are dropped; odds sent as text are read.
        QCOMPARE(st.prizeRows().size(), 2);
        // With the bare 7 gone, the second object moves up to index 1: 0.125 reads 12.5% and the
        // text "0.3" reads 30.0%.
        QCOMPARE(st.prizeRows().at(0).toMap().value("odds").toString(), QStringLiteral("12.5%"));
        QCOMPARE(st.prizeRows().at(1).toMap().value("odds").toString(), QStringLiteral("30.0%"));
        QCOMPARE(st.recordRows().size(), 1);
        QCOMPARE(st.recordRows().first().toMap().value("pity").toBool(), true);
        QCOMPARE(st.recordRows().first().toMap().value("when").toString(), QStringLiteral("2026-12-16 12:00"));
        // Loading records does not count as a draw; the card for the last draw stays empty until
        // one is made here.
        QVERIFY(!st.hasLast());
    }

    // The two statuses belong to the second load. The first one succeeds in every row and leaves
    // 100 points and the old lists, so each expected value shows which load it came from.
    void partialFailures_data()
    {
        QTest::addColumn<int>("lotteryStatus");
        QTest::addColumn<int>("recordsStatus");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QStringList>("prizes");
        QTest::addColumn<QString>("err");
        const QStringList oldRecords{"玫瑰"}, oldPrizes{"玫瑰", "谢谢参与"};
        QTest::newRow("both answer") << 200 << 200 << "80" << QStringList{"谢谢参与"} << QStringList{"星光气泡"} << "";
        // The points already come from the new state (80), but the new prize pool is held back
        // along with the records. The 503 body has no "detail", so the error is built from the
        // status.
        QTest::newRow("records fail: header updated, lists kept")
            << 200 << 503 << "80" << oldRecords << oldPrizes << "请求失败(503)";
        // Here the body does carry a "detail", and that text is shown in place of the status
        // message.
        QTest::newRow("lottery fails: nothing changes")
            << 500 << 200 << "100" << oldRecords << oldPrizes << "稍后再试";
    }
    void partialFailures()
    {
        QFETCH(int, lotteryStatus);
        QFETCH(int, recordsStatus);
        QFETCH(QString, points);
        QFETCH(QStringList, records);
        QFETCH(QStringList, prizes);
        QFETCH(QString, err);
        startCannedCurrent();
        m_server->answer("GET /api/lottery", lotteryAnswer(100, 3));
        m_server->answer("GET /api/lottery/records", recordsAnswer("玫瑰"));
        LotteryState st;
        run(st.loadNow());

        QJsonObject second = lotteryAnswer(80, 2);
        second["prizes"] = QJsonArray{QJsonObject{{"name", "星光气泡"}, {"odds", 0.02}}};
        // The body follows the status: the second state for 200, otherwise an object with the
        // "detail" text the row expects in err().
        m_server->answer("GET /api/lottery", lotteryStatus,
                         lotteryStatus == 200 ? RouteServer::toJson(second) : QByteArray(R"({"detail":"稍后再试"})"));
        m_server->answer("GET /api/lottery/records", recordsStatus, RouteServer::toJson(recordsAnswer("谢谢参与")));
        // Forgets the first load's requests so the count below covers the second load alone. The
        // answers set just above stay in force.
        m_server->clear();
        run(st.loadNow());
        // A failed state request stops before the records.
        QCOMPARE(m_server->targets().size(), lotteryStatus == 200 ? 2 : 1);
        QCOMPARE(st.pointsText(), points);
        QCOMPARE(names(st.recordRows()), records);
        QCOMPARE(names(st.prizeRows()), prizes);
        QCOMPARE(st.err(), err);
        QVERIFY(!st.loading());
    }

    // With no earlier load to fall back on, the header shows zeros, and zero draws left keeps the
    // button disabled. No records answer is set because the load stops at the failed state. The
    // empty body offers no "detail", hence the status text.
    void aFailedFirstLoadShowsZerosAndNoDraw()
    {
        startCannedCurrent();
        m_server->answer("GET /api/lottery", 502, "");
        LotteryState st;
        run(st.loadNow());
        QVERIFY(!st.loading());
        QCOMPARE(st.err(), QStringLiteral("请求失败(502)"));
        QCOMPARE(st.pointsText(), QStringLiteral("0"));
        QCOMPARE(st.leftLine(), QStringLiteral("今日可抽 0/0"));
        QCOMPARE(st.drawTitle(), QStringLiteral("抽一次（0 积分）"));
        QVERIFY(!st.drawEnabled());
        QVERIFY(st.prizeRows().isEmpty());
        QVERIFY(st.recordRows().isEmpty());
    }

    void drawAgainstTheService()
    {
        startSignedInCurrent();
        m_service->setPoints(m_service->demoUserId(), 100);
        LotteryState st;
        run(st.loadNow());
        // Taken after the load and compared at the end, to show that a draw changes the service's
        // balance without touching the store's user.
        const qint64 meBefore = store().me()->points;
        // Drops the requests of the first load, so the list below holds just the draw and the
        // reload that follows it.
        m_service->clearRequestLog();
        run(st.drawNow());
        QCOMPARE(serviceTargets(), (QStringList{"POST /api/lottery/draw", "GET /api/lottery", "GET /api/lottery/records"}));
        QCOMPARE(toast(), QStringLiteral("抽奖完成"));
        QVERIFY(!st.busy());
        QVERIFY(st.hasLast());
        QVERIFY(st.lastName().startsWith(QStringLiteral("抽到：")));
        // The prefix 抽到： is three characters long, so a size above 3 proves that a prize name
        // follows. The name itself is up to the service and cannot be fixed here.
        QVERIFY(st.lastName().size() > 3);
        // The balance is read from demo() after the draw rather than calculated, as it depends on
        // the outcome. One draw out of five leaves 4.
        QCOMPARE(st.lastLine(), QStringLiteral("积分余额 %1 · 今日还剩 4 次").arg(demo().points));
        QCOMPARE(st.recordRows().size(), 1);
        // The lottery leaves the store's user alone.
        QCOMPARE(store().me()->points, meBefore);
    }

    // Each row trips one limit only: 19 points with no draws made, then 500 points with five draws
    // made.
    void refusedDrawsKeepTheLastOne_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("drawsToday");
        QTest::addColumn<QString>("err");
        QTest::newRow("too few points") << 19 << 0 << QStringLiteral("积分不足");
        QTest::newRow("daily cap") << 500 << 5 << QStringLiteral("今日抽奖次数已用完");
    }
    void refusedDrawsKeepTheLastOne()
    {
        QFETCH(int, points);
        QFETCH(int, drawsToday);
        QFETCH(QString, err);
        startSignedInCurrent();
        m_service->setPoints(m_service->demoUserId(), 100);
        LotteryState st;
        run(st.loadNow());
        // This draw has to succeed, since the refused one needs an earlier result to preserve.
        run(st.drawNow());
        const QJsonObject last = st.last();
        QVERIFY(!last.isEmpty());
        // The successful draw left a toast; without this the check for no toast after the refusal
        // would fail.
        clearToast();

        // Changed behind the page's back: its state still allows a draw, so the request is sent
        // and the refusal comes from the service.
        demo().points = points;
        demo().lotteryDraws = drawsToday;
        m_service->clearRequestLog();
        run(st.drawNow());
        QCOMPARE(st.err(), err);
        QVERIFY(!store().toast());
        QCOMPARE(st.last(), last);
        QVERIFY(!st.busy());
        // No reload after a refusal.
        QCOMPARE(serviceTargets(), QStringList{"POST /api/lottery/draw"});

        // The error line stays across a later load and clears when a draw starts.
        run(st.loadNow());
        QCOMPARE(st.err(), err);
        // Lifts both limits, so the next draw passes whichever row is running.
        demo().points = 100;
        demo().lotteryDraws = 0;
        run(st.drawNow());
        QCOMPARE(st.err(), QString());
    }

    void aGuaranteeHitIsMarked()
    {
        startSignedInCurrent();
        m_service->setPoints(m_service->demoUserId(), 100);
        // Nine draws behind make the next one the tenth, which hits the guarantee; the reload then
        // shows the counter back at 0/10.
        demo().lotteryTotal = 9;
        LotteryState st;
        run(st.loadNow());
        run(st.drawNow());
        QVERIFY(st.lastPity());
        QCOMPARE(st.lastName(), QStringLiteral("抽到：星光气泡"));
        // The odds shown are the prize's own 2.0%, not 100.0%, even though the guarantee brought
        // it.
        QCOMPARE(st.lastOdds(), QStringLiteral("2.0%"));
        QCOMPARE(st.recordRows().first().toMap().value("pity").toBool(), true);
        QCOMPARE(st.pityLine(), QStringLiteral("保底 0/10"));
    }

    // The answers are raw bytes, so that rows can hold fields of the wrong type or leave them out.
    void drawAnswerShapes_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("odds");
        QTest::addColumn<bool>("pity");
        QTest::newRow("whole") << QByteArray(R"({"prize":{"name":"玫瑰","odds":0.125},"pity":true,"points":60,"left":1})")
                               << "抽到：玫瑰" << "12.5%" << true;
        QTest::newRow("odds as text") << QByteArray(R"({"prize":{"name":"咖啡","odds":"0.3"},"points":1})")
                                      << "抽到：咖啡" << "30.0%" << false;
        // A missing prize shows a dash and zero odds, and the text "1" counts as true for pity.
        QTest::newRow("no prize") << QByteArray(R"({"points":1,"pity":"1"})") << "抽到：—" << "0.0%" << true;
        QTest::newRow("prize not an object") << QByteArray(R"({"prize":"玫瑰","points":1})") << "抽到：—" << "0.0%"
                                             << false;
        // A name that is present but empty stays empty and gets no dash; odds that are not a
        // number fall back to zero.
        QTest::newRow("odds unreadable") << QByteArray(R"({"prize":{"name":"","odds":"很高"},"points":1})") << "抽到："
                                         << "0.0%" << false;
    }
    void drawAnswerShapes()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, name);
        QFETCH(QString, odds);
        QFETCH(bool, pity);
        startCannedCurrent();
        m_server->answer("GET /api/lottery", lotteryAnswer(100, 3));
        m_server->answer("GET /api/lottery/records", recordsAnswer("玫瑰"));
        m_server->answer("POST /api/lottery/draw", 200, answer);
        LotteryState st;
        run(st.loadNow());
        run(st.drawNow());
        QCOMPARE(st.lastName(), name);
        QCOMPARE(st.lastOdds(), odds);
        QCOMPARE(st.lastPity(), pity);
    }

    void oneDrawAtATime()
    {
        startCannedCurrent();
        m_server->answer("GET /api/lottery", lotteryAnswer(100, 3));
        m_server->answer("GET /api/lottery/records", recordsAnswer("玫瑰"));
        // There is no "left" in this answer, which is why the last line further down reads 0 draws
        // left while the header still has 3.
        m_server->answer("POST /api/lottery/draw", QJsonObject{{"prize", QJsonObject{{"name", "玫瑰"}}}, {"points", 80}});
        LotteryState st;
        run(st.loadNow());
        // Held only after the first load, which would otherwise wait for its own answer. It now
        // stops the reload after the draw, keeping the draw unfinished while the checks run.
        m_server->hold("GET /api/lottery");
        st.draw();
        // The first load made one request and the reload makes the second, so a count of 2 means
        // the draw has been answered and the reload is waiting.
        QTRY_COMPARE(cannedCount("GET /api/lottery"), 2);
        // Still busy during the reload: the header keeps the old state, the card the new draw.
        QVERIFY(st.busy());
        QCOMPARE(st.drawTitle(), QStringLiteral("抽奖中…"));
        // Busy, not disabled (the button keeps the focus): the draw below is refused.
        QVERIFY(st.drawEnabled());
        QCOMPARE(st.lastLine(), QStringLiteral("积分余额 80 · 今日还剩 0 次"));
        QCOMPARE(st.pointsText(), QStringLiteral("100"));
        // Called while the first draw is still busy; the single POST counted at the end shows it
        // sent nothing.
        st.draw();
        m_server->release();
        QTRY_VERIFY(!st.busy());
        QCOMPARE(cannedCount("POST /api/lottery/draw"), 1);
    }

    void noDrawWithoutDrawsLeft()
    {
        startCannedCurrent();
        // With 5000 points the cost is no obstacle, so only the zero draws left can disable the
        // button.
        m_server->answer("GET /api/lottery", lotteryAnswer(5000, 0));
        m_server->answer("GET /api/lottery/records", QJsonObject{});
        LotteryState st;
        run(st.loadNow());
        QVERIFY(!st.drawEnabled());
    }

    void closingTheLotteryWhileADrawIsHeld()
    {
        startCannedCurrent();
        m_server->answer("GET /api/lottery", lotteryAnswer(100, 3));
        m_server->answer("GET /api/lottery/records", recordsAnswer("玫瑰"));
        m_server->answer("POST /api/lottery/draw", QJsonObject{{"prize", QJsonObject{{"name", "玫瑰"}}}});
        // On the heap, so that the state can be destroyed in the middle of the test.
        auto st = std::make_unique<LotteryState>();
        run(st->loadNow());
        m_server->hold("POST /api/lottery/draw");
        st->draw();
        // Waits until the server has the request; destroying the state sooner might leave no held
        // answer to test.
        QTRY_COMPARE(cannedCount("POST /api/lottery/draw"), 1);
        // Has to come before the release, so that the answer arrives for an object already gone. A
        // reply handler that still used it would touch freed memory.
        st.reset();
        m_server->release();
        settle();
        // Nothing signals that something did not happen, so the test allows time for a late toast
        // or reload to appear.
        QTest::qWait(50);
        settle();
        // Nothing of a page that is gone: no toast, no reload.
        QVERIFY(!store().toast());
        QCOMPARE(cannedCount("GET /api/lottery"), 1);
    }
};

QTEST_MAIN(TestLottery)
#include "tst_lottery.moc"

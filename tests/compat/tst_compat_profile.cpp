// The own compatibility profile's load against canned answers: which of its
// two requests go out, what a failure of each keeps, and the page as drawn
// for a profile, for none and against the stand-in.
#include "CompatQml.h"
#include "JsonFixture.h"
#include "StoreTestCase.h"

#include <CompatProfileState.h>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {
// Both strings have the "METHOD path" form that RouteServer uses for answers, holds and its log,
// so one constant serves all three.
const QString profileTarget = QStringLiteral("GET /api/me/bazi");
const QString matchesTarget = QStringLiteral("GET /api/me/bazi/matches");

QStringList nicknames(const CompatProfileState &st)
{
    QStringList out;
    for (const QJsonObject &m : st.matches())
        out.append(m.value(QStringLiteral("nickname")).toString());
    return out;
}
} // namespace

// init() runs before every slot and every data row, so each starts with a new server: no answers,
// holds or logged requests carry over.
class TestCompatProfile : public StoreTestCase
{
    Q_OBJECT

    void answerMatches(const QStringList &names)
    {
        QJsonArray items;
        for (const QString &n : names)
            items.append(QJsonObject{{"nickname", n}});
        // A stray value among the objects is dropped.
        items.append(3);
        m_server->answer(matchesTarget, QJsonObject{{"items", items}});
    }

private slots:
    void initTestCase() { keepSettingsApart(); }
    void init()
    {
        startCanned();
        // Neither CompatProfileState nor CompatQml is handed a store in these tests, so the rig's
        // store has to be the current one before either is built.
        AppState::setCurrent(m_rig->store.get());
    }
    void cleanup()
    {
        // The current pointer is cleared first because stopAll() destroys the store it points to.
        AppState::setCurrent(nullptr);
        stopAll();
    }

    // Which key says there is a profile, and whether the matches are asked for.
    void profileFlag_data()
    {
        // The two flags are separate columns because a profile can exist with nothing to draw: the
        // last two rows expect true for the first and false for the second.
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("hasProfile");
        QTest::addColumn<bool>("showProfile");
        QTest::newRow("has_profile") << obj(R"({"has_profile": true, "detail": {"day_master_wx": "火"}})") << true << true;
        QTest::newRow("has_bazi when has_profile is missing")
            << obj(R"({"has_bazi": true, "detail": {"day_master_wx": "火"}})") << true << true;
        // An explicit false is final; the older-looking key counts only when has_profile is
        // absent, as in the row before.
        QTest::newRow("has_profile wins over has_bazi")
            << obj(R"({"has_profile": false, "has_bazi": true, "detail": {"day_master_wx": "火"}})") << false << false;
        QTest::newRow("neither") << obj(R"({"detail": {"day_master_wx": "火"}})") << false << false;
        QTest::newRow("profile without detail") << obj(R"({"has_profile": true})") << true << false;
        // The string "1" counts as true here, and an empty detail object is treated like a missing
        // one.
        QTest::newRow("profile with an empty detail") << obj(R"({"has_profile": "1", "detail": {}})") << true << false;
    }
    void profileFlag()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, hasProfile);
        m_server->answer(profileTarget, answer);
        // The matches are answered in every row, even those without a profile, so a request sent
        // by mistake would show up in both the log and the list.
        answerMatches({"小林"});
        CompatProfileState st;
        // A state that has not been asked to load yet already reports loading, so a page can show
        // its spinner from the start.
        QVERIFY(st.loading());
        QCoro::waitFor(st.load());
        QVERIFY(!st.loading());
        QCOMPARE(st.err(), QString());
        QCOMPARE(st.hasProfile(), hasProfile);
        QTEST(st.showProfile(), "showProfile");
        // The matches are asked for exactly when the service says there is a profile.
        const QStringList expected = hasProfile ? QStringList{profileTarget, matchesTarget} : QStringList{profileTarget};
        QCOMPARE(m_server->targets(), expected);
        QCOMPARE(nicknames(st), hasProfile ? QStringList{"小林"} : QStringList());
    }

    void analysisAndEnergy()
    {
        // The shares are taken of the sum: 3 of 3 + 1 gives 75% for the first row. Five rows are
        // expected though only two elements are sent.
        m_server->answer(profileTarget, obj(R"({"has_profile": true, "detail": {"day_master_wx": "水", "has_hour": true,
                                                "wuxing": {"木": 3, "火": 1}}})"));
        answerMatches({});
        CompatProfileState st;
        QCoro::waitFor(st.load());
        QCOMPARE(st.dominantLine(), QStringLiteral("主导特质：灵活型"));
        QCOMPARE(st.complementLine(), QStringLiteral("互补特质：果断型"));
        QCOMPARE(st.completenessLine(), QStringLiteral("档案完成度：出生日期与时间均已填写"));
        QVERIFY(st.showEnergy());
        QCOMPARE(st.energyRowsQml().size(), 5);
        QCOMPARE(st.energyRowsQml().first().toMap().value("percent").toString(), QStringLiteral("75%"));

        // An empty day_master_wx gives the balanced and "to be generated" texts, a missing
        // has_hour reads as no time filled in, and without wuxing there is no energy to show.
        m_server->answer(profileTarget, obj(R"({"has_profile": true, "detail": {"day_master_wx": ""}})"));
        QCoro::waitFor(st.load());
        QCOMPARE(st.dominantLine(), QStringLiteral("主导特质：平衡型"));
        QCOMPARE(st.complementLine(), QStringLiteral("互补特质：待生成"));
        QCOMPARE(st.completenessLine(), QStringLiteral("档案完成度：已填出生日期（时间未填）"));
        QVERIFY(!st.showEnergy());
    }

    // A failed matches request keeps the earlier list beside the new profile;
    // a failed profile request keeps everything.
    void failuresKeepWhatWasThere()
    {
        m_server->answer(profileTarget, obj(R"({"has_profile": true, "detail": {"day_master_wx": "火"}})"));
        answerMatches({"小林", "阿青"});
        CompatProfileState st;
        QCoro::waitFor(st.load());
        QCOMPARE(nicknames(st), (QStringList{"小林", "阿青"}));

        // The element changes from 火 to 金 so that the dominant line proves the new profile was
        // taken over although the matches request after it failed.
        m_server->answer(profileTarget, obj(R"({"has_profile": true, "detail": {"day_master_wx": "金"}})"));
        m_server->answer(matchesTarget, 500, R"({"detail": "推荐暂不可用"})");
        QCoro::waitFor(st.load());
        QCOMPARE(st.err(), QStringLiteral("推荐暂不可用"));
        QCOMPARE(st.dominantLine(), QStringLiteral("主导特质：果断型"));
        QCOMPARE(nicknames(st), (QStringList{"小林", "阿青"}));

        // With an empty body there is no detail to quote, so the message is built from the status
        // code instead.
        m_server->answer(profileTarget, 503, QByteArray());
        QCoro::waitFor(st.load());
        QCOMPARE(st.err(), QStringLiteral("请求失败(503)"));
        QCOMPARE(st.dominantLine(), QStringLiteral("主导特质：果断型"));
        QVERIFY(st.hasProfile());
        QCOMPARE(nicknames(st), (QStringList{"小林", "阿青"}));

        // A later load that finds no profile empties the list; no error stays.
        m_server->answer(profileTarget, QJsonObject());
        // The matches route still answers 500 at this point, so the empty error also shows that
        // the matches were not asked for.
        QCoro::waitFor(st.load());
        QCOMPARE(st.err(), QString());
        QVERIFY(!st.hasProfile());
        QVERIFY(st.matches().isEmpty());
    }

    // Every load starts over as loading, with the old error gone.
    void loadShowsTheSpinnerAgain()
    {
        m_server->answer(profileTarget, 500, R"({"detail": "x"})");
        CompatProfileState st;
        QCoro::waitFor(st.load());
        QCOMPARE(st.err(), QStringLiteral("x"));
        m_server->answer(profileTarget, QJsonObject());
        m_server->hold(profileTarget);
        // The coroutine runs on the spot up to its first wait, so the state can be checked right
        // after the call, while the answer is held.
        auto task = st.load();
        QVERIFY(st.loading());
        QCOMPARE(st.err(), QString());
        m_server->release();
        QCoro::waitFor(std::move(task));
        QVERIFY(!st.loading());
    }

    // The page closed while its load waits: the late answer touches nothing.
    void closedWhileLoading()
    {
        m_server->answer(profileTarget, obj(R"({"has_profile": true, "detail": {"day_master_wx": "火"}})"));
        answerMatches({"小林"});
        m_server->hold(profileTarget);
        // The state lives on the heap so that it can be destroyed while the task, kept apart from
        // it, is still waiting.
        auto st = std::make_unique<CompatProfileState>();
        auto task = st->load();
        // The request must have reached the server before the state goes; otherwise the test would
        // not cover an answer that arrives late.
        QTRY_COMPARE(m_server->targets(), QStringList{profileTarget});
        st.reset();
        m_server->release();
        QCoro::waitFor(std::move(task));
        // The held answer says there is a profile, which would normally lead to the matches
        // request. Its absence shows that the load stopped once the state was gone.
        QCOMPARE(m_server->targets(), QStringList{profileTarget});
    }

    // The page as drawn: the cards of a profile with its match cards.
    void pageWithAProfile()
    {
        m_server->answer(profileTarget, obj(R"({"has_profile": true, "detail": {"day_master_wx": "火",
                                                "wuxing": {"木": 3, "火": 1}}})"));
        // The second match lacks score, age and element, so its card has to cope with missing
        // keys.
        m_server->answer(matchesTarget, obj(R"({"items": [
            {"nickname": "小林", "score": 88, "age": 27, "city": "杭州", "top_wx": "木", "wx_good": true},
            {"nickname": "阿青", "city": "苏州"}]})"));
        CompatQml qml;
        QVERIFY(qml.load(QStringLiteral("CompatProfileView {}")));
        QTRY_VERIFY(qml.item("compatAnalysisCard"));
        QVERIFY(qml.item("compatEnergyCard"));
        QVERIFY(!qml.item("compatNoProfileCard"));
        QVERIFY(!qml.item("compatEditButton"));
        QVERIFY(!qml.item("compatError"));
        QCOMPARE(qml.text("compatDominant"), QStringLiteral("主导特质：热情型"));
        QCOMPARE(qml.all("energyRow").size(), 5);
        QList<QQuickItem *> fills = qml.all("energyFill");
        QList<QQuickItem *> tracks = qml.all("energyTrack");
        // Layout settles after loading. Without this wait both widths could still be zero, and the
        // ratio below would hold without proving anything.
        QTRY_VERIFY(tracks.first()->width() > 100);
        // 木 has 3 of a total of 4, so its bar takes three quarters of the track. The row at index
        // 2 has no value and stays empty.
        QCOMPARE(fills[0]->width(), tracks[0]->width() * 0.75);
        QCOMPARE(fills[2]->width(), 0.0);
        QCOMPARE(qml.all("matchCard").size(), 2);
        QCOMPARE(qml.all("matchName").first()->property("text").toString(), QStringLiteral("小林"));
        // The parts are age, city and the trait for 木. The other match has only a city, so its
        // line must come out without separators.
        QCOMPARE(qml.all("matchMeta").first()->property("text").toString(), QStringLiteral("27 岁 · 杭州 · 生长型"));
        QCOMPARE(qml.all("matchMeta").last()->property("text").toString(), QStringLiteral("苏州"));
        // The closing line's colour follows wx_good: the first match has it set, the second leaves
        // it out and gets the other colour.
        QCOMPARE(qml.all("matchClosing").first()->property("color").value<QColor>(), QColor(0xA9694A));
        QCOMPARE(qml.all("matchClosing").last()->property("color").value<QColor>(), QColor(0x8C8378));
        QVERIFY(!qml.item("compatNoMatches"));
    }

    // Without a profile: the card that points to the editor, whose button
    // opens "编辑资料" over the page; closing it reads the profile again.
    void pageWithoutAProfileOpensTheEditor()
    {
        m_server->answer(profileTarget, obj(R"({"has_profile": false})"));
        // Unknown targets get 404, so the account request is given an empty success to keep it
        // from failing while the editor is open.
        m_server->answer(QStringLiteral("GET /api/me"), QJsonObject());
        CompatQml qml;
        QVERIFY(qml.load(QStringLiteral("CompatProfileView {}")));
        QTRY_VERIFY(qml.item("compatNoProfileCard"));
        QVERIFY(!qml.item("compatAnalysisCard"));
        QVERIFY(!qml.item("compatEnergyCard"));
        QVERIFY(!qml.item("compatNoMatches"));
        QCOMPARE(m_server->targets().count(profileTarget), 1);
        // The second round shows that the editor can be opened again after it has been closed.
        for (int round = 0; round < 2; ++round) {
            qml.click("compatEditButton");
            QTRY_VERIFY(qml.item("ProfileEditPage"));
            QVERIFY(qml.item("CompatProfileView"));
            // The close button is looked up inside the editor, so a control of the same name
            // elsewhere in the window cannot be hit.
            qml.click(CompatQml::in(qml.item("ProfileEditPage"), "subPageClose"));
            QTRY_VERIFY(!qml.item("ProfileEditPage"));
            // One load came from opening the page and one follows each closing, so the count is 2
            // after the first round and 3 after the second.
            QTRY_COMPARE(m_server->targets().count(profileTarget), round + 2);
            // The next round clicks this button, so it has to be back after the reload.
            QTRY_VERIFY(qml.item("compatEditButton"));
        }
        QVERIFY(!m_server->targets().contains(matchesTarget));
    }

    void pageWithAFailure()
    {
        m_server->answer(profileTarget, 500, R"({"detail": "档案暂不可用"})");
        CompatQml qml;
        QVERIFY(qml.load(QStringLiteral("CompatProfileView {}")));
        QTRY_VERIFY(qml.item("compatError"));
        QCOMPARE(qml.text("compatError"), QStringLiteral("档案暂不可用"));
        // No profile was ever loaded, so the error stands beside the no-profile card rather than
        // replacing it.
        QVERIFY(qml.item("compatNoProfileCard"));
    }
};

// The test class is declared in this .cpp, so the moc output has to be included after it for its
// slots to be found.
QTEST_MAIN(TestCompatProfile)
#include "tst_compat_profile.moc"

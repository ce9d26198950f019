// The me page: the texts it draws from the store and the membership, its view
// task's three steps, and sign-out from its alert, also with the service out
// of reach, after which nothing of that account shows to the next one.
#include "JsonFixture.h"
#include "MeQml.h"
#include "StoreTestCase.h"

#include <KitText.h>
#include <QTcpServer>
#include <MeViewState.h>
#include <MemberInfo.h>
#include <MemberReportService.h>
#include <ServiceStore.h>

namespace {
// Checks the page's texts at two levels: the static functions of MeViewState on hand-built values,
// and the loaded MeView on a store signed in to a local test service. The page tests prepare the
// service's data first, then sign in, then call openPage, because the page draws what the store
// has learnt by then. viewTaskSteps instead runs the view object alone against canned answers,
// where it can choose each failure. The store set as current and the shared MemberReportService
// outlive a single test, so init and cleanup put them back around every one.
Profile user(qint64 age, const QString &city, const QString &nickname = QStringLiteral("小满"))
{
    Profile p;
    p.age = age;
    p.city = city;
    p.nickname = nickname;
    return p;
}

// Lets the system pick a free port, then closes the listener again. Nothing listens there
// afterwards, so a request fails at the connection instead of getting an error answer.
QString deadHost()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    // Read before close(), because a server that is not listening reports port 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}
} // namespace

// The window is a member and not a local, so that cleanup can destroy it in a fixed order even
// when a failed check leaves the test early.
class TestMePage : public StoreTestCase
{
    Q_OBJECT

    std::unique_ptr<MeQml> m_qml;

    // The page over the rig's store, once it shows the user.
    void openPage()
    {
        // Set before the window is built, so that the page finds this store from its first binding
        // on.
        AppState::setCurrent(m_rig->store.get());
        // The pattern matches any text, so every warning from here on, such as a failed QML
        // binding, fails the test. Qt Test drops the setting after each test function, which is
        // why it is made again for each page.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_qml = std::make_unique<MeQml>();
        QVERIFY(m_qml->load(QStringLiteral("MeView { anchors.fill: parent }")));
        QTRY_VERIFY(m_qml->item("meProfileCard"));
    }

    // The marker for a missing row differs from an empty subtitle. rowEditProfile is expected to
    // have an empty one, and that check would otherwise also pass with the row gone.
    QString rowDesc(const char *row) const
    {
        QQuickItem *r = m_qml->item(row);
        return r ? r->property("subtitle").toString() : QStringLiteral("<no row>");
    }

private slots:
    void initTestCase() { keepSettingsApart(); }
    // The service is shared by the whole process, so without this a membership loaded by one test
    // would be there at the start of the next.
    void init() { MemberReportService::shared().reset(); }
    void cleanup()
    {
        // The order matters: the window goes while its store is still current, then the current
        // store is unset, and only then is the rig behind it stopped.
        m_qml.reset();
        AppState::setCurrent(nullptr);
        stopAll();
        MemberReportService::shared().reset();
    }

    // The line joins up to three parts in the order age, profile hint, city. Age 0 and an empty
    // city are left out with their separator, and the hint appears only without a compatibility
    // profile. So age 0, an empty city and a profile give an empty line.
    void metaLine_data()
    {
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<bool>("hasCompat");
        QTest::addColumn<QString>("line");
        QTest::newRow("no compatibility profile") << user(25, "杭州") << false << "25 岁 · 资料待完善 · 杭州";
        QTest::newRow("with one") << user(25, "杭州") << true << "25 岁 · 杭州";
        QTest::newRow("nothing to say") << user(0, "") << true << "";
        QTest::newRow("age unknown") << user(0, "苏州") << false << "资料待完善 · 苏州";
    }
    void metaLine()
    {
        QFETCH(Profile, profile);
        QFETCH(bool, hasCompat);
        QTEST(KitText::metaLine(MeViewState::metaItems(profile, hasCompat)), "line");
    }

    void textRules()
    {
        QCOMPARE(MeViewState::displayName(user(25, "杭州", "")), QStringLiteral("未设置昵称"));
        // Only an empty nickname counts as unset. Three spaces come back as they are, so the text
        // is not trimmed.
        QCOMPARE(MeViewState::displayName(user(25, "杭州", "   ")), QStringLiteral("   "));
        Profile p = user(25, "杭州");
        // user() sets no bio, so this profile shows the prompt until one is assigned below.
        QCOMPARE(MeViewState::bioText(p), QStringLiteral("还没写介绍，补一句会更容易被搭话。"));
        p.bio = QStringLiteral("慢热");
        QCOMPARE(MeViewState::bioText(p), QStringLiteral("慢热"));
        // The range comes from a default-built MatchPrefs, so changing those defaults breaks this
        // line.
        QCOMPARE(MeViewState::prefsDesc(MatchPrefs()), QStringLiteral("22-38 岁"));
        QCOMPARE(MeViewState::compatDesc(false), QStringLiteral("待完善生日"));
        QCOMPARE(MeViewState::compatDesc(true), QStringLiteral("查看能量特质与契合分析"));
        QCOMPARE(MeViewState::compatStat(false), QStringLiteral("待完善"));
        QCOMPARE(MeViewState::compatStat(true), QStringLiteral("已完成"));
        PrivacyPrefs privacy;
        QCOMPARE(MeViewState::privacyDesc(privacy), QStringLiteral("显示活跃"));
        privacy.hideActive = true;
        QCOMPARE(MeViewState::privacyDesc(privacy), QStringLiteral("隐藏活跃"));
        // No user at all and a user who is not verified read the same.
        QCOMPARE(MeViewState::avatarVerifyDesc(std::nullopt), QStringLiteral("提升可信度"));
        QCOMPARE(MeViewState::avatarVerifyDesc(p), QStringLiteral("提升可信度"));
        p.verified = true;
        QCOMPARE(MeViewState::avatarVerifyDesc(p), QStringLiteral("真实头像已认证"));
        QCOMPARE(MeViewState::checkinText(p), QStringLiteral("去签到"));
        p.checkedInToday = true;
        QCOMPARE(MeViewState::checkinText(p), QStringLiteral("今日已签到"));
        QCOMPARE(MeViewState::memberLine(MemberInfo()), QStringLiteral("解锁完整 6 维契合度报告与相处建议"));
        // The line names the plan only; the 3 remaining days do not appear in it.
        QCOMPARE(MeViewState::memberLine(MemberInfo(true, "monthly", "", "", 3)), QStringLiteral("已开通 · 月度会员"));
    }

    // The demo account as the page draws it, with a non-member's bar. Its
    // birth data decide the three places that tell of the compatibility
    // profile; sign-in learnt that before the page shows.
    void pageShowsTheUser_data()
    {
        QTest::addColumn<bool>("birthData");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("compatStat");
        QTest::addColumn<QString>("compatDesc");
        QTest::newRow("with a compatibility profile")
            << true << "27 岁 · 杭州" << "已完成" << "查看能量特质与契合分析";
        QTest::newRow("without one") << false << "27 岁 · 资料待完善 · 杭州" << "待完善" << "待完善生日";
    }

    void pageShowsTheUser()
    {
        QFETCH(bool, birthData);
        QFETCH(QString, meta);
        QFETCH(QString, compatStat);
        QFETCH(QString, compatDesc);
        startService();
        m_service->setPoints(m_service->demoUserId(), 12345);
        if (!birthData) {
            // Points at the service's own record, so the edits change what it serves. They must
            // come before the login below, which is when the store learns whether there is birth
            // data.
            ServiceUser *demo = m_service->store().user(m_service->demoUserId());
            QVERIFY(demo);
            demo->birthDate.clear();
            demo->birthTime.clear();
            demo->birthCity.clear();
        }
        m_rig = std::make_unique<StoreRig>(m_service->baseUrl());
        run(m_rig->store->login(VornService::demoPhone(), VornService::demoCode(), QString()));
        openPage();
        QCOMPARE(m_qml->text("meName"), QStringLiteral("小满"));
        QCOMPARE(m_qml->text("meMeta"), meta);
        QCOMPARE(m_qml->text("meBio"), QStringLiteral("喜欢西湖边散步，周末爱做饭。"));
        // Five digits show that the number is drawn without a grouping separator.
        QCOMPARE(m_qml->item("statPoints")->property("value").toString(), QStringLiteral("12345"));
        QCOMPARE(m_qml->item("statStreak")->property("value").toString(), QStringLiteral("1"));
        QCOMPARE(m_qml->item("statCompat")->property("value").toString(), compatStat);
        QCOMPARE(m_qml->text("meCheckinState"), QStringLiteral("去签到"));
        QCOMPARE(rowDesc("rowCompat"), compatDesc);
        QCOMPARE(rowDesc("rowPrefs"), QStringLiteral("22-38 岁"));
        QCOMPARE(rowDesc("rowPrivacy"), QStringLiteral("显示活跃"));
        QCOMPARE(rowDesc("rowRealname"), QStringLiteral("身份证实名，审核后生效"));
        QCOMPARE(rowDesc("rowAvatarVerify"), QStringLiteral("提升可信度"));
        // An empty string here means the row exists and has no subtitle; a missing row would give
        // "<no row>".
        QCOMPARE(rowDesc("rowEditProfile"), QString());
        QVERIFY(!m_qml->item("meSeal"));

        // The membership arrives by a request of its own. A default MemberInfo already yields the
        // non-member's line, so the checks below prove something only once the answer is in.
        QTRY_VERIFY(MemberReportService::shared().loaded());
        QCOMPARE(m_qml->item("memberPill")->property("text").toString(), QStringLiteral("未开通"));
        QCOMPARE(m_qml->text("memberButton"), QStringLiteral("去开通"));
        QCOMPARE(m_qml->text("memberLine"), QStringLiteral("解锁完整 6 维契合度报告与相处建议"));
        QVERIFY(!m_qml->item("memberRemain"));
    }

    void memberBarOfAMember()
    {
        startService();
        m_service->setMembership(m_service->demoUserId(), 12, QStringLiteral("monthly"));
        m_rig = std::make_unique<StoreRig>(m_service->baseUrl());
        run(m_rig->store->login(VornService::demoPhone(), VornService::demoCode(), QString()));
        openPage();
        // Only this check waits. Once the line has changed the membership has arrived, and the
        // others can compare at once.
        QTRY_COMPARE(m_qml->text("memberLine"), QStringLiteral("已开通 · 月度会员"));
        QCOMPARE(m_qml->item("memberPill")->property("text").toString(), QStringLiteral("已开通"));
        QCOMPARE(m_qml->text("memberButton"), QStringLiteral("会员详情"));
        const MemberInfo m = MemberReportService::shared().member();
        // The date is taken from the loaded membership, so the expected text holds on whatever day
        // the test runs. The 12 days are the ones given to setMembership.
        QCOMPARE(m_qml->text("memberRemain"),
                 QStringLiteral("有效期至 %1 · 剩余 12 天").arg(isoDay(m.expireAt)));
    }

    // Each step runs whatever the one before gave; with the user loaded the
    // first step sends nothing.
    void viewTaskSteps()
    {
        startCanned();
        // Needed before the MeViewState below is made, since no page is opened here to set the
        // current store.
        AppState::setCurrent(m_rig->store.get());
        // The first two steps fail with different server errors and the third succeeds. All three
        // targets must still be requested, in this order, leaving a member without a user.
        m_server->answer(QStringLiteral("GET /api/me"), 500, QByteArray());
        m_server->answer(QStringLiteral("GET /api/likes"), 502, QByteArray());
        m_server->answer(QStringLiteral("GET /api/membership/me"), obj(R"({"is_member": true})"));
        MeViewState view;
        run(view.appearNow());
        QCOMPARE(m_server->targets(),
                 (QStringList{"GET /api/me", "GET /api/likes", "GET /api/membership/me"}));
        QVERIFY(!view.hasUser());
        QVERIFY(view.isMember());

        // Lets the membership request finish, so that its end cannot fall into the second half of
        // the test.
        QTRY_VERIFY(!MemberReportService::shared().loading());
        m_server->clear();
        m_server->answer(QStringLiteral("GET /api/me"), obj(R"({"user": {"id": 5, "nickname": "阿青"}})"));
        run(m_rig->store->loadMe());
        // Drops the GET /api/me that loadMe itself just sent. Otherwise it would stand in the list
        // below, which has to show that the view task no longer asks for the user.
        m_server->clear();
        run(view.appearNow());
        QCOMPARE(m_server->targets(), (QStringList{"GET /api/likes", "GET /api/membership/me"}));
        QCOMPARE(view.displayName(), QStringLiteral("阿青"));
    }

    void logoutCancelSendsNothing()
    {
        startSignedIn();
        openPage();
        // The second round shows that the alert can be opened again after it was cancelled.
        for (int round = 0; round < 2; ++round) {
            m_qml->click("rowLogout");
            QTRY_VERIFY(m_qml->item("logoutAlertButton_取消"));
            QCOMPARE(m_qml->text("alertTitle"), QStringLiteral("退出当前账号？"));
            m_service->clearRequestLog();
            m_qml->click("logoutAlertButton_取消");
            // The alert has to be gone before the next round clicks the row again.
            QTRY_VERIFY(!m_qml->item("logoutAlertButton_取消"));
        }
        // There is no event to wait for when nothing should happen, so a stray request gets 50 ms
        // to reach the service's log.
        QTest::qWait(50);
        QVERIFY(!serviceTargets().contains(QStringLiteral("POST /api/auth/logout")));
        QCOMPARE(m_rig->store->boot(), AppState::Boot::Ready);
    }

    // "退出" with the service out of reach still signs out and forgets the
    // saved session; the next account sees nothing of this one.
    void logoutOfflineForgetsTheAccount()
    {
        startService();
        m_service->setMembership(m_service->demoUserId(), 12, QStringLiteral("monthly"));
        m_rig = std::make_unique<StoreRig>(m_service->baseUrl());
        AppState &store = *m_rig->store;
        run(store.login(VornService::demoPhone(), VornService::demoCode(), QString()));
        // Everything compared after the second login is first filled here and checked to be so;
        // the empty lists at the end would prove nothing had they been empty all along.
        run(store.loadNotices());
        run(store.loadLikes());
        run(store.loadMatches());
        // Hiding activity is the opposite of the default, so a setting left over from this account
        // would be visible later.
        run(store.savePrivacy(QJsonObject{{QStringLiteral("hide_active"), true}}));
        QVERIFY(store.privacy().hideActive);
        QVERIFY(!store.notices().isEmpty());
        QVERIFY(!store.likes().isEmpty());
        QVERIFY(!store.likesMutual().isEmpty());
        QVERIFY(!store.threads().isEmpty());
        openPage();
        QTRY_COMPARE(m_qml->text("memberLine"), QStringLiteral("已开通 · 月度会员"));
        QCOMPARE(rowDesc("rowPrivacy"), QStringLiteral("隐藏活跃"));

        // Switched only after the page and the membership have loaded, so that the sign-out is
        // what meets the dead port. The service itself keeps running and is used again below.
        API::setHost(deadHost());
        m_qml->click("rowLogout");
        QTRY_VERIFY(m_qml->item("logoutAlertButton_退出"));
        m_qml->click("logoutAlertButton_退出");
        QTRY_COMPARE(store.boot(), AppState::Boot::LoggedOut);
        QVERIFY(!m_qml->item("logoutAlertButton_取消"));
        // The store is signed out before the saved session has necessarily been written. Reading
        // the keychain earlier could still find the old cookies.
        QVERIFY(!store.api()->sessionSaving() || QTest::qWaitFor([&] { return !store.api()->sessionSaving(); }));
        {
            // A second API over the same keychain does what a restart would: it restores what was
            // saved. An empty cookie header means that no session was left.
            API again(m_rig->keychain);
            run(again.restoreCookies());
            QCOMPARE(again.cookieHeaderValue(), QString());
        }

        // The same store and the same open page continue with the next account, so anything still
        // held in memory would show up in the checks below.
        API::setHost(m_service->baseUrl());
        const auto code = run(store.sendCode(QStringLiteral("13812345678")));
        // Checked before the dereference in the login call, since sendCode may give no code.
        QVERIFY(code);
        run(store.login(QStringLiteral("13812345678"), *code, QString()));
        QCOMPARE(store.boot(), AppState::Boot::Ready);
        // The new account has no nickname yet, which is why the page shows the placeholder name in
        // the last check.
        QCOMPARE(store.me()->nickname, QString());
        QVERIFY(store.notices().isEmpty());
        QVERIFY(store.threads().isEmpty());
        QVERIFY(store.likes().isEmpty());
        QVERIFY(store.likesMutual().isEmpty());
        QVERIFY(store.likesOut().isEmpty());
        QVERIFY(store.matches().isEmpty());
        QVERIFY(!store.privacy().hideActive);
        QVERIFY(!store.hasCompatProfile());
        // Equal to a default-built value, so neither the plan nor the expiry date of the first
        // account's membership remains.
        QCOMPARE(MemberReportService::shared().member(), MemberInfo());
        // Read from the window opened under the first account: its bindings must have followed the
        // change, not just the store.
        QCOMPARE(m_qml->text("memberLine"), QStringLiteral("解锁完整 6 维契合度报告与相处建议"));
        QCOMPARE(rowDesc("rowPrivacy"), QStringLiteral("显示活跃"));
        QCOMPARE(m_qml->text("meName"), QStringLiteral("未设置昵称"));
    }
};

// The page needs a window, so this test runs with a GUI application.
QTEST_MAIN(TestMePage)
#include "tst_me_page.moc"

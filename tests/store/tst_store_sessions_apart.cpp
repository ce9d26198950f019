// One account's data never reaches the next, late and overlapping answers
// never undo newer ones, and an answer that cannot be read never blanks what
// is shown: the store through the real client against the stand-in service,
// whose route holds play slow answers in any order.
#include "StoreTestCase.h"

#include <QTest>

namespace {

const QString kPhoneB = QStringLiteral("13800000077");

QList<qint64> personIds(const QList<DiscoverCard> &cards)
{
    QList<qint64> out;
    for (const DiscoverCard &c : cards)
        out.append(c.user.id);
    return out;
}

}

class TestStoreSessionsApart : public StoreTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { keepSettingsApart(); }
    void init() { startSignedIn(); }
    void cleanup() { stopAll(); }

    // Sign-out is local at once; the service is told later, with the old
    // session's cookie, and neither that answer nor the answers of A's loads
    // still on their way show anything of A to B, who signs in meanwhile.
    void signOutIsLocalFirstAndNothingOfAReachesB()
    {
        AppState &s = *m_rig->store;
        run(s.loadMatches());
        run(s.loadDiscover());
        run(s.loadLikes());
        QVERIFY(!s.matches().isEmpty());
        QVERIFY(!s.likes().isEmpty());
        QVERIFY(s.likesLeft() > 0);
        const QString cookieA = m_rig->api->cookieHeaderValue();
        QVERIFY(!cookieA.isEmpty());

        // A's loads, answered only after B has signed in.
        for (const QString &path : {QStringLiteral("/api/me/bazi/matches"), QStringLiteral("/api/discover"),
                                    QStringLiteral("/api/likes")})
            m_service->holdRoute("GET", path, 1);
        QCoro::Task<> lateMatches = s.loadMatches();
        QCoro::Task<> lateDeck = s.loadDiscover();
        QCoro::Task<> lateLikes = s.loadLikes();
        QTRY_COMPARE(m_service->heldCount("GET", QStringLiteral("/api/likes")), 1);
        QTRY_COMPARE(m_service->heldCount("GET", QStringLiteral("/api/discover")), 1);
        QTRY_COMPARE(m_service->heldCount("GET", QStringLiteral("/api/me/bazi/matches")), 1);

        // The service takes its time with the sign-out.
        m_service->holdRoute("POST", QStringLiteral("/api/auth/logout"), 1);
        QCoro::Task<> signOut = s.logout();
        QCOMPARE(s.boot(), AppState::Boot::LoggedOut);
        QVERIFY(s.matches().isEmpty());
        QVERIFY(s.likes().isEmpty());
        QCOMPARE(s.likesLeft(), 0);
        QVERIFY(m_rig->api->cookieHeaderValue().isEmpty());
        QTRY_COMPARE(m_service->heldCount("POST", QStringLiteral("/api/auth/logout")), 1);
        const LoggedRequest told = m_service->requestLog().last();
        QCOMPARE(targetOf(told), QStringLiteral("POST /api/auth/logout"));
        QCOMPARE(QString::fromUtf8(told.header("Cookie")), cookieA);

        // A click on the meet tab while the service has not answered: no cookie goes.
        m_service->clearRequestLog();
        run(s.loadMatches());
        QCOMPARE(serviceTargets(), QStringList{QStringLiteral("GET /api/me/bazi/matches")});
        QVERIFY(!m_service->requestLog().first().hasHeader("Cookie"));
        QCOMPARE(s.boot(), AppState::Boot::LoggedOut);

        // B signs in and loads the meet tab.
        const auto code = run(s.sendCode(kPhoneB));
        QVERIFY(code);
        run(s.login(kPhoneB, *code, QString()));
        QCOMPARE(s.boot(), AppState::Boot::Ready);
        QCOMPARE(s.me()->id, m_service->userIdForPhone(kPhoneB));
        run(s.loadMatches());
        run(s.loadDiscover());
        run(s.loadLikes());
        const QList<MatchItem> matchesB = s.matches();
        const QList<qint64> deckB = personIds(s.discover());
        const qint64 quotaB = s.likesLeft();
        const bool compatB = s.hasCompatProfile();
        QVERIFY(s.likes().isEmpty());
        QCOMPARE(compatB, false);
        const QString cookieB = m_rig->api->cookieHeaderValue();
        QVERIFY(!cookieB.isEmpty() && cookieB != cookieA);

        // Now A's answers and the sign-out's answer arrive.
        m_service->releaseRoute("GET", QStringLiteral("/api/me/bazi/matches"));
        m_service->releaseRoute("GET", QStringLiteral("/api/discover"));
        m_service->releaseRoute("GET", QStringLiteral("/api/likes"));
        m_service->releaseRoute("POST", QStringLiteral("/api/auth/logout"));
        run(std::move(lateMatches));
        run(std::move(lateDeck));
        run(std::move(lateLikes));
        run(std::move(signOut));

        QCOMPARE(s.boot(), AppState::Boot::Ready);
        QCOMPARE(s.me()->id, m_service->userIdForPhone(kPhoneB));
        QCOMPARE(s.matches(), matchesB);
        QCOMPARE(personIds(s.discover()), deckB);
        QCOMPARE(s.likesLeft(), quotaB);
        QCOMPARE(s.hasCompatProfile(), compatB);
        QVERIFY(s.likes().isEmpty());
        QVERIFY(s.likesMutual().isEmpty());
        // B's session outlived A's sign-out.
        QCOMPARE(m_rig->api->cookieHeaderValue(), cookieB);
        m_service->clearRequestLog();
        run(s.loadMe());
        QCOMPARE(s.me()->id, m_service->userIdForPhone(kPhoneB));
        QCOMPARE(s.boot(), AppState::Boot::Ready);
    }

    // Slow answers of the session that ended hold no connection: the
    // sign-out reaches the service at once, and the next account signs in
    // while those answers are still held.
    void signOutFreesTheLine()
    {
        AppState &s = *m_rig->store;
        // The stand-in keeps a held answer's connection open for as long as
        // the test runs: only the client can free the line.
        m_service->setIdleLimit(10 * 60 * 1000);
        // More of A's loads than the client opens connections to one host.
        const QStringList paths{QStringLiteral("/api/me/bazi/matches"), QStringLiteral("/api/discover"),
                                QStringLiteral("/api/likes"), QStringLiteral("/api/notices"),
                                QStringLiteral("/api/daily/today"), QStringLiteral("/api/checkin"),
                                QStringLiteral("/api/skins"), QStringLiteral("/api/me")};
        for (const QString &path : paths)
            m_service->holdRoute("GET", path, 1);
        std::vector<QCoro::Task<>> late;
        late.push_back(s.loadMatches());
        late.push_back(s.loadDiscover());
        late.push_back(s.loadLikes());
        late.push_back(s.loadNotices());
        late.push_back(s.loadToday());
        late.push_back(s.loadCheckin());
        late.push_back(s.loadSkinApplied());
        late.push_back(s.loadMe());
        const auto heldNow = [&] {
            int held = 0;
            for (const QString &path : paths)
                held += m_service->heldCount("GET", path);
            return held;
        };
        // Every connection is taken by a held answer.
        QTRY_COMPARE_WITH_TIMEOUT(heldNow(), 6, 30000);

        m_service->clearRequestLog();
        QCoro::Task<> signOut = s.logout();
        QCOMPARE(s.boot(), AppState::Boot::LoggedOut);
        QTRY_VERIFY_WITH_TIMEOUT(serviceTargets().contains(QStringLiteral("POST /api/auth/logout")), 30000);
        run(std::move(signOut));
        // A's answers are still held: the line was freed, not waited for.
        QVERIFY(heldNow() > 0);
        // The holds of A's loads that never left end here, so B's own loads are answered.
        for (const QString &path : paths) {
            if (m_service->heldCount("GET", path) == 0)
                m_service->releaseRoute("GET", path);
        }

        const auto code = run(s.sendCode(kPhoneB));
        QVERIFY(code);
        run(s.login(kPhoneB, *code, QString()));
        QCOMPARE(s.boot(), AppState::Boot::Ready);
        QCOMPARE(s.me()->id, m_service->userIdForPhone(kPhoneB));
        QVERIFY(heldNow() > 0);
        // A's loads ended with the session and showed nothing.
        for (QCoro::Task<> &task : late)
            run(std::move(task));
        QCOMPARE(s.me()->id, m_service->userIdForPhone(kPhoneB));
        for (const QString &path : paths)
            m_service->releaseRoute("GET", path);
    }

    // Two loads of the same list: the older answer, arriving last, is dropped.
    void olderLoadAnsweringLastIsDropped()
    {
        AppState &s = *m_rig->store;
        run(s.loadDiscover());
        run(s.loadLikes());
        QVERIFY(!s.discover().isEmpty());
        const qsizetype before = s.likes().size();

        m_service->holdRoute("GET", QStringLiteral("/api/likes"), 1);
        QCoro::Task<> older = s.loadLikes();
        QTRY_COMPARE(m_service->heldCount("GET", QStringLiteral("/api/likes")), 1);
        // Someone new likes the user; the newer load sees it.
        qint64 admirer = 0;
        const QList<qint64> known = personIds(s.likes()) + personIds(s.likesMutual()) + personIds(s.likesOut());
        for (const qint64 id : personIds(s.discover())) {
            if (!known.contains(id))
                admirer = id;
        }
        QVERIFY(admirer > 0);
        m_service->makeLike(int(admirer), m_service->demoUserId());
        run(s.loadLikes());
        QCOMPARE(s.likes().size(), before + 1);

        m_service->releaseRoute("GET", QStringLiteral("/api/likes"));
        run(std::move(older));
        QCOMPARE(s.likes().size(), before + 1);
    }

    // The list's refresh when each round takes longer than its period: every
    // answer is outrun by the next round started, and must still land.
    void slowRefreshRoundsStillLand()
    {
        AppState &s = *m_rig->store;
        run(s.refreshThreads());
        QVERIFY(!s.threads().isEmpty());
        const ChatThread thread = s.threads().first();
        const qint64 unreadBefore = s.unread();

        m_service->holdRoute("GET", QStringLiteral("/api/chats"));
        m_service->sendMessageAs(int(thread.user.id), int(thread.id), QStringLiteral("第一轮之前"));
        QCoro::Task<> first = s.refreshThreads();
        QTRY_COMPARE(m_service->heldCount("GET", QStringLiteral("/api/chats")), 1);
        m_service->sendMessageAs(int(thread.user.id), int(thread.id), QStringLiteral("第二轮之前"));
        QCoro::Task<> second = s.refreshThreads();
        QTRY_COMPARE(m_service->heldCount("GET", QStringLiteral("/api/chats")), 2);

        // The first round answers while the second is still out.
        QVERIFY(m_service->releaseOldest("GET", QStringLiteral("/api/chats")));
        run(std::move(first));
        QCOMPARE(s.threads().first().preview, QStringLiteral("第一轮之前"));
        QCOMPARE(s.unread(), unreadBefore + 2);   // the counts are asked after the list

        QVERIFY(m_service->releaseOldest("GET", QStringLiteral("/api/chats")));
        run(std::move(second));
        QCOMPARE(s.threads().first().preview, QStringLiteral("第二轮之前"));

        // An older round answering after a newer one was shown changes nothing.
        m_service->releaseRoute("GET", QStringLiteral("/api/chats"));   // nothing is held now
        m_service->holdRoute("GET", QStringLiteral("/api/chats"), 1);
        m_service->sendMessageAs(int(thread.user.id), int(thread.id), QStringLiteral("第三轮之前"));
        QCoro::Task<> third = s.refreshThreads();
        QTRY_COMPARE(m_service->heldCount("GET", QStringLiteral("/api/chats")), 1);
        m_service->sendMessageAs(int(thread.user.id), int(thread.id), QStringLiteral("第四轮之前"));
        run(s.refreshThreads());
        QCOMPARE(s.threads().first().preview, QStringLiteral("第四轮之前"));
        m_service->releaseRoute("GET", QStringLiteral("/api/chats"));
        run(std::move(third));
        QCOMPARE(s.threads().first().preview, QStringLiteral("第四轮之前"));
    }

    // A 2xx whose body is not a JSON object: the load fails with the client's
    // text, and the lists keep what they show.
    void unreadableLoadKeepsWhatIsShown_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("garbage") << QByteArray("\x01\x02garbage") << QByteArray("application/json");
        QTest::newRow("truncated") << QByteArray("{\"threads\":[{\"id\":1,\"user\":{\"nick") << QByteArray("application/json");
        QTest::newRow("invalid UTF-8") << QByteArray("{\"threads\":\"\xff\xfe\"}") << QByteArray("application/json");
        QTest::newRow("html") << QByteArray("<html><body>维护中</body></html>") << QByteArray("text/html");
        QTest::newRow("null") << QByteArray("null") << QByteArray("application/json");
    }

    void unreadableLoadKeepsWhatIsShown()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        AppState &s = *m_rig->store;
        run(s.refreshThreads());
        run(s.loadFeed());
        run(s.loadNotices());
        const auto threads = s.threads();
        const auto posts = s.posts();
        const auto notices = s.notices();
        QVERIFY(!threads.isEmpty() && !posts.isEmpty() && !notices.isEmpty());

        for (const QString &path : {QStringLiteral("/api/chats"), QStringLiteral("/api/daily"),
                                    QStringLiteral("/api/notices"), QStringLiteral("/api/chats/") + QString::number(threads.first().id)})
            m_service->garbleRoute("GET", path, 200, body, contentType);
        run(s.refreshThreads());
        QCOMPARE(s.threads(), threads);
        run(s.loadFeed());
        QCOMPARE(s.posts(), posts);
        QCOMPARE(s.toastText(), QStringLiteral("响应异常"));
        run(s.loadNotices());
        QCOMPARE(s.notices(), notices);
        const AppState::ThreadLoad open = run(s.threadMessages(threads.first().id, s.me()->id));
        QVERIFY(!open.ok);
        QCOMPARE(s.boot(), AppState::Boot::Ready);
    }

    // The service ended the session: the app signs out as "退出" does and
    // says why. A 401 to signing in itself stays a plain failure.
    void sessionEndedByServiceSignsOut()
    {
        AppState &s = *m_rig->store;
        run(s.loadMatches());
        QVERIFY(!s.matches().isEmpty());
        m_service->failRoute("GET", QStringLiteral("/api/chats"), 401, QStringLiteral("登录已失效，请重新登录"), 1);
        run(s.refreshThreads());
        QCOMPARE(s.boot(), AppState::Boot::LoggedOut);
        QCOMPARE(s.toastText(), QStringLiteral("登录已失效，请重新登录"));
        QVERIFY(s.matches().isEmpty());
        QVERIFY(!s.me());
        QVERIFY(m_rig->api->cookieHeaderValue().isEmpty());

        m_rig->clock.advance(std::chrono::seconds(3));
        m_service->failRoute("POST", QStringLiteral("/api/auth/login"), 401, QStringLiteral("验证码错误"), 1);
        run(s.login(VornService::demoPhone(), VornService::demoCode(), QString()));
        QCOMPARE(s.toastText(), QStringLiteral("验证码错误"));
        QCOMPARE(s.boot(), AppState::Boot::LoggedOut);
        run(s.login(VornService::demoPhone(), VornService::demoCode(), QString()));
        QCOMPARE(s.boot(), AppState::Boot::Ready);
    }

    // A 401 to a request sent before a sign-out and a new sign-in ends nothing.
    void lateRefusalOfAnEndedSessionChangesNothing()
    {
        AppState &s = *m_rig->store;
        m_service->holdRoute("GET", QStringLiteral("/api/notices"), 1);
        m_service->failRoute("GET", QStringLiteral("/api/notices"), 401, QStringLiteral("请先登录"), 1);
        QCoro::Task<> late = s.loadNotices();
        QTRY_COMPARE(m_service->heldCount("GET", QStringLiteral("/api/notices")), 1);
        run(s.logout());
        run(s.login(VornService::demoPhone(), VornService::demoCode(), QString()));
        m_rig->clock.advance(std::chrono::seconds(3));
        m_service->releaseRoute("GET", QStringLiteral("/api/notices"));
        run(std::move(late));
        QCOMPARE(s.boot(), AppState::Boot::Ready);
        QVERIFY(!s.toast());
    }

    // The me tab reads whether the compatibility profile is complete; sign-out
    // forgets it, and signing in again learns it before the shell shows.
    void signInLearnsCompatProfileBeforeReady()
    {
        AppState &s = *m_rig->store;
        QVERIFY(s.hasCompatProfile());
        run(s.logout());
        QVERIFY(!s.hasCompatProfile());
        bool knownWhenReady = false;
        connect(&s, &AppState::bootChanged, this, [&] {
            if (s.boot() == AppState::Boot::Ready)
                knownWhenReady = s.hasCompatProfile();
        });
        run(s.login(VornService::demoPhone(), VornService::demoCode(), QString()));
        QVERIFY(knownWhenReady);
    }
};

QTEST_MAIN(TestStoreSessionsApart)
#include "tst_store_sessions_apart.moc"

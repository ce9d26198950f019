// What the user sees after each operation and in which order the store's
// fields change: the toasts and their texts, failures that change nothing,
// and the sign-in and sign-out sequences. Served by canned answers so each
// route can fail on its own.
#include "JsonFixture.h"
#include "StoreTestCase.h"

#include <QTest>

namespace {

QByteArray j(const char *text)
{
    return QByteArray(text);
}

const QString meTarget = QStringLiteral("GET /api/me");
const QString deckTarget = QStringLiteral("GET /api/discover?limit=20");
const QString likesTarget = QStringLiteral("GET /api/likes");
const QString feedTarget = QStringLiteral("GET /api/daily?limit=30");
const QString todayTarget = QStringLiteral("GET /api/daily/today");
const QString noticesTarget = QStringLiteral("GET /api/notices");
const QString readTarget = QStringLiteral("POST /api/notices/read");

// Every published field an operation of the deck, likes, feed or notices may
// touch, as one comparable value.
struct Snapshot
{
    QList<DiscoverCard> discover, likes, likesMutual, likesOut;
    qint64 likesLeft = 0;
    std::optional<MatchPeek> matchPeek;
    QList<Post> posts;
    std::optional<TodayTheme> today;
    QList<Notice> notices;
    qint64 noticeUnread = 0;
    std::optional<Profile> me;

    explicit Snapshot(const AppState &s)
        : discover(s.discover()), likes(s.likes()), likesMutual(s.likesMutual()), likesOut(s.likesOut())
        , likesLeft(s.likesLeft()), matchPeek(s.matchPeek()), posts(s.posts()), today(s.today())
        , notices(s.notices()), noticeUnread(s.noticeUnread()), me(s.me())
    {
    }
};

}

class TestStoreOutcomes : public StoreTestCase
{
    Q_OBJECT

    // Records each field change by name, and each toast as "toast=<text>".
    void recordChanges(AppState &s)
    {
        QStringList *log = &m_changes;
        const auto note = [log](const char *name) { return [log, name] { log->append(QString::fromLatin1(name)); }; };
        connect(&s, &AppState::bootChanged, this, note("boot"));
        connect(&s, &AppState::busyChanged, this, note("busy"));
        connect(&s, &AppState::meChanged, this, note("me"));
        connect(&s, &AppState::todayChanged, this, note("today"));
        connect(&s, &AppState::postsChanged, this, note("posts"));
        connect(&s, &AppState::discoverChanged, this, note("discover"));
        connect(&s, &AppState::likesLeftChanged, this, note("likesLeft"));
        connect(&s, &AppState::threadsChanged, this, note("threads"));
        connect(&s, &AppState::unreadChanged, this, note("unread"));
        connect(&s, &AppState::noticeUnreadChanged, this, note("noticeUnread"));
        connect(&s, &AppState::noticesChanged, this, note("notices"));
        connect(&s, &AppState::likesChanged, this, note("likes"));
        connect(&s, &AppState::prefsChanged, this, note("prefs"));
        connect(&s, &AppState::onboardingChanged, this, note("onboarding"));
        connect(&s, &AppState::matchPeekChanged, this, note("matchPeek"));
        connect(&s, &AppState::likesMutualChanged, this, note("likesMutual"));
        connect(&s, &AppState::likesOutChanged, this, note("likesOut"));
        connect(&s, &AppState::remainingNewChanged, this, note("remainingNew"));
        connect(&s, &AppState::newLimitChanged, this, note("newLimit"));
        connect(&s, &AppState::hasCompatProfileChanged, this, note("hasCompatProfile"));
        connect(&s, &AppState::matchesChanged, this, note("matches"));
        connect(&s, &AppState::checkinDaysChanged, this, note("checkinDays"));
        connect(&s, &AppState::todayPointsChanged, this, note("todayPoints"));
        connect(&s, &AppState::skinBubbleChanged, this, note("skinBubble"));
        connect(&s, &AppState::skinFontChanged, this, note("skinFont"));
        connect(&s, &AppState::skinBoardChanged, this, note("skinBoard"));
        connect(&s, &AppState::toastChanged, this, [log, &s] {
            if (s.toast())
                log->append(QStringLiteral("toast=") + *s.toast());
        });
    }

    // The deck, the likes lists, the feed, today's theme and the notices filled.
    void seedLists()
    {
        AppState &s = *m_rig->store;
        m_server->answer(deckTarget, 200, j(R"({"cards":[{"user":{"id":1}},{"user":{"id":2}}],"likes_left":5})"));
        m_server->answer(likesTarget, 200,
                         j(R"({"incoming":[{"id":3},{"id":4}],"mutual":[{"id":5}],"outgoing":[{"id":6}]})"));
        m_server->answer(feedTarget, 200, j(R"({"posts":[{"id":12,"likes":2}]})"));
        m_server->answer(todayTarget, 200, j(R"({"title":"雨天"})"));
        m_server->answer(noticesTarget, 200, j(R"({"notices":[{"id":7,"read":false},{"id":8,"read":true}]})"));
        run(s.loadDiscover());
        run(s.loadLikes());
        run(s.loadFeed());
        run(s.loadToday());
        run(s.loadNotices());
        QCOMPARE(s.discover().size(), 2);
        QCOMPARE(s.likes().size(), 2);
        QCOMPARE(s.posts().size(), 1);
        QCOMPARE(s.notices().size(), 2);
        // Toasts of earlier steps run out, so each test sees only its own.
        m_rig->clock.advance(std::chrono::seconds(3));
        QVERIFY(!s.toast());
        m_server->clear();
    }

    QStringList m_changes;

private Q_SLOTS:
    void initTestCase() { keepSettingsApart(); }

    void init()
    {
        m_changes.clear();
        startCanned();
    }

    void cleanup() { stopAll(); }

    void sendCodeAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QVariant>("result");   // invalid: none
        QTest::newRow("with a code") << 200 << j(R"({"demo_code":"482913"})") << "验证码已发送（演示码 482913）"
                                     << QVariant(QStringLiteral("482913"));
        QTest::newRow("no code key") << 200 << j(R"({"ok":true})") << "验证码已发送" << QVariant();
        QTest::newRow("empty code") << 200 << j(R"({"demo_code":""})") << "验证码已发送" << QVariant();
        QTest::newRow("code is null") << 200 << j(R"({"demo_code":null})") << "验证码已发送" << QVariant();
        QTest::newRow("refused") << 429 << j(R"({"detail":"发送太频繁，请稍后再试"})") << "发送太频繁，请稍后再试"
                                 << QVariant();
    }

    void sendCodeAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, toast);
        QFETCH(QVariant, result);
        AppState &s = *m_rig->store;
        m_server->answer(QStringLiteral("POST /api/auth/send_code"), status, answer);
        const auto code = run(s.sendCode(QStringLiteral(" 138 0000 ")));
        QCOMPARE(code.has_value(), result.isValid());
        if (code)
            QCOMPARE(*code, result.toString());
        QCOMPARE(s.toast(), std::optional<QString>(toast));
        QCOMPARE(m_server->seen().first().json(), obj(R"({"phone":" 138 0000 "})"));
        QCOMPARE(s.boot(), AppState::Boot::Unknown);
        QCOMPARE(s.busy(), false);
    }

    // The sign-in is accepted but the user cannot be loaded: its message shows,
    // the boot state stays and nothing of the follow-up loads is asked for.
    void loginUserLoadFails_data()
    {
        QTest::addColumn<bool>("bootedBefore");
        QTest::addColumn<int>("meStatus");
        QTest::addColumn<QByteArray>("meAnswer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("fresh store, refused") << false << 401 << j(R"({"detail":"请先登录"})") << "请先登录";
        QTest::newRow("after a failed start-up, refused") << true << 401 << j(R"({"detail":"请先登录"})") << "请先登录";
        QTest::newRow("fresh store, gateway page") << false << 502 << j("<html>bad gateway</html>") << "请求失败(502)";
    }

    void loginUserLoadFails()
    {
        QFETCH(bool, bootedBefore);
        QFETCH(int, meStatus);
        QFETCH(QByteArray, meAnswer);
        QFETCH(QString, toast);
        AppState &s = *m_rig->store;
        m_server->answer(meTarget, meStatus, meAnswer);
        if (bootedBefore) {
            run(s.bootstrap());
            QCOMPARE(s.boot(), AppState::Boot::LoggedOut);
        }
        const AppState::Boot bootBefore = s.boot();
        m_server->answer(QStringLiteral("POST /api/auth/login"), 200, j(R"({"ok":true})"));
        m_server->clear();
        recordChanges(s);

        run(s.login(QStringLiteral("13800000000"), QStringLiteral("123456"), QString()));
        QCOMPARE(m_server->targets(), (QStringList{QStringLiteral("POST /api/auth/login"), meTarget}));
        QCOMPARE(s.boot(), bootBefore);
        QCOMPARE(s.busy(), false);
        QVERIFY(!s.me());
        QCOMPARE(s.toast(), std::optional<QString>(toast));
        QCOMPARE(m_changes, (QStringList{QStringLiteral("busy"), QStringLiteral("toast=") + toast, QStringLiteral("busy")}));
    }

    // Signing out empties the listed fields in a fixed order with the boot
    // state last, whatever the service says to the sign-out itself.
    void logoutOrder_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("accepted") << 200;
        QTest::newRow("refused") << 500;
    }

    void logoutOrder()
    {
        QFETCH(int, status);
        AppState &s = *m_rig->store;
        m_server->answer(meTarget, 200, j(R"({"user":{"id":9,"nickname":"阿木"}})"));
        m_server->answer(QStringLiteral("GET /api/chats"), 200, j(R"({"threads":[{"id":1}]})"));
        m_server->answer(QStringLiteral("GET /api/unread"), 200, j(R"({"total":3,"notices":1})"));
        run(s.bootstrap());
        seedLists();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(s.boot(), AppState::Boot::Ready);
        QCOMPARE(s.unread(), 3);
        QCOMPARE(s.noticeUnread(), 1);
        m_server->answer(QStringLiteral("POST /api/auth/logout"), status, j(R"({"detail":"坏了"})"));
        recordChanges(s);

        run(s.logout());
        QCOMPARE(m_server->targets(), QStringList{QStringLiteral("POST /api/auth/logout")});
        QCOMPARE(m_server->seen().first().body, QByteArray("{}"));
        // The listed fields, then the rest of the account's, the boot state last.
        QCOMPARE(m_changes, (QStringList{"me", "today", "posts", "discover", "threads", "likes", "notices", "unread",
                                         "noticeUnread", "prefs", "likesMutual", "likesOut", "likesLeft", "boot"}));
        QCOMPARE(s.boot(), AppState::Boot::LoggedOut);
        QVERIFY(!s.toast());
        QVERIFY(s.likesMutual().isEmpty());
        QCOMPARE(s.likesLeft(), 0);
    }

    // A failed request of these operations shows the service's text and leaves
    // every field as it was.
    void failureShowsTextAndChangesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("target");
        for (const auto &[op, target] : QList<QPair<QString, QString>>{
                 {"loadDiscover", deckTarget},
                 {"likeUser", "POST /api/discover/1/like"},
                 {"passUser", "POST /api/discover/1/pass"},
                 {"loadLikes", likesTarget},
                 {"likeBack", "POST /api/discover/3/like"},
                 {"passLiker", "POST /api/discover/3/pass"},
                 {"loadFeed", feedTarget},
                 {"loadToday", todayTarget},
                 {"toggleLike", "POST /api/daily/12/like"},
                 {"loadNotices", noticesTarget},
                 {"markNoticeRead", readTarget},
                 {"markAllNoticesRead", readTarget},
                 {"loadMe", meTarget},
             })
            QTest::newRow(qPrintable(op)) << op << target;
    }

    void failureShowsTextAndChangesNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, target);
        AppState &s = *m_rig->store;
        m_server->answer(meTarget, 200, j(R"({"user":{"id":9,"nickname":"阿木"}})"));
        run(s.loadMe());
        seedLists();
        if (QTest::currentTestFailed())
            return;
        const Snapshot before(s);
        m_server->answer(target, 403, j(R"({"detail":"服务暂时拒绝"})"));
        Post post;
        post.id = 12;

        if (operation == QLatin1String("loadDiscover"))
            run(s.loadDiscover());
        else if (operation == QLatin1String("likeUser"))
            run(s.likeUser(1, QStringLiteral("一")));
        else if (operation == QLatin1String("passUser"))
            run(s.passUser(1));
        else if (operation == QLatin1String("loadLikes"))
            run(s.loadLikes());
        else if (operation == QLatin1String("likeBack"))
            run(s.likeBack(3));
        else if (operation == QLatin1String("passLiker"))
            run(s.passLiker(3));
        else if (operation == QLatin1String("loadFeed"))
            run(s.loadFeed());
        else if (operation == QLatin1String("loadToday"))
            run(s.loadToday());
        else if (operation == QLatin1String("toggleLike"))
            run(s.toggleLike(post));
        else if (operation == QLatin1String("loadNotices"))
            run(s.loadNotices());
        else if (operation == QLatin1String("markNoticeRead"))
            run(s.markNoticeRead(7));
        else if (operation == QLatin1String("markAllNoticesRead"))
            run(s.markAllNoticesRead());
        else if (operation == QLatin1String("loadMe"))
            run(s.loadMe());
        else
            QFAIL("unknown operation");

        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("服务暂时拒绝")));
        QCOMPARE(m_server->targets(), QStringList{target});   // nothing reloads after a failure
        const Snapshot after(s);
        QCOMPARE(after.discover, before.discover);
        QCOMPARE(after.likesLeft, before.likesLeft);
        QCOMPARE(after.matchPeek, before.matchPeek);
        QCOMPARE(after.likes, before.likes);
        QCOMPARE(after.likesMutual, before.likesMutual);
        QCOMPARE(after.likesOut, before.likesOut);
        QCOMPARE(after.posts, before.posts);
        QCOMPARE(after.today.has_value(), before.today.has_value());
        QCOMPARE(after.notices, before.notices);
        QCOMPARE(after.noticeUnread, before.noticeUnread);
        QCOMPARE(after.me.has_value(), before.me.has_value());
        QCOMPARE(after.me->nickname, before.me->nickname);
    }

    // Each recorded list's loads: none yet, a failure with the service's text,
    // a success; once loaded, a failure (here unreadable) leaves it loaded, and
    // sign-out forgets it.
    void loadRecords_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("target");
        QTest::newRow("notices") << int(AppState::List::Notices) << noticesTarget;
        QTest::newRow("likes") << int(AppState::List::Likes) << likesTarget;
        QTest::newRow("feed") << int(AppState::List::Feed) << feedTarget;
        QTest::newRow("threads") << int(AppState::List::Threads) << QStringLiteral("GET /api/chats");
    }
    void loadRecords()
    {
        QFETCH(int, list);
        QFETCH(QString, target);
        AppState &s = *m_rig->store;
        const auto kind = AppState::List(list);
        const auto load = [&] {
            switch (kind) {
            case AppState::List::Notices: run(s.loadNotices()); break;
            case AppState::List::Likes: run(s.loadLikes()); break;
            case AppState::List::Feed: run(s.loadFeed()); break;
            default: run(s.loadThreads()); break;
            }
        };
        m_server->answer(QStringLiteral("GET /api/unread"), 200, j("{}"));
        QVERIFY(s.loadRecord(kind) == LoadRecord());
        QVERIFY(s.loadRecord(kind).loading());
        m_server->answer(target, 403, j(R"({"detail":"服务暂时拒绝"})"));
        load();
        QVERIFY(s.loadRecord(kind) == (LoadRecord{false, QStringLiteral("服务暂时拒绝")}));
        QVERIFY(s.loadRecord(kind).firstLoadFailed());
        m_server->answer(target, 200, j("{}"));
        load();
        QVERIFY(s.loadRecord(kind) == (LoadRecord{true, QString()}));
        m_server->answer(target, 200, j("<html>"));
        load();
        QVERIFY(s.loadRecord(kind) == (LoadRecord{true, QStringLiteral("响应异常")}));
        QVERIFY(!s.loadRecord(kind).loading() && !s.loadRecord(kind).firstLoadFailed());
        m_server->answer(QStringLiteral("POST /api/auth/logout"), 200, j("{}"));
        run(s.logout());
        QVERIFY(s.loadRecord(kind) == LoadRecord());
    }

    // Answering someone who liked the user: the card leaves the incoming list
    // only, the toast tells whether it became mutual, and nothing is reloaded.
    void likeBackToast_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("mutual") << j(R"({"mutual":true,"session_id":44})") << "互相喜欢，可以开始聊天了";
        QTest::newRow("not mutual") << j(R"({"mutual":false})") << "已回应";
        QTest::newRow("no mutual key") << j("{}") << "已回应";
    }

    void likeBackToast()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, toast);
        AppState &s = *m_rig->store;
        seedLists();
        if (QTest::currentTestFailed())
            return;
        const Snapshot before(s);
        m_server->answer(QStringLiteral("POST /api/discover/3/like"), 200, answer);
        run(s.likeBack(3));
        QCOMPARE(m_server->targets(), QStringList{QStringLiteral("POST /api/discover/3/like")});
        QCOMPARE(m_server->seen().first().body, QByteArray("{}"));
        QCOMPARE(s.toast(), std::optional<QString>(toast));
        QCOMPARE(s.likes().size(), 1);
        QCOMPARE(s.likes().first().user.id, 4);
        QCOMPARE(s.likesMutual(), before.likesMutual);
        QCOMPARE(s.likesOut(), before.likesOut);
        QCOMPARE(s.likesLeft(), before.likesLeft);
        QCOMPARE(s.discover(), before.discover);
        QVERIFY(!s.matchPeek());
    }

    // Finishing onboarding: the chosen preferences, the toast and the finished
    // state come before the user reload and the deck reload, in that order.
    void finishOnboardingOrder()
    {
        AppState &s = *m_rig->store;
        m_server->answer(meTarget, 200, j(R"({"user":{"id":9,"onboarding":"prefs"}})"));
        run(s.bootstrap());
        QCOMPARE(s.onboarding(), QStringLiteral("prefs"));
        m_server->clear();
        m_server->answer(QStringLiteral("PUT /api/me/prefs"), 200, j("{}"));
        m_server->answer(meTarget, 200, j(R"({"user":{"id":9,"nickname":"阿木","onboarding":"prefs","age_min":24}})"));
        m_server->answer(deckTarget, 200, j(R"({"cards":[{"user":{"id":1}}],"likes_left":3})"));
        recordChanges(s);
        connect(m_server.get(), &RouteServer::received, this, [this](const QString &t) { m_changes.append(t); });

        QVERIFY(run(s.finishOnboarding(25, 30, true, false)));
        QCOMPARE(m_changes, (QStringList{"PUT /api/me/prefs", "prefs", "toast=已保存遇见筛选", "onboarding", meTarget,
                                         "me", "prefs", deckTarget, "discover", "likesLeft"}));
        // The reload of the user does not take the onboarding state back.
        QCOMPARE(s.onboarding(), QStringLiteral("done"));
        QCOMPARE(s.prefs().ageMin, 24);
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("已保存遇见筛选")));
    }

    // The order in which an operation's requests go out and its fields change;
    // screens that watch one field may rely on the ones before it being set.
    // answers: "TARGET => json" for each route the operation asks.
    void changeOrder_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("likeUser, mutual")
            << "likeUser"
            << QStringList{R"(POST /api/discover/1/like => {"mutual":true,"session_id":44})",
                           R"(GET /api/likes => {"incoming":[{"id":3}],"mutual":[{"id":1}],"outgoing":[{"id":6}]})"}
            << QStringList{"POST /api/discover/1/like", "discover", "likesLeft", "matchPeek", "GET /api/likes", "likes",
                           "likesMutual", "likesOut"};
        QTest::newRow("likeUser, one-sided")
            << "likeUser" << QStringList{R"(POST /api/discover/1/like => {"mutual":false,"session_id":44})"}
            << QStringList{"POST /api/discover/1/like", "discover", "likesLeft"};
        QTest::newRow("saveSocial")
            << "saveSocial" << QStringList{R"(PUT /api/me/social => {"user":{"id":9,"nickname":"新","onboarding":"destiny"}})"}
            << QStringList{"PUT /api/me/social", "me", "onboarding"};
        QTest::newRow("refreshThreads")
            << "refreshThreads"
            << QStringList{R"(GET /api/chats => {"threads":[{"id":4}],"remaining_new":2,"new_limit":5})",
                           R"(GET /api/unread => {"total":6,"notices":1})"}
            << QStringList{"GET /api/chats", "threads", "remainingNew", "newLimit", "GET /api/unread", "unread",
                           "noticeUnread"};
        QTest::newRow("loadNotices")
            << "loadNotices" << QStringList{R"(GET /api/notices => {"notices":[{"id":7,"read":false}]})"}
            << QStringList{"GET /api/notices", "notices", "noticeUnread"};
        QTest::newRow("loadMatches")
            << "loadMatches" << QStringList{R"(GET /api/me/bazi/matches => {"has_bazi":true,"items":[{"id":2,"user":{"id":2}}]})"}
            << QStringList{"GET /api/me/bazi/matches", "hasCompatProfile", "matches"};
        QTest::newRow("loadCheckin")
            << "loadCheckin" << QStringList{R"(GET /api/checkin => {"days":[{"label":"一"}],"today_points":5})"}
            << QStringList{"GET /api/checkin", "checkinDays", "todayPoints"};
        QTest::newRow("loadSkinApplied")
            << "loadSkinApplied"
            << QStringList{R"(GET /api/skins => {"applied":{"board":"board_night","font":"font_hand","bubble":"bubble_star"}})"}
            << QStringList{"GET /api/skins", "skinBubble", "skinFont", "skinBoard"};
    }

    void changeOrder()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, changes);
        AppState &s = *m_rig->store;
        m_server->answer(deckTarget, 200, j(R"({"cards":[{"user":{"id":1}},{"user":{"id":2}}],"likes_left":5})"));
        run(s.loadDiscover());
        m_server->clear();
        for (const QString &a : answers) {
            const qsizetype arrow = a.indexOf(QStringLiteral(" => "));
            m_server->answer(a.left(arrow), 200, a.mid(arrow + 4).toUtf8());
        }
        recordChanges(s);
        connect(m_server.get(), &RouteServer::received, this, [this](const QString &t) { m_changes.append(t); });

        if (operation == QLatin1String("likeUser"))
            run(s.likeUser(1, QStringLiteral("一")));
        else if (operation == QLatin1String("saveSocial"))
            QVERIFY(run(s.saveSocial("新", "f", "m", "杭州", "")));
        else if (operation == QLatin1String("refreshThreads"))
            run(s.refreshThreads());
        else if (operation == QLatin1String("loadNotices"))
            run(s.loadNotices());
        else if (operation == QLatin1String("loadMatches"))
            run(s.loadMatches());
        else if (operation == QLatin1String("loadCheckin"))
            run(s.loadCheckin());
        else if (operation == QLatin1String("loadSkinApplied"))
            run(s.loadSkinApplied());
        else
            QFAIL("unknown operation");
        QCOMPARE(m_changes, changes);
        QVERIFY(!s.toast());
    }

    // Marking all notices read: every flag, then the count, then the toast.
    void markAllReadOrder()
    {
        AppState &s = *m_rig->store;
        m_server->answer(noticesTarget, 200,
                         j(R"({"notices":[{"id":7,"read":false},{"id":8,"read":true},{"id":9,"read":false}]})"));
        run(s.loadNotices());
        QCOMPARE(s.noticeUnread(), 2);
        m_server->answer(readTarget, 200, j("{}"));
        recordChanges(s);
        run(s.markAllNoticesRead());
        QCOMPARE(m_changes, (QStringList{"notices", "noticeUnread", "toast=已全部标为已读"}));
        for (const Notice &n : s.notices())
            QVERIFY(n.read);
        QCOMPARE(s.notices().size(), 3);
        QCOMPARE(s.notices().at(2).id, 9);
    }
};

QTEST_MAIN(TestStoreOutcomes)
#include "tst_store_outcomes.moc"

// Another user's profile page: its load against canned answers and the
// stand-in, its like and block actions, and the page itself on screen.
#include "JsonFixture.h"
#include "PeopleView.h"
#include "StoreTestCase.h"

#include <UserDetailState.h>

#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Seeded people (the demo account is 1): 5 shares a conversation with the demo
// account and wrote a post with three pictures; 6 has no tie to it.
constexpr qint64 kMatch = 5;
// Used for the like tests, which need a person the demo account has not yet dealt with.
constexpr qint64 kStranger = 6;

// Builds a profile answer for user 5 with posts numbered from 1. Only the first post gets
// pictures: posts(9, 5) gives nine posts, five pictures on post 1 and empty media lists on the
// other eight.
QJsonObject posts(int count, int picturesOfFirst)
{
    QJsonArray list;
    for (int i = 1; i <= count; ++i) {
        QJsonArray media;
        for (int k = 0; k < (i == 1 ? picturesOfFirst : 0); ++k)
            media.append(QStringLiteral("https://pics.example/%1-%2.jpg").arg(i).arg(k));
        list.append(QJsonObject{{QStringLiteral("id"), i},
                                {QStringLiteral("text"), QStringLiteral("第 %1 条").arg(i)},
                                {QStringLiteral("when"), QStringLiteral("%1 小时前").arg(i)},
                                {QStringLiteral("media"), media}});
    }
    return {{QStringLiteral("user"), obj(R"({"id": 5, "nickname": "阿远"})")}, {QStringLiteral("posts"), list}};
}

} // namespace

class TestUserDetail : public StoreTestCase
{
    Q_OBJECT

    // A page state for `uid` whose load has ended.
    std::unique_ptr<UserDetailState> loaded(qint64 uid, const QString &fallback = QString())
    {
        // The id and the fallback name are set before loadNow(), which reads the id to decide
        // whether to ask at all. The result of run() is dropped on purpose, so failed loads come
        // back too and the caller checks hasUser() or emptyText().
        auto st = std::make_unique<UserDetailState>();
        st->setUid(uid);
        st->setFallbackName(fallback);
        run(st->loadNow());
        return st;
    }

    // Answers have to be registered on m_server after this call and before the load. A route with
    // no answer gives a 404, which the tests use for a missing compatibility.
    void useCanned()
    {
        startCanned();
        AppState::setCurrent(m_rig->store.get());
    }

    void useService()
    {
        startSignedIn();
        AppState::setCurrent(m_rig->store.get());
    }

private Q_SLOTS:
    void initTestCase() { keepSettingsApart(); }
    // Clears the current store before stopping, so that the pointer does not outlive the store it
    // names.
    void cleanup()
    {
        AppState::setCurrent(nullptr);
        stopAll();
    }

    // ---- The load, against canned answers ----

    void compatibilityAnswerBeatsTheProfilesOwn()
    {
        useCanned();
        m_server->answer(QStringLiteral("GET /api/users/5"),
                         obj(R"({"user": {"id": 5, "nickname": "阿远", "age": 29, "city": "杭州", "active": "刚刚"},
                                 "compat": {"score": 10, "label": "旧", "summary": "旧的说法"}})"));
        // The points mix good and bad entries: a bare 3 is skipped, while an object without "text"
        // is kept with an empty text. Three entries therefore give two dims.
        m_server->answer(QStringLiteral("GET /api/users/5/compatibility"),
                         obj(R"({"compat": {"score": 88, "label": "十分契合", "summary": "很合拍",
                                            "points": [{"dim": "性格", "text": "互补"}, 3, {"dim": "节奏"}]}})"));
        const auto st = loaded(kMatch);
        // The compatibility is asked only once the profile has answered.
        QCOMPARE(m_server->targets(),
                 QStringList({QStringLiteral("GET /api/users/5"), QStringLiteral("GET /api/users/5/compatibility")}));
        QVERIFY(st->hasUser());
        // The profile's own copy said 10; the later answer replaces it, and the summary with it.
        QCOMPARE(st->score(), 88);
        QCOMPARE(st->summary(), QStringLiteral("很合拍"));
        QCOMPARE(st->pillText(), QStringLiteral("契合度 88 · 十分契合"));
        QVERIFY(st->compatVisible());
        QCOMPARE(st->dims().size(), 2);
        QCOMPARE(st->dims().at(1).toMap().value(QStringLiteral("text")).toString(), QString());
        QCOMPARE(st->metaItems(), QStringList({QStringLiteral("29 岁"), QStringLiteral("杭州"), QStringLiteral("刚刚")}));
        QVERIFY(!st->loading());
    }

    // The card shows when the score is above 0 or the summary is not empty; a label or points
    // alone do not open it. The pill depends on the score: at 0 it is empty even if the card
    // shows, and a missing label leaves out the " · " part.
    void compatibilityCard_data()
    {
        QTest::addColumn<QByteArray>("compat");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("pill");
        QTest::newRow("score 0, no summary, but label and points")
            << QByteArray(R"({"score": 0, "summary": "", "label": "慢慢了解", "points": [{"dim": "性格", "text": "差异大"}]})")
            << false << QString();
        QTest::newRow("summary without score") << QByteArray(R"({"score": 0, "summary": "有共同点"})") << true << QString();
        QTest::newRow("score without label") << QByteArray(R"({"score": 7})") << true << QStringLiteral("契合度 7");
        // The lowest score that counts, next to the 0 of the rows above.
        QTest::newRow("score 1 with label") << QByteArray(R"({"score": 1, "label": "初识"})") << true
                                            << QStringLiteral("契合度 1 · 初识");
    }
    void compatibilityCard()
    {
        QFETCH(QByteArray, compat);
        QFETCH(bool, visible);
        QFETCH(QString, pill);
        useCanned();
        // The compatibility endpoint has nothing (404): the profile's own copy counts.
        m_server->answer(QStringLiteral("GET /api/users/5"),
                         QJsonObject{{QStringLiteral("user"), obj(R"({"id": 5})")}, {QStringLiteral("compat"), obj(compat.constData())}});
        const auto st = loaded(kMatch);
        QCOMPARE(st->compatVisible(), visible);
        QCOMPARE(st->pillText(), pill);
    }

    void atMostSixPostsAndThreeThumbnails()
    {
        useCanned();
        m_server->answer(QStringLiteral("GET /api/users/5"), posts(9, 5));
        const auto st = loaded(kMatch);
        // The full list stays in posts(); the limit of six applies to shownPosts() alone.
        QCOMPARE(st->posts().size(), 9);
        const QVariantList shown = st->shownPosts();
        QCOMPARE(shown.size(), 6);
        // Post 1 came with five pictures, of which three become thumbnails.
        QCOMPARE(shown.first().toMap().value(QStringLiteral("thumbs")).toStringList().size(), 3);
        QCOMPARE(shown.first().toMap().value(QStringLiteral("whenText")).toString(), QStringLiteral("1 小时前"));
        QList<bool> dividers;
        for (const QVariant &p : shown)
            dividers.append(p.toMap().value(QStringLiteral("divider")).toBool());
        // Dividers separate shown rows, so the sixth has none although three more posts were
        // loaded.
        QCOMPARE(dividers, QList<bool>({true, true, true, true, true, false}));
    }

    // The text is a fixed sentence, followed by "：" and a reason if the request failed. A readable
    // answer without a user is no failure and gets the sentence alone. The reason is the answer's
    // detail, or the status code when there is none.
    void notOpened_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no user in the answer") << 200 << QByteArray("{}") << QStringLiteral("没能打开这份资料");
        // An answer that cannot be read is a failure of its own.
        QTest::newRow("not an object") << 200 << QByteArray("[1, 2]") << QStringLiteral("没能打开这份资料：响应异常");
        QTest::newRow("500 with detail") << 500 << QByteArray(R"({"detail": "服务维护中"})")
                                         << QStringLiteral("没能打开这份资料：服务维护中");
        QTest::newRow("404 without detail") << 404 << QByteArray("{}") << QStringLiteral("没能打开这份资料：请求失败(404)");
    }
    void notOpened()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        useCanned();
        m_server->answer(QStringLiteral("GET /api/users/5"), status, body);
        const auto st = loaded(kMatch);
        QVERIFY(!st->hasUser());
        // Loading must end on failure too, or the page would never reach its empty text.
        QVERIFY(!st->loading());
        QCOMPARE(st->emptyText(), shown);
    }

    void noRequestForAnIdBelowOne_data()
    {
        QTest::addColumn<qint64>("uid");
        QTest::newRow("0, a peer not loaded yet") << qint64(0);
        QTest::newRow("negative") << qint64(-3);
    }
    void noRequestForAnIdBelowOne()
    {
        QFETCH(qint64, uid);
        useCanned();
        const auto st = loaded(uid, QStringLiteral("会话标题"));
        // Neither the profile nor the compatibility is asked for, and the load still ends by
        // itself.
        QVERIFY(m_server->targets().isEmpty());
        QVERIFY(!st->hasUser());
        QVERIFY(!st->loading());
        // No request failed, so no reason follows the sentence.
        QCOMPARE(st->emptyText(), QStringLiteral("没能打开这份资料"));
    }

    // Two names with different rules. The display name goes from nickname to fallback to "Vorn
    // 用户", so it is never empty in these rows. The target name uses the fallback only while no
    // profile is loaded; once one is, its nickname is taken even when empty.
    void namesFallBack_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("target");
        QTest::newRow("nickname") << QByteArray(R"({"user": {"id": 5, "nickname": "阿远"}})") << QStringLiteral("标题")
                                  << QStringLiteral("阿远") << QStringLiteral("阿远");
        // A loaded profile's empty nickname is what the report sheet and the alert get.
        QTest::newRow("empty nickname, fallback") << QByteArray(R"({"user": {"id": 5}})") << QStringLiteral("标题")
                                                  << QStringLiteral("标题") << QString();
        QTest::newRow("nothing at all") << QByteArray(R"({"user": {"id": 5}})") << QString() << QStringLiteral("Vorn 用户")
                                        << QString();
        QTest::newRow("no profile") << QByteArray("{}") << QStringLiteral("标题") << QStringLiteral("标题")
                                    << QStringLiteral("标题");
    }
    void namesFallBack()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, fallback);
        QFETCH(QString, display);
        QFETCH(QString, target);
        useCanned();
        m_server->answer(QStringLiteral("GET /api/users/5"), 200, answer);
        const auto st = loaded(kMatch, fallback);
        QCOMPARE(st->displayName(), display);
        QCOMPARE(st->targetName(), target);
        // With an empty target name the title is just "拉黑 ", trailing space included.
        QCOMPARE(st->blockTitle(), QStringLiteral("拉黑 ") + target);
    }

    void closingWhileTheLoadIsHeld()
    {
        useCanned();
        m_server->answer(QStringLiteral("GET /api/users/5"), posts(2, 1));
        // Holding the route keeps the answer back until release(), which leaves time to delete the
        // state in between.
        m_server->hold(QStringLiteral("GET /api/users/5"));
        QSignalSpy received(m_server.get(), &RouteServer::received);
        // A raw pointer, because deleting the state in the middle of its load is the point of the
        // test.
        auto *st = new UserDetailState;
        st->setUid(kMatch);
        st->load();
        // Waits until the request has reached the server; deleting earlier could mean that no
        // answer was ever on its way.
        QVERIFY(received.wait());
        delete st;
        m_server->release();
        // The answer lands on nothing; the compatibility is never asked.
        QTest::qWait(50);
        // A continuation that outlived the state would show up here as a second target, the
        // compatibility request.
        QCOMPARE(m_server->targets(), QStringList({QStringLiteral("GET /api/users/5")}));
    }

    // ---- Like and block, against the stand-in ----

    void likeGoesThroughThreeStates()
    {
        useService();
        const auto st = loaded(kStranger);
        QVERIFY(st->hasUser());
        QCOMPARE(st->likeTitle(), QStringLiteral("喜欢 TA"));
        QVERIFY(st->likeEnabled());
        // like() returns before the answer, so the busy title and the disabled button can be read
        // before the event loop runs again.
        st->like();
        QCOMPARE(st->likeTitle(), QStringLiteral("处理中…"));
        QVERIFY(!st->likeEnabled());
        QTRY_VERIFY(!st->liking());
        QCOMPARE(st->likeTitle(), QStringLiteral("已喜欢"));
        QVERIFY(st->liked());
        QVERIFY(!st->likeEnabled());
        QCOMPARE(m_rig->store->toastText(), QStringLiteral("已回应"));
        // Once liked, a second press does nothing.
        m_service->clearRequestLog();
        // likeNow() is called directly, past the disabled button, to show that the state itself
        // refuses a second like. The log was cleared just before, so any request would be seen.
        run(st->likeNow());
        QVERIFY(serviceTargets().isEmpty());
    }

    void refusedLikeReturnsToTheButton()
    {
        useService();
        // A quota of zero makes the service refuse the very first like. The button must then
        // become usable again, unlike after a success, where it stays disabled.
        m_service->setDailyLikeQuota(0);
        const auto st = loaded(kStranger);
        st->like();
        QCOMPARE(st->likeTitle(), QStringLiteral("处理中…"));
        QTRY_VERIFY(!st->liking());
        QVERIFY(!st->liked());
        QCOMPARE(st->likeTitle(), QStringLiteral("喜欢 TA"));
        QVERIFY(st->likeEnabled());
        QCOMPARE(m_rig->store->toastText(), QStringLiteral("今天的喜欢次数已用完，明天再来吧"));
    }

    void blockRemovesTheConversationAndClosesThePage()
    {
        useService();
        // The store has to hold the conversation first; otherwise its absence after the block
        // would prove nothing.
        run(m_rig->store->refreshThreads());
        // Asks the store anew on every call, so the same check works before and after the block.
        // The list is kept in a local so that begin() and end() belong to the same container.
        const auto withPeer = [this] {
            const auto threads = m_rig->store->threads();
            return std::any_of(threads.begin(), threads.end(), [](const ChatThread &t) { return t.user.id == kMatch; });
        };
        QVERIFY(withPeer());
        const auto st = loaded(kMatch);
        QSignalSpy closed(st.get(), &UserDetailState::closeRequested);
        // Puts the state where an open alert would have it, so that confirmBlock() has something
        // to close.
        st->setProperty("showBlockConfirm", true);
        st->confirmBlock();
        // The alert closes at once, before the service has answered.
        QVERIFY(!st->showBlockConfirm());
        // wait() sees only signals emitted after it starts, so the close request has to come with
        // the answer and not from within confirmBlock().
        QVERIFY(closed.wait());
        // The conversation is already gone from the store when the page is asked to close.
        QVERIFY(!withPeer());
        QCOMPARE(m_rig->store->toastText(), QStringLiteral("已拉黑，对方无法再联系你"));
        // Blocked, the person's page no longer opens.
        const auto again = loaded(kMatch);
        QCOMPARE(again->emptyText(), QStringLiteral("没能打开这份资料：该用户不存在或已不可见"));
    }

    void failedBlockKeepsThePage()
    {
        useCanned();
        m_server->answer(QStringLiteral("GET /api/users/5"), posts(1, 0));
        m_server->answer(QStringLiteral("POST /api/users/5/block"), 500, R"({"detail": "稍后再试"})");
        const auto st = loaded(kMatch);
        QSignalSpy closed(st.get(), &UserDetailState::closeRequested);
        run(st->blockNow());
        // A refused block must not close the page; the user sees the service's message in the
        // toast instead.
        QCOMPARE(closed.count(), 0);
        QCOMPARE(m_rig->store->toastText(), QStringLiteral("稍后再试"));
    }

    // ---- The page on screen ----

    void pageShowsTheProfileAndOpensItsSheets()
    {
        useService();
        PeopleView view;
        QVERIFY(view.load("import Vorn.Discover\nUserDetailView { uid: \"5\"; fallbackName: \"备用\" }"));
        // The page creates its own state and exposes it as "detail", so the screen and the state
        // can be compared side by side.
        auto *st = view.root()->property("detail").value<UserDetailState *>();
        QVERIFY(st);
        QTRY_VERIFY(!st->loading());
        QVERIFY(view.showing(QStringLiteral("userDetailContent")));
        QCOMPARE(view.item(QStringLiteral("userDisplayName"))->property("text").toString(), st->userOrEmpty().nickname);
        QVERIFY(view.showing(QStringLiteral("userCompatCard")));
        QVERIFY(!view.visibleItems(QStringLiteral("userPostRow")).isEmpty());
        // These are the three pictures of the seeded post by user 5.
        QCOMPARE(view.visibleItems(QStringLiteral("userPostThumb")).size(), 3);

        // Every sheet and the alert open and close twice.
        for (int round = 0; round < 2; ++round) {
            view.click(QStringLiteral("userReportButton"));
            QTRY_VERIFY(view.showing(QStringLiteral("reportReasonSheet")));
            QVERIFY(st->showReport());
            view.click(QStringLiteral("subPageClose"));
            QTRY_VERIFY(!view.showing(QStringLiteral("reportReasonSheet")));
            // The flag is checked as well as the screen: if it stayed true after a close, setting
            // it again in the second round would be no change and the sheet would not reopen.
            QVERIFY(!st->showReport());

            view.click(QStringLiteral("userCompatButton"));
            QTRY_VERIFY(view.showing(QStringLiteral("CompatReportPage")));
            QVERIFY(st->showCompatReport());
            view.click(QStringLiteral("subPageClose"));
            QTRY_VERIFY(!view.showing(QStringLiteral("CompatReportPage")));
            QVERIFY(!st->showCompatReport());

            view.click(QStringLiteral("userBlockButton"));
            // The alert's buttons are named after their titles, so the cancel button is found by
            // its Chinese text.
            QTRY_VERIFY(view.showing(QStringLiteral("userBlockAlertButton_取消")));
            QCOMPARE(view.item(QStringLiteral("alertTitle"))->property("text").toString(),
                     QStringLiteral("拉黑 ") + st->targetName());
            view.click(QStringLiteral("userBlockAlertButton_取消"));
            QTRY_VERIFY(!view.showing(QStringLiteral("userBlockAlertButton_取消")));
            QVERIFY(!st->showBlockConfirm());
        }

        view.click(QStringLiteral("userLikeButton"));
        QTRY_VERIFY(st->liked());
        QVERIFY(view.showing(QStringLiteral("userLikedHint")));

        // The liked line moved the actions down: bring them back into view.
        auto *flick = view.item(QStringLiteral("userDetailContent"))->property("contentItem").value<QQuickItem *>();
        QVERIFY(flick);
        // The furthest scroll position is the content height minus the visible height: 1200 and
        // 800 would give 400. max() keeps it at 0 when the content is shorter than the view.
        flick->setProperty("contentY", std::max(0.0, flick->property("contentHeight").toReal() - flick->height()));
        // Both spies are set up before the click, and the counts are compared right after it
        // without waiting, so both signals must have come by the time click() returns.
        QSignalSpy dismissed(view.root(), SIGNAL(dismissRequested()));
        QSignalSpy chat(view.root(), SIGNAL(chat(QString, QString)));
        view.click(QStringLiteral("userChatButton"));
        QCOMPARE(chat.count(), 1);
        // The id leaves the page as a string, just as it came in through uid.
        QCOMPARE(chat.first().at(0).toString(), QStringLiteral("5"));
        QCOMPARE(dismissed.count(), 1);
    }

    // Id 0 stands for a peer whose data is not there yet. No profile is loaded, so the page shows
    // its empty state and offers no like button.
    void pageForAnUnknownPeer()
    {
        useService();
        PeopleView view;
        QVERIFY(view.load("import Vorn.Discover\nUserDetailView { uid: \"0\" }"));
        QTRY_VERIFY(view.showing(QStringLiteral("userDetailEmpty")));
        QVERIFY(!view.showing(QStringLiteral("userLikeButton")));
    }
};

// As the class is defined here, the moc output is included below it.
QTEST_MAIN(TestUserDetail)
#include "tst_user_detail.moc"

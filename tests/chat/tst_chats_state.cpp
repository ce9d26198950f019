/*
 * Tests the conversation list's state and row model from plain function calls up to full request
 * round trips. The text and search checks call static functions on hand-made threads, while the
 * others load a store from a test server and read the result through ChatsState. Data runs from
 * the routed answers through the store's refresh into the page state, which exposes the rows left
 * by the current query. The tests steer timing by holding a route's answer and by advancing the
 * fixture's clock. A store has to be in place before a ChatsState is built, because its
 * constructor is given none.
 */
#include "ChatFixture.h"
#include "FailedLoads.h"

#include <ChatsState.h>
#include <RouteServer.h>
#include <StoreRig.h>
#include <ThreadList.h>

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {
// The user id is offset by 100, so thread 1 belongs to user 101 and the two ids can't be mistaken
// for each other in a check. Every thread gets the same lastAt, which means a search that looked
// at times would return all of them for "10:30".
ChatThread makeThread(qint64 id, const QString &nickname, const QString &preview, qint64 unread = 0)
{
    ChatThread t;
    t.id = id;
    t.user.id = id + 100;
    t.user.nickname = nickname;
    t.preview = preview;
    t.lastAt = QStringLiteral("2026-12-17 10:30");
    t.unread = unread;
    return t;
}

// Keeps the list's order, so comparing the result checks the order of the matches as well as which
// threads matched.
QList<qint64> idsOf(const QList<ChatThread> &list)
{
    QList<qint64> out;
    for (const ChatThread &t : list)
        out.append(t.id);
    return out;
}
}

// The conversation list's page state: texts, search, empty cards, deleting,
// the 5 s refresh, and late answers (an older refresh, a previous account).
class TestChatsState : public QObject
{
    Q_OBJECT

    std::unique_ptr<ChatFixture> f;

    // The count covers everything logged since the fixture was made, including loads made before
    // the page state existed. Take a baseline first and compare against it; the fixture must
    // already exist.
    int listLoads() const { return int(f->requests("GET", QStringLiteral("/api/chats")).size()); }

private slots:
    void initTestCase()
    {
        // The negative lookahead matches any message that does not begin with QIODevice::peek, so
        // those messages are the one exception to failing on a warning.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!QIODevice::peek).*")));
    }
    // Qt Test calls this after each test function and data row. A test's local ChatsState has been
    // destroyed by then, so it goes before the fixture it works with. Tests that made no fixture
    // reset an empty pointer, which does nothing.
    void cleanup() { f.reset(); }

    void subtitle_data()
    {
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<QString>("text");
        QTest::newRow("none left") << qint64(0) << QStringLiteral("会话都在这里");
        // Anything at or below zero shares one text, so a negative count is not printed. Larger
        // counts appear as plain digits: 12000 has no group separator.
        QTest::newRow("negative") << qint64(-2) << QStringLiteral("会话都在这里");
        QTest::newRow("one") << qint64(1) << QStringLiteral("还能发起 1 个新会话");
        QTest::newRow("many") << qint64(12000) << QStringLiteral("还能发起 12000 个新会话");
    }
    void subtitle()
    {
        QFETCH(qint64, remaining);
        QFETCH(QString, text);
        QCOMPARE(ChatsState::subtitleFor(remaining), text);
    }

    // The expected ids refer to the four threads built in search(). A query is trimmed before
    // matching, and one that is blank after trimming keeps the whole list.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::newRow("empty") << QString() << QList<qint64>{1, 2, 3, 4};
        QTest::newRow("blanks only") << QStringLiteral("  \t ") << QList<qint64>{1, 2, 3, 4};
        QTest::newRow("capitals find lower case") << QStringLiteral("ALI") << QList<qint64>{1};
        QTest::newRow("trimmed") << QStringLiteral("  alice\n") << QList<qint64>{1};
        QTest::newRow("preview only") << QStringLiteral("咖啡") << QList<qint64>{3};
        // Thread 1 matches through its preview "see you" and thread 4 through its nickname "Bob".
        // Both fields are searched without regard to case, and matches stay in list order.
        QTest::newRow("order kept") << QStringLiteral("O") << QList<qint64>{1, 4};
        // Thread 2 has an empty nickname and thread 4 an empty preview. The filter looks at these
        // stored values, not at the substitute texts that the row model displays, so neither this
        // query nor the next finds them.
        QTest::newRow("fallback name never matches") << QStringLiteral("Vorn 用户") << QList<qint64>{};
        QTest::newRow("fallback preview never matches") << QStringLiteral("开始聊天") << QList<qint64>{};
        QTest::newRow("time never matches") << QStringLiteral("10:30") << QList<qint64>{};
        QTest::newRow("nameless found by preview") << QStringLiteral("周末") << QList<qint64>{2};
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QList<qint64>, shown);
        const QList<ChatThread> threads{makeThread(1, QStringLiteral("alice"), QStringLiteral("see you")),
                                        makeThread(2, QString(), QStringLiteral("周末见")),
                                        makeThread(3, QStringLiteral("阿青"), QStringLiteral("咖啡好喝")),
                                        makeThread(4, QStringLiteral("Bob"), QString())};
        QCOMPARE(idsOf(ChatsState::filter(threads, query)), shown);
    }

    // What a row shows: fallbacks for an empty name and preview, the title a
    // conversation opens with, and the badge (no cap, none at 0).
    void rowTexts()
    {
        ThreadList model;
        model.setThreads({makeThread(1, QString(), QString(), 0), makeThread(2, QStringLiteral("阿青"), QStringLiteral("hi"), 120)});
        auto role = [&](int row, int r) { return model.data(model.index(row), r).toString(); };
        QCOMPARE(role(0, ThreadList::NameRole), QStringLiteral("Vorn 用户"));
        QCOMPARE(role(0, ThreadList::PreviewRole), QStringLiteral("开始聊天吧"));
        // An empty nickname has two different substitutes: one for the row's name and another for
        // the title the conversation opens with.
        QCOMPARE(role(0, ThreadList::OpenTitleRole), QStringLiteral("聊天"));
        QCOMPARE(role(0, ThreadList::BadgeRole), QString());
        QCOMPARE(role(1, ThreadList::NameRole), QStringLiteral("阿青"));
        QCOMPARE(role(1, ThreadList::OpenTitleRole), QStringLiteral("阿青"));
        QCOMPARE(role(1, ThreadList::BadgeRole), QStringLiteral("120"));
        // A refresh that changes one row updates that row only.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Watches for removed rows: a model that replaced its rows by removing and inserting them
        // would be caught here even if the final content were right.
        QSignalSpy reset(&model, &QAbstractItemModel::rowsRemoved);
        // Row 0 is passed in unchanged. Row 1 changes both its preview and its unread count (120
        // to 121), and the two changes must arrive as a single dataChanged signal.
        model.setThreads({makeThread(1, QString(), QString(), 0), makeThread(2, QStringLiteral("阿青"), QStringLiteral("新的"), 121)});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(reset.size(), 0);
    }

    // The notices dot and the empty cards follow the store.
    void dotAndEmptyCards()
    {
        RouteServer server;
        QVERIFY(server.listen());
        StoreRig rig(server.baseUrl());
        // Has to come before the ChatsState below, which takes no store as an argument.
        AppState::setCurrent(rig.store.get());
        ChatsState st;
        // Nothing loaded yet: no empty card, the list is loading.
        QCOMPARE(st.emptyText(), QString());
        QVERIFY(st.loading());
        server.answer(QStringLiteral("GET /api/chats"), {{"threads", QJsonArray{}}});
        server.answer(QStringLiteral("GET /api/unread"), {{"total", 0}, {"notices", 0}});
        QCoro::waitFor(rig.store->refreshThreads());
        QVERIFY(st.hasLoaded());
        QCOMPARE(st.emptyText(), QStringLiteral("还没有会话"));
        QCOMPARE(st.emptyHint(), QStringLiteral("互相喜欢之后就能开始聊天。"));
        QVERIFY(!st.noticeDot());
        st.setQuery(QStringLiteral("阿"));
        // With no conversations at all, the card still says so while a query is set; the "no
        // match" text is for a list that has rows which the query hides.
        QCOMPARE(st.emptyText(), QStringLiteral("还没有会话"));
        QVERIFY(st.showClear());

        // Neither "Bob" nor "hello" contains the query still set from above, so the store now
        // holds one thread while the filtered list shows none.
        const QJsonArray threads{QJsonObject{{"id", 7}, {"preview", "hello"}, {"user", QJsonObject{{"id", 9}, {"nickname", "Bob"}}}}};
        server.answer(QStringLiteral("GET /api/chats"), {{"threads", threads}, {"remaining_new", 2}});
        server.answer(QStringLiteral("GET /api/unread"), {{"total", 1}, {"notices", 4}});
        QCoro::waitFor(rig.store->refreshThreads());
        QVERIFY(st.noticeDot());
        QCOMPARE(st.subtitle(), QStringLiteral("还能发起 2 个新会话"));
        QCOMPARE(st.emptyText(), QStringLiteral("没找到匹配的会话"));
        QCOMPARE(st.emptyIcon(), QStringLiteral("magnifyingglass"));
        QCOMPARE(st.emptyHint(), QStringLiteral("换个关键词试试。"));
        QCOMPARE(st.threadList()->count(), 0);
        st.clearQuery();
        QVERIFY(!st.showClear());
        QCOMPARE(st.emptyText(), QString());
        QCOMPARE(st.threadList()->count(), 1);

        // The total stays at 1 and just the notices drop to 0, which shows that the dot follows
        // the notices and not unread messages.
        server.answer(QStringLiteral("GET /api/unread"), {{"total", 1}, {"notices", 0}});
        QCoro::waitFor(rig.store->refreshThreads());
        QVERIFY(!st.noticeDot());
        // The rig and its store are destroyed when this function returns, so the current pointer
        // is cleared first to keep it from dangling.
        AppState::setCurrent(nullptr);
    }

    // A failed first load is not an empty list: no "还没有会话" but the failure
    // and 重试; the timer's rounds keep the failure shown instead of flashing
    // the loading state, and only a load that succeeds shows the empty card.
    void aFailedFirstLoadIsNotAnEmptyList_data() { addFailedLoadRows(R"({"threads":[{"id":0,"user":{"id":3}}]})"); }
    void aFailedFirstLoadIsNotAnEmptyList()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        StoreFixture fresh;
        const QString path = QStringLiteral("/api/chats");
        // Set up before signing in, because the sign-in already loads the list and that first load
        // has to fail too.
        fresh.service.garbleRoute("GET", path, status, body);
        // The sign-in's own load of the list fails, silently.
        QVERIFY(fresh.signIn(QStringLiteral("13712345678")));
        // Built after the failure has happened, so the state must pick it up from the store on
        // construction instead of waiting for a signal.
        auto st = std::make_unique<ChatsState>();
        QVERIFY(st->firstLoadFailed());
        QCOMPARE(st->err(), error);
        QCOMPARE(st->emptyText(), QString());
        // The page's own load: loading until it ends.
        st->start();
        QVERIFY(st->loading());
        QCOMPARE(st->emptyText(), QString());
        QTRY_VERIFY(st->firstLoadFailed());
        QCOMPARE(st->err(), error);
        QVERIFY(!st->loading());
        QCOMPARE(st->emptyText(), QString());

        // Counted after the page's own load has ended, so advancing the clock by one interval must
        // add exactly one request.
        const qsizetype loads = fresh.requests("GET", path).size();
        fresh.clock.advance(ChatsState::kRefreshInterval);
        QTRY_COMPARE(fresh.requests("GET", path).size(), loads + 1);
        fresh.sendMarker();
        QVERIFY(st->firstLoadFailed());
        QCOMPARE(st->emptyText(), QString());

        fresh.service.clearRouteFailures();
        // Holding the answer keeps the retry unfinished until the release below, so the loaded
        // state can't appear early. The route is released after the request is seen waiting there.
        fresh.service.holdRoute("GET", path, 1);
        st->retry();
        QVERIFY(st->loading());
        QVERIFY(!st->firstLoadFailed());
        QTRY_COMPARE(fresh.service.heldCount("GET", path), 1);
        fresh.service.releaseRoute("GET", path);
        QTRY_VERIFY(st->hasLoaded());
        QCOMPARE(st->err(), QString());
        QCOMPARE(st->emptyText(), QStringLiteral("还没有会话"));
    }

    // A round that fails once conversations are shown changes nothing.
    void aLaterFailureKeepsTheRows()
    {
        f = std::make_unique<ChatFixture>();
        ChatsState st;
        QVERIFY(st.hasLoaded());
        const int rows = st.threadList()->count();
        QVERIFY(rows > 0);
        // start() is not called in this test, so the explicit refresh below is the load that meets
        // this failure.
        f->service.failRoute("GET", QStringLiteral("/api/chats"), 500, QStringLiteral("服务繁忙"));
        QCoro::waitFor(f->store->refreshThreads());
        QCOMPARE(st.threadList()->count(), rows);
        QVERIFY(st.hasLoaded());
        QCOMPARE(st.err(), QString());
        QCOMPARE(st.emptyText(), QString());
    }

    // One load when shown, then a refresh every 5 s until the page goes.
    void refreshesEveryFiveSeconds()
    {
        f = std::make_unique<ChatFixture>();
        const int before = listLoads();
        auto st = std::make_unique<ChatsState>();
        st->start();
        QTRY_COMPARE(listLoads(), before + 1);
        // One millisecond short of the interval. The real 50 ms wait then gives a wrongly sent
        // request time to reach the log before the count is checked.
        f->clock.advance(4999ms);
        QTest::qWait(50);
        QCOMPARE(listLoads(), before + 1);
        f->clock.advance(1ms);
        QTRY_COMPARE(listLoads(), before + 2);
        // Fifteen seconds hold three intervals, taking the count from before + 2 to before + 5.
        f->clock.advance(15s);
        QTRY_COMPARE(listLoads(), before + 5);
        st.reset();
        // A timer that outlived the page state would have come due twelve times in this minute.
        f->clock.advance(1min);
        QTest::qWait(50);
        QCOMPARE(listLoads(), before + 5);
    }

    // Refreshes overlap: an older answer that arrives last changes nothing.
    void olderRefreshIsDropped()
    {
        f = std::make_unique<ChatFixture>();
        // A count of 1 holds just the first request, so the second refresh below can finish while
        // the first is still waiting.
        f->service.holdRoute("GET", QStringLiteral("/api/chats"), 1);
        auto older = f->store->refreshThreads();
        QTRY_COMPARE(f->service.heldCount("GET", QStringLiteral("/api/chats")), 1);
        QVERIFY(f->service.sendMessageAs(f->peer, f->tid, QStringLiteral("最新的一句")) > 0);
        QCoro::waitFor(f->store->refreshThreads());
        QCOMPARE(f->store->threads().first().preview, QStringLiteral("最新的一句"));
        // Read after the newer answer, so the last check shows that the older one did not roll the
        // unread count back either.
        const qint64 unread = f->store->unread();
        f->service.releaseRoute("GET", QStringLiteral("/api/chats"));
        QCoro::waitFor(std::move(older));
        QCOMPARE(f->store->threads().first().preview, QStringLiteral("最新的一句"));
        QCOMPARE(f->store->unread(), unread);
    }

    // A refresh answered after sign-out shows nothing of the account that left.
    void refreshAfterSignOutShowsNothing()
    {
        f = std::make_unique<ChatFixture>();
        QVERIFY(!f->store->threads().isEmpty());
        f->service.holdRoute("GET", QStringLiteral("/api/chats"), 1);
        auto late = f->store->refreshThreads();
        QTRY_COMPARE(f->service.heldCount("GET", QStringLiteral("/api/chats")), 1);
        // Signing out completes while the answer is still held, so the list is already empty when
        // the late answer arrives. Waiting for the late refresh makes sure it has been handled
        // before the final checks.
        QCoro::waitFor(f->store->logout());
        QVERIFY(f->store->threads().isEmpty());
        f->service.releaseRoute("GET", QStringLiteral("/api/chats"));
        QCoro::waitFor(std::move(late));
        QVERIFY(f->store->threads().isEmpty());
        QCOMPARE(f->store->unread(), 0);
    }

    // Cancel sends nothing; delete closes the confirmation, disables the
    // buttons while it runs, and the row goes.
    void deleteFlow()
    {
        f = std::make_unique<ChatFixture>();
        ChatsState st;
        QCOMPARE(st.threadList()->count(), f->store->threads().size());
        // Copied, because the row is gone by the end of the test while its id is still needed.
        const ChatThread first = st.threadList()->threads().first();
        st.askDelete(0);
        QVERIFY(st.confirming());
        QCOMPARE(st.confirmTarget()->id, first.id);
        st.cancelDelete();
        QVERIFY(!st.confirming());
        st.confirmDelete();   // nothing to confirm any more
        QCOMPARE(f->requests("DELETE", QStringLiteral("/api/chats/%1").arg(first.id)).size(), 0);

        const QString path = QStringLiteral("/api/chats/%1").arg(first.id);
        f->service.holdRoute("DELETE", path, 1);
        st.askDelete(0);
        // Runs up to its first wait before returning, so the confirmation is already closed and
        // the deleting flag set on the next lines. The held route keeps it there until the
        // release.
        auto running = st.runDelete();
        QVERIFY(!st.confirming());
        QVERIFY(st.deleting());
        QTRY_COMPARE(f->service.heldCount("DELETE", path), 1);
        f->service.releaseRoute("DELETE", path);
        QCoro::waitFor(std::move(running));
        QVERIFY(!st.deleting());
        QCOMPARE(f->store->toastText(), QStringLiteral("会话已删除"));
        for (const ChatThread &t : st.threadList()->threads())
            QVERIFY(t.id != first.id);
    }

    // A failed delete: the store's toast, the row stays, the buttons come back.
    void failedDelete()
    {
        f = std::make_unique<ChatFixture>();
        ChatsState st;
        const int rows = st.threadList()->count();
        const qint64 id = st.threadList()->threads().first().id;
        // The message given here is the text expected in the toast, so the server's own wording
        // must reach the user.
        f->service.failRoute("DELETE", QStringLiteral("/api/chats/%1").arg(id), 500, QStringLiteral("服务繁忙"));
        st.askDelete(0);
        QCoro::waitFor(st.runDelete());
        QVERIFY(!st.deleting());
        QVERIFY(!st.confirming());
        QCOMPARE(st.threadList()->count(), rows);
        QCOMPARE(f->store->toastText(), QStringLiteral("服务繁忙"));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestChatsState)
#include "tst_chats_state.moc"

// The likes page against the stand-in: its segments follow the store, answers
// and skips reload the lists, and "去聊天" opens the conversation or the tab.
#include "PeopleView.h"
#include "FailedLoads.h"
#include "StoreTestCase.h"

#include <LikesPageState.h>
#include <LikesViewState.h>
#include <FocusItem.h>
#include <ServiceStore.h>

#include <QSignalSpy>
#include <QTest>

namespace {
// Seeded people (the demo account is 1): 7, 9 and 11 like the demo account;
// 2, 3 and 5 are mutual likes with a conversation each; the demo account likes 4.
constexpr qint64 kLiker = 7;
constexpr qint64 kSecondLiker = 9;
constexpr qint64 kMutual = 3;

// Keeps the order of the rows, so a position in the result is also a row index. A row without a
// uid comes out as 0.
QList<qint64> ids(const QVariantList &rows)
{
    QList<qint64> out;
    for (const QVariant &r : rows)
        out.append(r.toMap().value(QStringLiteral("uid")).toLongLong());
    return out;
}
} // namespace

// Cases check the likes either through a state object built directly over the current store, after
// running the store's load to its end, or through a loaded page that sends its own requests. The
// request log is cleared just before the action under test, so a comparison with apiTargets covers
// that action alone.
class TestLikesPage : public StoreTestCase
{
    Q_OBJECT

    AppState *store() const { return m_rig->store.get(); }

    // The API requests the service received (pictures left out), in order.
    QStringList apiTargets() const
    {
        // The pattern is anchored at the method, so "GET /api/likes" stays and "GET
        // /static/media/post_1_1.jpg" is dropped; pictures load at no fixed moment and would upset
        // exact comparisons.
        return serviceTargets().filter(QRegularExpression(QStringLiteral("^[A-Z]+ /api/")));
    }

private Q_SLOTS:
    void initTestCase() { keepSettingsApart(); }
    void init()
    {
        // Comes after the sign-in, which provides the rig whose store is read here, and before the
        // case builds any state object or view.
        startSignedIn();
        AppState::setCurrent(m_rig->store.get());
    }
    void cleanup()
    {
        AppState::setCurrent(nullptr);
        stopAll();
    }

    // The state object is built before the likes are loaded and is never rebuilt, so the later
    // counts show that it follows the store.
    void countsFollowTheStore()
    {
        LikesPageState st;
        QCOMPARE(st.segLabels(), QStringList({QStringLiteral("喜欢我 0"), QStringLiteral("互相喜欢 0"), QStringLiteral("我喜欢 0")}));
        QCOMPARE(st.emptyText(), QStringLiteral("还没有人喜欢你"));
        QVERIFY(st.showEmptyHint());
        // Person 12 joins 7, 9 and 11, which makes four in the first segment; the demo account
        // does not like 12 back, so the mutual count stays at three.
        m_service->makeLike(12, m_service->demoUserId());
        run(store()->loadLikes());
        QCOMPARE(st.segLabels(), QStringList({QStringLiteral("喜欢我 4"), QStringLiteral("互相喜欢 3"), QStringLiteral("我喜欢 1")}));
        QCOMPARE(ids(st.rows()).size(), 4);
        // Switching segments asks nothing of the service.
        m_service->clearRequestLog();
        // Segment 1 holds the three mutual likes and segment 2 the people the demo account likes
        // without an answer, which is person 4 alone.
        st.setSeg(1);
        QCOMPARE(ids(st.rows()).size(), 3);
        QVERIFY(!st.showEmptyHint());
        st.setSeg(2);
        QCOMPARE(ids(st.rows()), QList<qint64>({4}));
        QVERIFY(apiTargets().isEmpty());
    }

    void rowTexts()
    {
        run(store()->loadLikes());
        LikesPageState st;
        const QVariantMap row = st.rows().first().toMap();
        const DiscoverCard card = store()->likes().first();
        QCOMPARE(row.value(QStringLiteral("name")).toString(), card.user.nickname);
        // A score below 1 leaves the pill empty instead of showing a zero: 87 gives "契合 87", 0
        // gives an empty string.
        QCOMPARE(row.value(QStringLiteral("pillText")).toString(),
                 card.score >= 1 ? QStringLiteral("契合 ") + QString::number(card.score) : QString());
        QCOMPARE(row.value(QStringLiteral("metaItems")).toStringList().at(0), QString::number(card.user.age) + QStringLiteral(" 岁"));
    }

    void answerDisablesOnlyItsRowAndMovesAMutualLike()
    {
        PeopleView view;
        QVERIFY(view.load("import Vorn.Discover\nLikesPage {}"));
        auto *st = view.root()->property("likes").value<LikesPageState *>();
        QVERIFY(st);
        // No load is run here: the page fetches the likes itself, and one answer button each for
        // 7, 9 and 11 shows that the list has arrived.
        QTRY_COMPARE(view.visibleItems(QStringLiteral("likesAnswer")).size(), 3);
        const QList<qint64> before = ids(st->rows());
        // The index taken from the state's rows also picks the button below, so the visible
        // buttons have to be listed in row order.
        const int row = before.indexOf(kLiker);
        QVERIFY(row >= 0);

        m_service->clearRequestLog();
        view.click(view.visibleItems(QStringLiteral("likesAnswer")).at(row));
        // Read straight after the click, without waiting: the row must be marked busy before the
        // service's reply is handled, or a quick second press would get through.
        QCOMPARE(st->busyUid(), kLiker);
        QVERIFY(st->busy());
        const auto buttons = view.visibleItems(QStringLiteral("likesAnswer"));
        // Busy, not disabled: the pressed button keeps the focus, and a second press asks nothing.
        for (int i = 0; i < buttons.size(); ++i)
            QVERIFY(buttons.at(i)->isEnabled());
        // Pressed while the first answer is still running; the single POST in the log below shows
        // that this press sent nothing.
        view.click(buttons.at(row));
        // A busyUid of 0 means no row is waiting. It returns to 0 only once the reload is through,
        // so the rows can be read right after.
        QTRY_COMPARE(st->busyUid(), 0);
        QVERIFY(!st->busy());
        QCOMPARE(apiTargets(),
                 QStringList({QStringLiteral("POST /api/discover/7/like"), QStringLiteral("GET /api/likes")}));
        QVERIFY(!ids(st->rows()).contains(kLiker));
        // Person 7 moves from one segment to the other: the likers go from 3 to 2, the mutual
        // likes from 3 to 4.
        QCOMPARE(st->segLabels().at(0), QStringLiteral("喜欢我 2"));
        QCOMPARE(st->segLabels().at(1), QStringLiteral("互相喜欢 4"));
        const QList<DiscoverCard> mutual = store()->likesMutual();
        QVERIFY(std::any_of(mutual.begin(), mutual.end(), [](const DiscoverCard &c) { return c.user.id == kLiker; }));
        QCOMPARE(store()->toastText(), QStringLiteral("互相喜欢，可以开始聊天了"));
    }

    void failedAnswerKeepsTheRowUsable()
    {
        run(store()->loadLikes());
        LikesPageState st;
        m_service->store().user(kSecondLiker)->nickname.clear();   // no longer reachable: the like is refused
        run(st.answerNow(kSecondLiker));
        // A refused like has to release the row as well, otherwise its button would stay busy and
        // could not be pressed again.
        QCOMPARE(st.busyUid(), 0);
        QCOMPARE(store()->toastText(), QStringLiteral("该用户不存在或已不可见"));
    }

    // A skip follows the same path as an answer: one POST for the person, then a reload of the
    // likes, after which the row is gone.
    void skipReloads()
    {
        run(store()->loadLikes());
        LikesPageState st;
        m_service->clearRequestLog();
        run(st.skipNow(kSecondLiker));
        QCOMPARE(apiTargets(),
                 QStringList({QStringLiteral("POST /api/discover/9/pass"), QStringLiteral("GET /api/likes")}));
        QVERIFY(!ids(st.rows()).contains(kSecondLiker));
        QCOMPARE(st.busyUid(), 0);
    }

    void goChatOpensTheFirstConversation()
    {
        // goChat looks for the person among the threads the store already holds, so they are
        // loaded first.
        run(store()->refreshThreads());
        QList<QPair<qint64, QString>> opened;
        store()->setOpenChatHook([&opened](qint64 tid, const QString &name) { opened.append({tid, name}); });
        LikesPageState st;
        st.goChat(kMutual);
        const QList<ChatThread> threads = store()->threads();
        // The first thread with this person is the one expected, in the order the store lists
        // them.
        const ChatThread expected
            = *std::find_if(threads.cbegin(), threads.cend(), [](const ChatThread &t) { return t.user.id == kMutual; });
        // Checked without waiting, so goChat has to call the hook before it returns. The tab stays
        // on Discover, because opening the conversation is left to the hook.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first, expected.id);
        QCOMPARE(opened.first().second, expected.user.nickname);
        QVERIFY(!store()->hasToast());
        QCOMPARE(store()->tab(), Tab::Discover);
    }

    void goChatWithoutAConversationShowsTheMessagesTab()
    {
        // A mutual like whose conversation the list does not hold yet.
        m_service->makeLike(4, m_service->demoUserId());
        run(store()->refreshThreads());
        bool called = false;
        store()->setOpenChatHook([&called](qint64, const QString &) { called = true; });
        LikesPageState st;
        // With no thread for person 4 the hook is passed over; the user gets the toast and is
        // taken to the messages tab instead.
        st.goChat(4);
        QVERIFY(!called);
        QCOMPARE(store()->toastText(), QStringLiteral("互相喜欢后会自动建立会话，请到消息里查看"));
        QCOMPARE(store()->tab(), Tab::Chats);
    }

    // The conversation exists but no hook is set. The missing hook must not be taken for a missing
    // conversation, which would show the toast and switch the tab.
    void goChatWithoutTheHookDoesNothing()
    {
        run(store()->refreshThreads());
        LikesPageState st;
        st.goChat(kMutual);
        QVERIFY(!store()->hasToast());
        QCOMPARE(store()->tab(), Tab::Discover);
    }

    void emptySegmentsOnScreen()
    {
        PeopleView view;
        // The demo account's own likes fill the outgoing segment, the likes of the six people
        // below the other two. All are emptied before the page loads, since it asks for the list
        // by itself.
        m_service->store().user(m_service->demoUserId())->liked.clear();
        for (qint64 id : {2, 3, 5, 7, 9, 11})
            m_service->store().user(id)->liked.clear();
        QVERIFY(view.load("import Vorn.Discover\nLikesPage {}"));
        auto *st = view.root()->property("likes").value<LikesPageState *>();
        QTRY_VERIFY(serviceTargets().contains(QStringLiteral("GET /api/likes")));
        QTRY_VERIFY(view.showing(QStringLiteral("likesEmptyBox")));
        QVERIFY(view.showing(QStringLiteral("likesEmptyHint")));
        view.click(QStringLiteral("likesSeg1"));
        QCOMPARE(st->seg(), 1);
        // The hint belongs to the first segment only; the mutual one is just as empty here but
        // goes without it.
        QVERIFY(!view.showing(QStringLiteral("likesEmptyHint")));
    }

    // Both likes pages: a failed first load is not an empty list. While it
    // runs the page says it is loading, after it the failure and 重试, never
    // the placeholder, which shows once a load found nobody.
    void aFailedFirstLoadIsNotAnEmptyList_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        const struct { const char *page, *prefix, *empty; } pages[] = {
            {"LikesPage", "likes", "likesEmptyBox"},
            {"LikesView", "likesView", "likesViewEmpty"},
        };
        // Not an empty list: incoming has one entry, but its id is 0, so a reply like this must
        // end in an error and not in the placeholder.
        const QByteArray noPersonReadable = R"({"incoming":[{"id":0,"nickname":"坏"}],"mutual":[],"outgoing":[]})";
        for (const auto &p : pages) {
            // Each page is run against each failure. The prefix builds the item names, so
            // "likesView" leads to "likesViewLoading", "likesViewError" and "likesViewRetry".
            for (const FailedLoad &f : failedLoads(noPersonReadable))
                QTest::addRow("%s %s", p.page, f.name)
                    << QByteArray(p.page) << p.prefix << p.empty << f.status << f.body << f.error;
        }
    }
    void aFailedFirstLoadIsNotAnEmptyList()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, prefix);
        QFETCH(QString, empty);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        // Empties the real data behind the failure, so that the retry at the end finds nobody and
        // the placeholder is then the right thing to show.
        m_service->store().user(m_service->demoUserId())->liked.clear();
        for (qint64 id : {2, 3, 5, 7, 9, 11})
            m_service->store().user(id)->liked.clear();
        const QString path = QStringLiteral("/api/likes");
        // The bad reply and the hold are both in place before the page loads, because loading it
        // sends the request. The hold keeps the page in its loading state long enough to be looked
        // at.
        m_service->garbleRoute("GET", path, status, body);
        m_service->holdRoute("GET", path);
        // From here on a warning of any kind fails the case, so the page has to take the broken
        // reply without one.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        PeopleView view;
        QVERIFY(view.load("import Vorn.Discover\n" + page + " {}"));
        QTRY_VERIFY(m_service->heldCount("GET", path) > 0);
        QVERIFY(view.showing(prefix + QStringLiteral("Loading")));
        QVERIFY(!view.showing(empty) && !view.showing(prefix + QStringLiteral("Retry")));

        m_service->releaseRoute("GET", path);
        QTRY_VERIFY(view.showing(prefix + QStringLiteral("Retry")));
        QCOMPARE(view.item(prefix + QStringLiteral("Error"))->property("text").toString(), error);
        QVERIFY(!view.showing(empty) && !view.showing(prefix + QStringLiteral("Loading")));

        // The route has to answer properly again before the button is pressed, or the retry would
        // fail like the first load.
        m_service->clearRouteFailures();
        view.click(prefix + QStringLiteral("Retry"));
        QTRY_VERIFY(view.showing(empty));
        QVERIFY(!view.showing(prefix + QStringLiteral("Error")) && !view.showing(prefix + QStringLiteral("Retry")));
    }

    void compactListAnswersWithoutReload()
    {
        run(store()->loadLikes());
        LikesViewState st;
        QCOMPARE(st.countText(), QStringLiteral("3"));
        m_service->clearRequestLog();
        // The compact list drops the row itself: the count goes from 3 to 2 with one POST and no
        // GET /api/likes after it.
        st.respond(kLiker);
        QTRY_COMPARE(st.countText(), QStringLiteral("2"));
        QCOMPARE(apiTargets(), QStringList({QStringLiteral("POST /api/discover/7/like")}));
        // A view built afterwards shows two rows as well, so the person has left the list for good
        // and not just the state object above.
        PeopleView view;
        QVERIFY(view.load("import Vorn.Discover\nLikesView {}"));
        QTRY_COMPARE(view.visibleItems(QStringLiteral("likesViewRow")).size(), 2);
    }

    // The compact list's buttons say whose they are, and each row stands for
    // its person, so the focus stays with that person when the list changes.
    void compactListRowsSayWhose()
    {
        run(store()->loadLikes());
        LikesViewState st;
        QStringList uids;
        for (const QVariant &r : st.rows()) {
            const QVariantMap row = r.toMap();
            const QString name = row.value(QStringLiteral("name")).toString();
            QVERIFY(!name.isEmpty());
            QCOMPARE(row.value(QStringLiteral("answerName")).toString(), QStringLiteral("回应 ") + name);
            QCOMPARE(row.value(QStringLiteral("ignoreName")).toString(), QStringLiteral("忽略 ") + name);
            uids.append(row.value(QStringLiteral("uid")).toString());
        }
        QCOMPARE(uids.size(), 3);
        PeopleView view;
        QVERIFY(view.load("import Vorn.Discover\nLikesView {}"));
        QTRY_COMPARE(view.visibleItems(QStringLiteral("likesViewRow")).size(), 3);
        QStringList keys;
        for (QQuickItem *row : view.visibleItems(QStringLiteral("likesViewRow")))
            keys.append(FocusItem::keyOf(row));
        // Both lists are sorted as text, since only the set of people matters here: each row's
        // focus key must be its person's uid, not its position.
        keys.sort();
        uids.sort();
        QCOMPARE(keys, uids);
        QStringList names;
        for (QQuickItem *button : view.visibleItems(QStringLiteral("likesViewIgnore")))
            names.append(button->property("accessibleName").toString());
        QCOMPARE(names.size(), 3);
        // removeDuplicates returns how many names it took out, so 0 means all three buttons are
        // named differently; a bare "忽略" would not say whose row it is.
        QVERIFY2(!names.contains(QStringLiteral("忽略")) && names.removeDuplicates() == 0, qPrintable(names.join(u',')));
    }
};

QTEST_MAIN(TestLikesPage)
#include "tst_likes_page.moc"

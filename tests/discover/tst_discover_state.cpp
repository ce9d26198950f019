// The meet tab's page state: its view task, its buttons and the like flow,
// through the real store and client against the stand-in or canned answers.
#include "StoreTestCase.h"

#include <DiscoverState.h>
#include <MatchDialogState.h>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString kDeck = QStringLiteral("GET /api/discover?limit=20");
const QString kToday = QStringLiteral("GET /api/daily/today");
const QString kMatches = QStringLiteral("GET /api/me/bazi/matches");
const QString kLikes = QStringLiteral("GET /api/likes");

QByteArray deckJson(const QList<int> &ids, int likesLeft = 5)
{
    QJsonArray cards;
    for (int id : ids)
        cards.append(QJsonObject{{"user", QJsonObject{{"id", id}, {"nickname", QStringLiteral("人%1").arg(id)}}}});
    return RouteServer::toJson({{"cards", cards}, {"likes_left", likesLeft}});
}

bool hasPerson(const QList<DiscoverCard> &cards, qint64 id)
{
    return std::any_of(cards.begin(), cards.end(), [id](const DiscoverCard &c) { return c.user.id == id; });
}
}

class TestDiscoverState : public StoreTestCase
{
    Q_OBJECT

    void useStore() { AppState::setCurrent(m_rig->store.get()); }

    // Canned answers for the page's four loads; the deck holds the given people.
    void cannedLoads(const QList<int> &deck)
    {
        startCanned();
        if (QTest::currentTestFailed())
            return;
        m_server->answer(kDeck, 200, deckJson(deck));
        m_server->answer(kToday, 200, R"({"date":"2026-12-17","title":"适合主动开口"})");
        m_server->answer(kMatches, 200, R"({"has_bazi":true,"items":[{"id":4,"nickname":"阿青"}]})");
        m_server->answer(kLikes, 200, R"({"incoming":[{"id":7},{"id":8}],"mutual":[],"outgoing":[]})");
        useStore();
    }

    // The demo account's deck, and one person in it who already likes the account.
    DiscoverCard likerInDeck()
    {
        const JsonResult likes = run(m_rig->api->getObject(QStringLiteral("/api/likes")));
        for (const QJsonValue &v : likes.value.value(QStringLiteral("incoming")).toArray()) {
            const qint64 id = v.toObject().value(QStringLiteral("id")).toInteger();
            for (const DiscoverCard &c : m_rig->store->discover()) {
                if (c.user.id == id)
                    return c;
            }
        }
        return {};
    }

private slots:
    void initTestCase() { keepSettingsApart(); }
    void cleanup()
    {
        AppState::setCurrent(nullptr);
        stopAll();
    }

    // Each step runs whatever the previous one gave; the first deck shows a
    // spinner, not the empty state, while it loads.
    void viewTaskRunsItsStepsInOrder_data()
    {
        QTest::addColumn<int>("deckStatus");
        QTest::addColumn<int>("todayStatus");
        QTest::addColumn<int>("matchesStatus");
        QTest::addColumn<QString>("toast");
        QTest::newRow("all answer") << 200 << 200 << 200 << "";
        QTest::newRow("deck fails") << 500 << 200 << 200 << "请求失败(500)";
        QTest::newRow("today fails") << 200 << 503 << 200 << "请求失败(503)";
        QTest::newRow("all fail") << 500 << 502 << 500 << "请求失败(502)";
    }
    void viewTaskRunsItsStepsInOrder()
    {
        QFETCH(int, deckStatus);
        QFETCH(int, todayStatus);
        QFETCH(int, matchesStatus);
        QFETCH(QString, toast);
        cannedLoads({1, 2});
        m_server->answer(kDeck, deckStatus, deckStatus == 200 ? deckJson({1, 2}) : QByteArray("{}"));
        m_server->answer(kToday, todayStatus, todayStatus == 200 ? QByteArray(R"({"title":"t"})") : QByteArray("{}"));
        if (matchesStatus != 200)
            m_server->answer(kMatches, matchesStatus, "{}");
        m_server->hold(kDeck);
        DiscoverState st;
        QVERIFY(st.showEmpty());   // nothing asked yet
        st.appear();
        QTRY_COMPARE(m_server->targets(), QStringList{kDeck});
        QVERIFY(st.loading());
        QVERIFY(st.showLoading());
        QVERIFY(!st.showEmpty());
        m_server->release();
        QTRY_COMPARE(m_server->targets(), (QStringList{kDeck, kToday, kMatches}));
        QTRY_COMPARE(m_rig->store->hasCompatProfile(), matchesStatus == 200);
        QVERIFY(!st.loading());
        QCOMPARE(st.showEmpty(), deckStatus != 200);
        QCOMPARE(m_rig->store->toast().value_or(QString()), toast);
    }

    // What the store already holds is not asked again; the matches always are.
    void viewTaskSkipsWhatTheStoreHolds()
    {
        cannedLoads({1, 2});
        run(m_rig->store->loadDiscover());
        run(m_rig->store->loadToday());
        m_server->clear();
        DiscoverState st;
        run(st.appearNow());
        QCOMPARE(m_server->targets(), QStringList{kMatches});
        QVERIFY(!st.showLoading());
        QCOMPARE(st.subtitle(), QStringLiteral("今天还能喜欢 5 人"));
    }

    // A page that goes away stops its task between two steps.
    void viewTaskEndsWithThePage()
    {
        cannedLoads({1});
        m_server->hold(kDeck);
        auto st = std::make_unique<DiscoverState>();
        st->appear();
        QTRY_COMPARE(m_server->targets(), QStringList{kDeck});
        st.reset();
        m_server->release();
        QTRY_COMPARE(m_rig->store->discover().size(), 1);   // the store still takes the answer
        QTest::qWait(50);
        QCOMPARE(m_server->targets(), QStringList{kDeck});
    }

    // "换一批": the deck, then the matches, also after a failed deck; no busy
    // flag, so a second tap sends again. "刷新看看": the deck only.
    void shuffleAndRefresh()
    {
        cannedLoads({1, 2});
        run(m_rig->store->loadDiscover());
        m_server->clear();
        DiscoverState st;
        m_server->answer(kDeck, 500, R"({"detail":"推荐暂时不可用"})");
        run(DiscoverState::shuffleNow(m_rig->store.get()));
        QCOMPARE(m_server->targets(), (QStringList{kDeck, kMatches}));
        QCOMPARE(m_rig->store->toast(), std::optional<QString>(QStringLiteral("推荐暂时不可用")));
        QCOMPARE(m_rig->store->discover().size(), 2);   // the old deck stays

        m_server->clear();
        m_server->answer(kDeck, 200, deckJson({3}));
        st.shuffle();
        st.shuffle();
        QTRY_COMPARE(m_server->targets().size(), 4);
        QCOMPARE(m_server->targets().count(kDeck), 2);
        QCOMPARE(m_server->targets().count(kMatches), 2);
        QCOMPARE(m_server->targets().first(), kDeck);
        QTRY_COMPARE(m_rig->store->discover().size(), 1);

        m_server->clear();
        st.refresh();
        st.refresh();
        QTRY_COMPARE(m_server->targets(), (QStringList{kDeck, kDeck}));
        QTest::qWait(20);
        QCOMPARE(m_server->targets(), (QStringList{kDeck, kDeck}));
    }

    // "谁喜欢我 N" follows the likes list; the toolbar's button reloads it, the
    // empty state's opens the page only.
    void likesButton()
    {
        cannedLoads({1});
        DiscoverState st;
        QSignalSpy texts(&st, &DiscoverState::textsChanged);
        QCOMPARE(st.likesTitle(), QStringLiteral("谁喜欢我 0"));
        st.openLikesOnly();
        QVERIFY(st.likesOpen());
        QTest::qWait(20);
        QVERIFY(m_server->targets().isEmpty());
        st.setProperty("likesOpen", false);
        st.openLikes();
        QVERIFY(st.likesOpen());
        QTRY_COMPARE(st.likesTitle(), QStringLiteral("谁喜欢我 2"));
        QCOMPARE(m_server->targets(), QStringList{kLikes});
        QVERIFY(!texts.isEmpty());
    }

    // Tags and the empty state follow the store's filter and preferences.
    void tagsFollowTheStore()
    {
        cannedLoads({1});
        AppState &s = *m_rig->store;
        DiscoverState st;
        QCOMPARE(st.ageTag(), QStringLiteral("年龄 22-38"));
        QVERIFY(st.cityTag());
        QVERIFY(st.baziTag());
        m_server->answer(QStringLiteral("PUT /api/me/prefs"), 200, "{}");
        QVERIFY(run(s.savePrefs(30, 25, false, false, true)));
        QCOMPARE(st.ageTag(), QStringLiteral("年龄 30-25"));
        QVERIFY(!st.cityTag());
        QVERIFY(!st.baziTag());

        s.setSeekFilter(QStringLiteral("女生"));
        QCOMPARE(st.seekTag(), QStringLiteral("想认识 · 女生"));
        // The canned people have no gender: none is a woman.
        run(s.loadDiscover());
        QVERIFY(st.showEmpty());
        QCOMPARE(st.emptyText(), QStringLiteral("按「想认识 · 女生」筛选后没有结果"));
        QVERIFY(!st.emptyHint());
        s.setSeekFilter(QStringLiteral("全部"));
        QVERIFY(!st.showEmpty());
    }

    void profileTarget()
    {
        cannedLoads({1});
        DiscoverState st;
        QSignalSpy changed(&st, &DiscoverState::profileTargetChanged);
        st.openProfile(12, QString());
        QVERIFY(st.hasTarget());
        QCOMPARE(st.targetId(), 12);
        QCOMPARE(st.targetName(), QString());   // an empty nickname stays empty for the page
        st.clearTarget();
        QVERIFY(!st.hasTarget());
        QCOMPARE(changed.size(), 2);
    }

    // A deck holding one person twice loses both cards to one answer.
    void skipAndLikeRemoveEveryCardOfThePerson()
    {
        cannedLoads({1, 2, 1, 3});
        AppState &s = *m_rig->store;
        run(s.loadDiscover());
        m_server->answer(QStringLiteral("POST /api/discover/1/pass"), 200, "{}");
        m_server->answer(QStringLiteral("POST /api/discover/3/like"), 200, R"({"mutual":false})");
        DiscoverState st;
        st.pass(1);
        QTRY_COMPARE(s.discover().size(), 2);
        QVERIFY(!hasPerson(s.discover(), 1));
        st.like(3, QStringLiteral("人3"));
        QTRY_COMPARE(s.discover().size(), 1);
        QCOMPARE(s.likesLeft(), 4);
        st.like(3, QStringLiteral("人3"));   // never disabled: a second tap sends again
        QTRY_COMPARE(m_server->targets().count(QStringLiteral("POST /api/discover/3/like")), 2);
        QTRY_COMPARE(s.likesLeft(), 3);
    }

    // Against the stand-in: a like of someone who likes back announces the
    // match, reloads the likes, and "去打招呼" shows the messages tab.
    void mutualLikeThroughThePage_data()
    {
        QTest::addColumn<bool>("emptyName");
        QTest::newRow("named") << false;
        QTest::newRow("empty nickname: TA") << true;
    }
    void mutualLikeThroughThePage()
    {
        QFETCH(bool, emptyName);
        startSignedIn();
        if (QTest::currentTestFailed())
            return;
        useStore();
        AppState &s = *m_rig->store;
        DiscoverState st;
        run(st.appearNow());
        QVERIFY(s.hasCompatProfile());
        QVERIFY(!s.matches().isEmpty());
        const qint64 before = s.likesLeft();
        QVERIFY(before > 0);
        const DiscoverCard liker = likerInDeck();
        QVERIFY(liker.user.id > 0);
        const QString name = emptyName ? QString() : liker.user.nickname;
        m_service->clearRequestLog();
        st.like(liker.user.id, name);
        QTRY_VERIFY(s.hasMatchPeek());
        QVERIFY(!hasPerson(s.discover(), liker.user.id));
        QCOMPARE(s.likesLeft(), before - 1);
        const QString shown = emptyName ? QStringLiteral("TA") : liker.user.nickname;
        QCOMPARE(s.matchPeek()->name, shown);
        QVERIFY(s.matchPeek()->sid > 0);
        QCOMPARE(MatchDialogState::line(s.matchPeek()->name),
                 QStringLiteral("和 %1 可以开始聊天了。先聊一句，不必急着见面。").arg(shown));
        QTRY_COMPARE(serviceTargets(), (QStringList{QStringLiteral("POST /api/discover/%1/like").arg(liker.user.id),
                                                    QStringLiteral("GET /api/likes")}));
        QTRY_VERIFY(hasPerson(s.likesMutual(), liker.user.id));

        MatchDialogState dialog;
        dialog.greet();
        QVERIFY(!s.hasMatchPeek());
        QCOMPARE(s.tab(), Tab::Chats);
        QTest::qWait(20);
        QCOMPARE(serviceTargets().size(), 2);   // no conversation was opened
    }

    // Over the service's quota: its own text as the toast, the card stays and
    // the local count never drops below 0.
    void likeOverQuota()
    {
        startSignedIn();
        if (QTest::currentTestFailed())
            return;
        useStore();
        AppState &s = *m_rig->store;
        m_service->setDailyLikeQuota(0);
        run(s.loadDiscover());
        QCOMPARE(s.likesLeft(), 0);
        DiscoverState st;
        // Sign-in already learnt that the demo account has a compatibility
        // profile, so the quota line shows before the page's own matches load.
        QVERIFY(s.hasCompatProfile());
        QCOMPARE(st.subtitle(), QStringLiteral("今天的喜欢额度用完了，明天 0 点重置"));
        run(s.loadMatches());
        QCOMPARE(st.subtitle(), QStringLiteral("今天的喜欢额度用完了，明天 0 点重置"));
        const QList<DiscoverCard> deck = s.discover();
        st.like(deck.first().user.id, deck.first().user.nickname);
        QTRY_COMPARE(s.toast(), std::optional<QString>(QStringLiteral("今天的喜欢次数已用完，明天再来吧")));
        QCOMPARE(s.discover(), deck);
        QCOMPARE(s.likesLeft(), 0);
        QVERIFY(!s.hasMatchPeek());
    }
};

QTEST_MAIN(TestDiscoverState)
#include "tst_discover_state.moc"

// The meet deck, likes, matches and safety operations through the real client
// against the in-process stand-in service.
#include "StoreTestCase.h"

#include <QJsonArray>
#include <QSet>
#include <QTest>

namespace {

// Compares by user id alone, so a card whose other fields differ still counts as the same person.
// An empty list gives false.
bool hasPerson(const QList<DiscoverCard> &cards, qint64 id)
{
    return std::any_of(cards.begin(), cards.end(), [id](const DiscoverCard &c) { return c.user.id == id; });
}

// n counts repeats of the unit, not characters. A unit made of two graphemes gives twice as many:
// "注" plus a one-grapheme unit, repeated 50 times, is 100 graphemes. Zero or a negative n gives an
// empty string.
QString graphemes(const QString &unit, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += unit;
    return out;
}

}

// Tests start from the deck that init() loads and from an empty request log. They act on the store
// through run(), which waits for the call and hands back its result, then look at the store's
// lists and counters, the toast or the requests the service received. m_service is also used
// directly, to set up a state the store has not been told about yet.
class TestStoreDiscover : public StoreTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { keepSettingsApart(); }

    void init()
    {
        startSignedIn();
        // A QVERIFY that fails inside a helper returns from that helper alone, so init() has to
        // ask for the outcome itself before it uses the store.
        if (QTest::currentTestFailed())
            return;
        run(m_rig->store->loadDiscover());
        QVERIFY(m_rig->store->discover().size() >= 3);
        QVERIFY(!m_rig->store->toast());
        // Loading the deck has made a request of its own. Without this, tests that compare the
        // whole list of targets would see it too.
        m_service->clearRequestLog();
    }

    // A deck card of someone who has not liked the demo account, so a like stays one-sided.
    DiscoverCard oneSidedCard()
    {
        // Asks the api directly, so the store's own lists of likes stay as they were. The request
        // still lands in the service's log, which is why tests that compare targets clear the log
        // after calling this.
        const JsonResult likes = run(m_rig->api->getObject(QStringLiteral("/api/likes")));
        QSet<qint64> likers;
        for (const QJsonValue &v : likes.value.value(QStringLiteral("incoming")).toArray())
            likers.insert(v.toObject().value(QStringLiteral("id")).toInteger());
        for (const DiscoverCard &c : m_rig->store->discover()) {
            if (!likers.contains(c.user.id))
                return c;
        }
        // Reached when everyone in the deck is already a liker. The caller gets an empty card, so
        // likeRemovesCardAndLowersQuota checks for an id above 0 before it goes on.
        return {};
    }

    void cleanup() { stopAll(); }

    void likeRemovesCardAndLowersQuota()
    {
        AppState &s = *m_rig->store;
        const qint64 before = s.likesLeft();
        QVERIFY(before > 0);
        const DiscoverCard card = oneSidedCard();
        QVERIFY(card.user.id > 0);
        const auto others = s.discover().size() - 1;
        m_service->clearRequestLog();
        run(s.likeUser(card.user.id, card.user.nickname));
        QVERIFY(!hasPerson(s.discover(), card.user.id));
        QCOMPARE(s.discover().size(), others);
        QCOMPARE(s.likesLeft(), before - 1);
        QVERIFY(!s.matchPeek());
        QVERIFY(!s.toast());
        // A one-sided like ends with its own request. The reload of the likes belongs to the
        // mutual case, see mutualLikeAnnouncesAndReloadsLikes.
        QCOMPARE(serviceTargets(), QStringList{QStringLiteral("POST /api/discover/%1/like").arg(card.user.id)});
        QCOMPARE(m_service->requestLog().first().body, QByteArray("{}"));
    }

    // With the local quota at 0 the like is still sent; an accepted like keeps it at 0.
    void quotaNeverGoesBelowZero()
    {
        AppState &s = *m_rig->store;
        // The store learns the quota from loadDiscover(), so the 0 is set first and then loaded.
        // Raising it to 50 afterwards without a reload leaves the store at 0 while the service
        // accepts the like; a plain subtraction would then give -1.
        m_service->setDailyLikeQuota(0);
        run(s.loadDiscover());
        QCOMPARE(s.likesLeft(), 0);
        m_service->setDailyLikeQuota(50);
        const DiscoverCard card = oneSidedCard();
        run(s.likeUser(card.user.id, card.user.nickname));
        QVERIFY(!s.toast());
        QVERIFY(!hasPerson(s.discover(), card.user.id));
        QCOMPARE(s.likesLeft(), 0);
    }

    void refusedLikeShowsServiceTextAndChangesNothing()
    {
        AppState &s = *m_rig->store;
        m_service->setDailyLikeQuota(1);
        run(s.loadDiscover());
        QCOMPARE(s.likesLeft(), 1);
        run(s.likeUser(oneSidedCard().user.id, QString()));
        QCOMPARE(s.likesLeft(), 0);
        QVERIFY(!s.matchPeek());

        // Taken after the first like has used up the quota (1 to 0), so the comparison covers the
        // refused like by itself. oneSidedCard() is asked again because the first person has left
        // the deck.
        const QList<DiscoverCard> deck = s.discover();
        const qint64 target = oneSidedCard().user.id;
        run(s.likeUser(target, QStringLiteral("阿青")));
        QCOMPARE(s.discover(), deck);
        QCOMPARE(s.likesLeft(), 0);
        QVERIFY(!s.matchPeek());
        // The toast is the service's own refusal text, as the client maps it.
        const JsonResult direct = run(m_rig->api->post(QStringLiteral("/api/discover/%1/like").arg(target), QJsonObject{}));
        QVERIFY(!direct.ok());
        // "请求失败" begins the client's general text for an answer without a detail. Ruling it out
        // shows that the toast compared next carries the service's words.
        QVERIFY(!direct.message().startsWith(QStringLiteral("请求失败")));
        QCOMPARE(s.toast(), std::optional<QString>(direct.message()));
    }

    void mutualLikeAnnouncesAndReloadsLikes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("announced");
        QTest::newRow("empty name") << QString() << QStringLiteral("TA");
        QTest::newRow("given name") << QStringLiteral("小满") << QStringLiteral("小满");
    }

    void mutualLikeAnnouncesAndReloadsLikes()
    {
        QFETCH(QString, name);
        QFETCH(QString, announced);
        AppState &s = *m_rig->store;
        const DiscoverCard card = oneSidedCard();
        const int peer = int(card.user.id);
        // The peer's like is placed in the service after the card was chosen, since oneSidedCard()
        // would otherwise skip this person. The store has no word of it, so the match comes to
        // light through the answer to the like.
        m_service->makeLike(peer, m_service->demoUserId());
        m_service->clearRequestLog();

        run(s.likeUser(peer, name));
        QVERIFY(s.matchPeek());
        QCOMPARE(s.matchPeek()->name, announced);
        const int conversation = m_service->conversationBetween(m_service->demoUserId(), peer);
        QVERIFY(conversation > 0);
        QCOMPARE(s.matchPeek()->sid, conversation);
        // The order counts: the likes are fetched after the like was accepted, so their answer
        // already holds the new pair, and likesMutual() can show it.
        QCOMPARE(serviceTargets(), (QStringList{QStringLiteral("POST /api/discover/%1/like").arg(peer),
                                                   QStringLiteral("GET /api/likes")}));
        QVERIFY(hasPerson(s.likesMutual(), peer));

        // A second announcement of the same pair is a new item.
        const QString firstId = s.matchPeek()->id;
        s.clearMatchPeek();
        QVERIFY(!s.matchPeek());
        // Name and conversation are the same as before, so the differing id has to come from
        // making a new MatchPeek.
        s.setMatchPeek(MatchPeek(announced, conversation));
        QVERIFY(s.matchPeek()->id != firstId);
    }

    void passRemovesEveryCardOfThePerson()
    {
        AppState &s = *m_rig->store;
        const DiscoverCard card = s.discover().first();
        run(s.passUser(card.user.id));
        QVERIFY(!hasPerson(s.discover(), card.user.id));
        // Compared before the reload below, which adds a request of its own. The reload then shows
        // that the service leaves the person out as well, not just the store's local list.
        QCOMPARE(serviceTargets(), QStringList{QStringLiteral("POST /api/discover/%1/pass").arg(card.user.id)});
        run(s.loadDiscover());
        QVERIFY(!hasPerson(s.discover(), card.user.id));
    }

    void likeBackAndPassLiker()
    {
        AppState &s = *m_rig->store;
        run(s.loadLikes());
        QVERIFY(s.likes().size() >= 2);
        const auto mutualBefore = s.likesMutual();
        const qint64 quota = s.likesLeft();
        // Both ids are read up front: once likeBack() has removed the first entry, the second
        // moves to index 0.
        const qint64 first = s.likes().at(0).user.id, second = s.likes().at(1).user.id;

        run(s.likeBack(first));
        QVERIFY(!hasPerson(s.likes(), first));
        // Unlike likeUser() with a mutual answer, likeBack() reports the match by toast, without a
        // match peek, a reload of the mutual list or a lower quota.
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("互相喜欢，可以开始聊天了")));
        QCOMPARE(s.likesMutual(), mutualBefore);   // not reloaded
        QCOMPARE(s.likesLeft(), quota);
        QVERIFY(!s.matchPeek());

        m_service->clearRequestLog();
        run(s.passLiker(second));
        QVERIFY(!hasPerson(s.likes(), second));
        QCOMPARE(serviceTargets(), QStringList{QStringLiteral("POST /api/discover/%1/pass").arg(second)});
    }

    void blockRemovesThatPeersConversationsOnly()
    {
        AppState &s = *m_rig->store;
        run(s.refreshThreads());
        QVERIFY(s.threads().size() >= 2);
        // Copied, because the block takes this thread out of the list it was read from, and its
        // user id is still needed for the checks and the unblock.
        const ChatThread victim = s.threads().first();
        const auto others = s.threads().size() - 1;
        m_service->clearRequestLog();

        QVERIFY(run(s.blockUser(victim.user.id)));
        QCOMPARE(s.threads().size(), others);
        // The size shows that one thread went; the ids show that it was the right one.
        for (const ChatThread &t : s.threads())
            QVERIFY(t.user.id != victim.user.id);
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("已拉黑，对方无法再联系你")));
        QCOMPARE(m_service->requestLog().first().body, QByteArray("{}"));

        QVERIFY(run(s.unblock(victim.user.id)));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("已解除拉黑")));
        QVERIFY(!run(s.unblock(victim.user.id)));   // no longer blocked: the service refuses
        QVERIFY(!s.toast()->isEmpty());
    }

    void blockWithReasonSendsIt()
    {
        AppState &s = *m_rig->store;
        const qint64 id = s.discover().first().user.id;
        // The reason becomes the single key of the body. Without one, as in the test above, the
        // block sends an empty object.
        QVERIFY(run(s.blockUser(id, QStringLiteral("骚扰"))));
        QCOMPARE(jsonOf(m_service->requestLog().first().body), (QJsonObject{{QStringLiteral("reason"), QStringLiteral("骚扰")}}));
    }

    // 150-grapheme reason and 100-grapheme note: the reason, "｜" and the first
    // 49 graphemes of the note, counted as the user sees them.
    void reportTextIsCutToTwoHundredCharacters_data()
    {
        QTest::addColumn<QString>("unit");
        // One unit is one grapheme in each row, but takes 1, 2, 4 and 8 UTF-16 code units in turn.
        // A cut by QString length would therefore keep too little text in the last three rows, and
        // could split a character.
        QTest::newRow("plain CJK") << QStringLiteral("举");
        QTest::newRow("combining accent") << QStringLiteral("e\u0301");
        QTest::newRow("emoji with skin tone") << QStringLiteral("👍🏽");
        QTest::newRow("family emoji") << QStringLiteral("👨‍👩‍👧");
    }

    void reportTextIsCutToTwoHundredCharacters()
    {
        QFETCH(QString, unit);
        AppState &s = *m_rig->store;
        const qint64 id = s.discover().first().user.id;
        const QString reason = graphemes(unit, 150);
        const QString note = graphemes(QStringLiteral("注") + unit, 50);   // 100 graphemes
        QVERIFY(run(s.reportTarget(QStringLiteral("user"), id, reason, note)));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("已提交，我们会尽快处理")));
        const LoggedRequest sent = m_service->requestLog().last();
        QCOMPARE(targetOf(sent), QStringLiteral("POST /api/users/%1/report").arg(id));
        // The reason takes 150 and the separator 1, which leaves 49 of the 200. 24 pairs of "注"
        // and unit make 48 and one more "注" makes 49, so the cut falls inside the 25th pair.
        const QString expected = reason + QStringLiteral("｜") + graphemes(QStringLiteral("注") + unit, 24)
            + QStringLiteral("注");
        QCOMPARE(jsonOf(sent.body).value(QStringLiteral("reason")).toString(), expected);
    }

    void reportWithoutNoteSendsReasonAlone()
    {
        AppState &s = *m_rig->store;
        const qint64 id = s.discover().first().user.id;
        // With no note the separator is left out too, and the reason is sent as given.
        QVERIFY(run(s.reportTarget(QStringLiteral("user"), id, QStringLiteral("虚假资料"))));
        QCOMPARE(jsonOf(m_service->requestLog().last().body).value(QStringLiteral("reason")).toString(),
                 QStringLiteral("虚假资料"));
        // A refusal comes back as false with the service's text.
        QVERIFY(!run(s.reportTarget(QStringLiteral("user"), id, QString())));
        QVERIFY(s.toast() != std::optional<QString>(QStringLiteral("已提交，我们会尽快处理")));
    }

    void matchesAndCompatibility()
    {
        AppState &s = *m_rig->store;
        // With birth data the service derives a compatibility profile.
        QVERIFY(run(s.saveDestiny(QStringLiteral("1996-03-08"), QStringLiteral("08:30"), QStringLiteral("杭州"), false)));
        m_service->clearRequestLog();
        run(s.loadMatches());
        QCOMPARE(serviceTargets(), QStringList{QStringLiteral("GET /api/me/bazi/matches")});
        QCOMPARE(s.hasCompatProfile(), true);
        QVERIFY(!s.matches().isEmpty());

        const qint64 id = s.discover().first().user.id;
        const auto compat = run(s.compatibility(id));
        QVERIFY(compat);
        QVERIFY(compat->contains(QStringLiteral("score")));

        m_service->clearRequestLog();
        // Ids of 0 and below end without a result before a request is made, as the empty log
        // shows.
        QVERIFY(!run(s.compatibility(0)));
        QVERIFY(!run(s.compatibility(-4)));
        QVERIFY(m_service->requestLog().isEmpty());

        // Silent failures: matches empty, the profile flag kept, no result.
        m_service.reset();
        run(s.loadMatches());
        QVERIFY(s.matches().isEmpty());
        QCOMPARE(s.hasCompatProfile(), true);
        // Placed first so that a toast from the failing call would be noticed: it would replace
        // this text.
        s.showToast(QStringLiteral("之前的"));
        QVERIFY(!run(s.compatibility(id)));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("之前的")));
    }

};

QTEST_MAIN(TestStoreDiscover)
#include "tst_store_discover.moc"

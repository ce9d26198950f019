/*
 * Checks the service's rules over HTTP as the demo user: like quota, mutual likes, passes,
 * check-ins, notices, posts, profile writes and the order of the deck. A test sends requests
 * through demo and judges the status and JSON that come back; a state that would be slow or
 * awkward to reach by request is set directly on service or its store first. Day-dependent rules
 * are reached by moving now forward a day, so nothing waits for real time. Where a second person
 * is needed, another ServiceClient signs in to the same running service.
 */
#include "DemoServiceTest.h"
#include "DemoPictures.h"
#include "ServiceStore.h"

#include <QJsonArray>
#include <limits>
#include <QtTest>

// The members demo, service and now come from the base class. Qt Test runs what stands under
// private slots, so a helper such as deck belongs in the plain private section, where it is not
// taken for a test.
class TestServiceRules : public DemoServiceTest
{
    Q_OBJECT
private:

    // Ids of the people on the cards, in the order the service gives them. The person sits one
    // level down, under "user". A missing id proves removal from the deck only while fewer than
    // fifty people are eligible, since a longer deck would be cut at the limit.
    QList<int> deck()
    {
        const auto a = demo->get("/api/discover?limit=50");
        return ids(a.json.value("cards").toArray(), "user");
    }

private slots:
    // Qt Test calls this before every test function and again before every data row, so two rows
    // of one test do not build on each other's requests.
    void init()
    {
        startClockedDemo();
    }

    void seededWorldIsThere()
    {
        // Lower bounds rather than exact counts, so the seed may grow. Other tests lean on them:
        // the quota test indexes the deck up to people[2], and the pass test takes the first
        // incoming like.
        QVERIFY(deck().size() >= 5);
        const auto likes = demo->get("/api/likes").json;
        QVERIFY(likes.value("incoming").toArray().size() >= 2);
        QVERIFY(likes.value("mutual").toArray().size() >= 2);
        const auto chats = demo->get("/api/chats").json;
        QVERIFY(chats.value("threads").toArray().size() >= 2);
        QVERIFY(demo->get("/api/unread").json.value("total").toInt() > 0);
        const QString lastAt = chats.value("threads").toArray().first().toObject().value("last_at").toString();
        // Times go out as text in UTC, to the second, with a closing Z. Fractions of a second or
        // an offset such as +08:00 would fail the pattern.
        QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$").match(lastAt).hasMatch(), qPrintable(lastAt));
        QVERIFY(demo->get("/api/notices").json.value("unread").toInt() >= 1);
    }

    void dailyLikeQuotaIsRefusedWhenUsedUp()
    {
        // Two likes a day puts the refusal at the third person, well inside the seeded deck.
        service->setDailyLikeQuota(2);
        // Taken before the first like, because people who have been liked leave the deck and later
        // calls would shift the indexes.
        const QList<int> people = deck();
        QCOMPARE(demo->get("/api/discover?limit=20").json.value("likes_left").toInt(), 2);
        const auto first = demo->post(QStringLiteral("/api/discover/%1/like").arg(people[0]));
        QCOMPARE(first.status, 200);
        QCOMPARE(first.json.value("likes_left").toInt(), 1);
        // Liking the same person again costs nothing.
        QCOMPARE(demo->post(QStringLiteral("/api/discover/%1/like").arg(people[0])).json.value("likes_left").toInt(), 1);
        // The second person uses up the last like: 2, then 1 after the first, still 1 after the
        // repeat, now 0.
        QCOMPARE(demo->post(QStringLiteral("/api/discover/%1/like").arg(people[1])).json.value("likes_left").toInt(), 0);

        const auto refused = demo->post(QStringLiteral("/api/discover/%1/like").arg(people[2]));
        QCOMPARE(refused.status, 429);
        QCOMPARE(refused.detail(), QStringLiteral("今天的喜欢次数已用完，明天再来吧"));
        // A refused like changes nothing: the third person can still be found in the deck, while
        // the first, whose like counted, is gone.
        QVERIFY(deck().contains(people[2]));
        QVERIFY(!deck().contains(people[0]));

        // Moving the clock is enough to refill the quota; no reset is called. The like refused the
        // day before now goes through.
        now = now.addDays(1);
        QCOMPARE(demo->get("/api/discover?limit=20").json.value("likes_left").toInt(), 2);
        QCOMPARE(demo->post(QStringLiteral("/api/discover/%1/like").arg(people[2])).status, 200);
    }

    void likeReturnedMakesConversation_data()
    {
        // The one input of the test is also its expected result: a like makes the pair mutual
        // exactly when the other side liked first.
        QTest::addColumn<bool>("theyLikedFirst");
        QTest::newRow("returned") << true;
        QTest::newRow("first like") << false;
    }
    void likeReturnedMakesConversation()
    {
        QFETCH(bool, theyLikedFirst);
        const QList<int> likers = ids(demo->get("/api/likes").json.value("incoming").toArray());
        int peer = 0;
        // The peer must not be among the seeded likers, or the "first like" row would become
        // mutual at once. If nobody qualifies, peer stays 0 and the check after the loop ends the
        // test.
        for (int candidate : deck()) {
            if (!likers.contains(candidate)) {
                peer = candidate;
                break;
            }
        }
        QVERIFY(peer > 0);
        // Plants the other side's like without signing in as that person, so the demo user's
        // request below is the one that completes the pair.
        if (theyLikedFirst)
            service->makeLike(peer, service->demoUserId());
        const auto a = demo->post(QStringLiteral("/api/discover/%1/like").arg(peer));
        QCOMPARE(a.status, 200);
        QCOMPARE(a.json.value("mutual").toBool(), theyLikedFirst);
        // Asked of the service, not taken from the answer, so that session_id is compared with an
        // independent source. Without a conversation both must be 0; toInt also gives 0 for a null
        // or absent session_id.
        const int tid = service->conversationBetween(service->demoUserId(), peer);
        QCOMPARE(a.json.value("session_id").toInt(), tid);
        QCOMPARE(tid != 0, theyLikedFirst);

        const auto likes = demo->get("/api/likes").json;
        // The pair must move between lists, not be copied: a returned like shows under mutual and
        // no longer under outgoing, and only then does a chat thread with the peer exist.
        QCOMPARE(ids(likes.value("mutual").toArray()).contains(peer), theyLikedFirst);
        QCOMPARE(ids(likes.value("outgoing").toArray()).contains(peer), !theyLikedFirst);
        QCOMPARE(ids(demo->get("/api/chats").json.value("threads").toArray(), "user").contains(peer), theyLikedFirst);
    }

    void passRemovesFromDeckAndLikers()
    {
        const int card = deck().first();
        QCOMPARE(demo->post(QStringLiteral("/api/discover/%1/pass").arg(card)).status, 200);
        QVERIFY(!deck().contains(card));

        // The same route also takes someone who has already liked the demo user. Passing such a
        // person has to clear them from the incoming likes, not just from the deck.
        const QList<int> likers = ids(demo->get("/api/likes").json.value("incoming").toArray());
        QVERIFY(!likers.isEmpty());
        QCOMPARE(demo->post(QStringLiteral("/api/discover/%1/pass").arg(likers.first())).status, 200);
        QVERIFY(!ids(demo->get("/api/likes").json.value("incoming").toArray()).contains(likers.first()));
    }

    void secondCheckinTheSameDayIsRefused()
    {
        // With no earlier check-ins, today's is the only one in the week, which the count of 1
        // further down depends on.
        service->setCheckinHistory(service->demoUserId(), 0);
        const auto first = demo->post("/api/checkin");
        QCOMPARE(first.status, 200);
        QVERIFY(first.json.value("gained").toInt() > 0);
        // The refusal is a 409 with its own message, and the week read afterwards must still show
        // the points of the first check-in.
        const auto again = demo->post("/api/checkin");
        QCOMPARE(again.status, 409);
        QCOMPARE(again.detail(), QStringLiteral("今天已经签到过了"));

        const auto week = demo->get("/api/checkin").json;
        QCOMPARE(week.value("days").toArray().size(), 7);
        QCOMPARE(week.value("today_points").toInt(), first.json.value("gained").toInt());
        int done = 0;
        for (const auto &d : week.value("days").toArray()) {
            const QJsonObject day = d.toObject();
            // The bool from contains adds 1 or 0. Matching part of the text would count a plain
            // "done" on an earlier day as well as "done today", so a stray extra day is noticed.
            done += day.value("state").toString().contains("done");
            // Today is asked of the store, so the comparison follows the service's own day and not
            // the date of the machine running the test.
            if (day.value("date").toString() == service->store().today().toString(Qt::ISODate))
                QCOMPARE(day.value("state").toString(), QStringLiteral("done today"));
        }
        QCOMPARE(done, 1);
        QVERIFY(demo->get("/api/me").json.value("user").toObject().value("checked_in_today").toBool());

        // The refusal lasts for the day alone; the next day accepts a check-in again.
        now = now.addDays(1);
        QCOMPARE(demo->post("/api/checkin").status, 200);
    }

    void checkinStreakBonus_data()
    {
        // Length of the run before today, so the check-in under test is day daysBefore + 1. A
        // value of 2 makes it the third day, which pays 5 extra, and 6 makes it the seventh, which
        // pays 20.
        QTest::addColumn<int>("daysBefore");
        QTest::addColumn<int>("bonus");
        QTest::newRow("first day") << 0 << 0;
        QTest::newRow("second day") << 1 << 0;
        QTest::newRow("third day") << 2 << 5;
        QTest::newRow("seventh day") << 6 << 20;
    }
    void checkinStreakBonus()
    {
        QFETCH(int, daysBefore);
        QFETCH(int, bonus);
        service->setCheckinHistory(service->demoUserId(), daysBefore);
        // Read after the history is planted and before the check-in, so that the difference below
        // comes from the check-in alone.
        const int points = demo->get("/api/me").json.value("user").toObject().value("points").toInt();
        const auto a = demo->post("/api/checkin");
        QCOMPARE(a.json.value("bonus").toInt(), bonus);
        const QJsonObject me = demo->get("/api/me").json.value("user").toObject();
        // The answer reports gained without the bonus, and the balance grows by both. On the third
        // day that is the old points plus gained plus 5.
        QCOMPARE(me.value("points").toInt(), points + a.json.value("gained").toInt() + bonus);
        QCOMPARE(me.value("checkin_streak").toInt(), daysBefore + 1);
    }

    // Ids span 64 bits (a real service's time-ordered ids lie past 2^53): every
    // path that names one takes any of them, and a number past 64 bits names
    // nothing, like any other unknown path.
    void pathIdsSpanSixtyFourBits_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        // 2^53 + 1, the first whole number a double cannot hold. Passed through a double it turns
        // into 9007199254740992, so a rounded id would name its neighbour.
        const QString big = QStringLiteral("9007199254740993");
        const QString top = QStringLiteral("9223372036854775807");
        QTest::newRow("person past 2^53") << QByteArray("GET") << "/api/users/" + big << 200 << QString();
        QTest::newRow("largest person") << QByteArray("GET") << "/api/users/" + top << 200 << QString();
        // This id is not in the store. If ids were compared as doubles, the person at ...993 would
        // be found here and the answer would be 200.
        QTest::newRow("its neighbour is nobody") << QByteArray("GET") << "/api/users/9007199254740992" << 404 << QString();
        QTest::newRow("conversation past 2^53") << QByteArray("GET") << "/api/chats/" + big << 200 << QString();
        QTest::newRow("block past 2^53") << QByteArray("DELETE") << QStringLiteral("/api/blocks/9007199254740995") << 200
                                         << QString();
        QTest::newRow("gift past 2^53") << QByteArray("POST") << "/api/gifts/" + big + "/redeem" << 400 << QString();
        QTest::newRow("post past 2^53") << QByteArray("POST") << "/api/daily/" + big + "/like" << 200 << QString();
        // 2^63, one more than a signed 64-bit number can hold. The message is the one for an
        // unknown route, so the path is turned away before a person is looked up.
        QTest::newRow("past 64 bits") << QByteArray("GET") << "/api/users/9223372036854775808" << 404
                                      << QStringLiteral("接口不存在");
        // The value is only 1, yet twenty digits are refused: the length of the number counts
        // here, not just its size.
        QTest::newRow("twenty digits") << QByteArray("GET") << "/api/users/00000000000000000001" << 404
                                       << QStringLiteral("接口不存在");
    }
    void pathIdsSpanSixtyFourBits()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, detail);
        ServiceStore &store = service->store();
        const qint64 me = service->demoUserId();
        // The store is filled the same way for each row, whichever id the row names, so rows
        // differ only in the request they send.
        for (const qint64 id : {qint64(9007199254740993), qint64(9007199254740995), std::numeric_limits<qint64>::max()}) {
            ServiceUser u;
            u.id = id;
            u.nickname = QStringLiteral("远方");
            u.onboarding = QStringLiteral("done");
            store.users.insert(id, u);
        }
        const qint64 big = 9007199254740993;
        store.user(me)->blocked.insert(9007199254740995, QString());
        store.user(me)->liked.insert(big);
        store.user(big)->liked.insert(me);
        // The counter is set right before the call that takes an id from it, so the new
        // conversation, and below it the new gift record, is stored under big. Swapping either
        // pair would leave the record under an ordinary id.
        store.nextConversationId = big;
        store.openConversation(me, big);
        store.nextGiftRecordId = big;
        store.recordGift(QStringLiteral("rose"), big, me);
        ServicePost p;
        p.id = big;
        p.authorId = big;
        p.at = store.now();
        store.posts.insert(big, p);

        const auto answer = demo->send(verb, path);
        QCOMPARE(answer.status, status);
        // Rows without an expected message are judged by status alone.
        if (!detail.isEmpty())
            QCOMPARE(answer.detail(), detail);
    }

    // A notice named in a body by an id past 2^53 is that notice, not its neighbour.
    void noticeReadTakesSixtyFourBitIds()
    {
        ServiceStore &store = service->store();
        // These two ids become the same number once stored in a double, which makes a rounded
        // lookup visible.
        for (const qint64 id : {qint64(9007199254740992), qint64(9007199254740993)}) {
            ServiceNotice n;
            n.id = id;
            n.userId = service->demoUserId();
            n.title = QString::number(id);
            store.notices.insert(id, n);
        }
        // The body is written out as text so that the digits reach the service exactly as they
        // stand here.
        QCOMPARE(demo->send("POST", "/api/notices/read", R"({"id":9007199254740993})").status, 200);
        QVERIFY(store.notices.value(9007199254740993).readBy.contains(service->demoUserId()));
        // Needed besides the check above, which would also pass if both notices had been marked.
        QVERIFY(!store.notices.value(9007199254740992).readBy.contains(service->demoUserId()));
    }

    void noticeReadMarks()
    {
        const auto list = demo->get("/api/notices").json;
        const int unread = list.value("unread").toInt();
        QVERIFY(unread >= 2);
        int target = 0;
        // There is no break, so target ends as the last unread notice in the list; which one it is
        // does not matter.
        for (const auto &n : list.value("notices").toArray()) {
            if (!n.toObject().value("read").toBool())
                target = n.toObject().value("id").toInt();
        }
        QCOMPARE(demo->post("/api/notices/read", {{"id", target}}).status, 200);
        QCOMPARE(demo->get("/api/unread").json.value("notices").toInt(), unread - 1);
        QCOMPARE(demo->post("/api/notices/read", {{"id", 9999}}).status, 404);
        // Without an id the request marks everything read, where an unknown id is answered with
        // 404.
        QCOMPARE(demo->post("/api/notices/read").status, 200);
        QCOMPARE(demo->get("/api/notices").json.value("unread").toInt(), 0);

        // Read marks are per user.
        ServiceClient other(service->baseUrl());
        QVERIFY(other.signIn("13600136000"));
        // The newcomer's unread count equals the length of the demo user's whole list, although
        // the demo user has read all of it by now.
        QCOMPARE(other.get("/api/notices").json.value("unread").toInt(), list.value("notices").toArray().size());
    }

    void feedLikesToggleAndCommentsFollowScope()
    {
        // Fetches the feed anew on each call, so the result shows the state after the latest
        // request. An id that is not among the thirty posts gives an empty object, whose fields
        // read as false and 0.
        auto post = [&](int id) {
            for (const auto &p : demo->get("/api/daily?limit=30").json.value("posts").toArray()) {
                if (p.toObject().value("id").toInt() == id)
                    return p.toObject();
            }
            return QJsonObject();
        };
        const QJsonArray posts = demo->get("/api/daily?limit=30").json.value("posts").toArray();
        QVERIFY(posts.size() >= 5);
        QCOMPARE(demo->get("/api/daily?limit=1").json.value("posts").toArray().size(), 1);
        // The limit cuts the posts but leaves the list of scenes in place.
        QVERIFY(!demo->get("/api/daily?limit=1").json.value("scenes").toArray().isEmpty());

        const QJsonObject p = posts.first().toObject();
        const int id = p.value("id").toInt(), likes = p.value("likes").toInt();
        // One route both likes and unlikes. The first request flips liked, the second flips it
        // back, so a post that began with 7 likes must show 7 again.
        demo->post(QStringLiteral("/api/daily/%1/like").arg(id));
        QCOMPARE(post(id).value("liked").toBool(), !p.value("liked").toBool());
        demo->post(QStringLiteral("/api/daily/%1/like").arg(id));
        QCOMPARE(post(id).value("likes").toInt(), likes);

        // A stranger may not comment where only mutual likes may.
        ServiceClient stranger(service->baseUrl());
        QVERIFY(stranger.signIn("13500135000"));
        int mutualOnly = 0;
        // Keeps the last post open to mutual likes only. Should the feed hold none, mutualOnly
        // stays 0 and the check below stops the test before it asks for a post that does not
        // exist.
        for (const auto &v : posts) {
            if (v.toObject().value("comment_scope").toString() == QLatin1String("mutual"))
                mutualOnly = v.toObject().value("id").toInt();
        }
        QVERIFY(mutualOnly > 0);
        const auto refused = stranger.post(QStringLiteral("/api/daily/%1/comments").arg(mutualOnly), {{"text", "hi"}});
        QCOMPARE(refused.status, 403);
        QVERIFY(!refused.detail().isEmpty());
        // The scope of the first post comes from the seed, so the expected status is derived from
        // it instead of fixed.
        QCOMPARE(stranger.post(QStringLiteral("/api/daily/%1/comments").arg(id), {{"text", "好看"}}).status,
                 p.value("comment_scope").toString() == QLatin1String("all") ? 200 : 403);
    }

    void publishWithPictures()
    {
        // The upload has to come first, because the post refers to the picture by the address that
        // the upload returns.
        const QString uploaded = demo->upload(DemoPictures::photoJpeg(1)).json.value("url").toString();
        const auto ok = demo->post("/api/daily", {{"text", "周末快乐"}, {"scene", "day"}, {"comment_scope", "all"},
                                                  {"media", QJsonArray{QJsonObject{{"url", uploaded}, {"type", "image"}}}}});
        QCOMPARE(ok.status, 200);
        // A limit of 1 is enough to find the new post, since the newest comes first.
        const QJsonObject top = demo->get("/api/daily?limit=1").json.value("posts").toArray().first().toObject();
        QCOMPARE(top.value("text").toString(), QStringLiteral("周末快乐"));
        QCOMPARE(top.value("author").toObject().value("id").toInt(), service->demoUserId());
        QCOMPARE(top.value("media").toArray().size(), 1);
        // Exact equality is possible because the test holds the clock; with real time the second
        // could turn between the two requests.
        QCOMPARE(top.value("created_at").toString(), nowText());

        // A single space counts as no text, and with no picture either there is nothing to
        // publish.
        const auto empty = demo->post("/api/daily", {{"text", " "}, {"scene", "day"}, {"comment_scope", "mutual"}});
        QCOMPARE(empty.status, 400);
        const auto badUrl = demo->post("/api/daily", {{"text", "x"}, {"scene", "day"}, {"comment_scope", "all"},
                                                      {"media", QJsonArray{QJsonObject{{"url", "javascript:alert(1)"}}}}});
        QCOMPARE(badUrl.status, 400);
    }

    void profileWritesAndOnboarding()
    {
        ServiceClient fresh(service->baseUrl());
        QVERIFY(fresh.signIn("13400134000"));
        const auto social = fresh.put("/api/me/social", {{"nickname", " 阿木 "}, {"gender", "男"}, {"seek_gender", "女"},
                                                         {"city", "杭州"}, {"bio", "你好"}});
        QCOMPARE(social.status, 200);
        QJsonObject user = social.json.value("user").toObject();
        // What is stored differs from what was sent: the spaces around the nickname are trimmed,
        // and the Chinese words for the genders come back as m and f.
        QCOMPARE(user.value("nickname").toString(), QStringLiteral("阿木"));
        QCOMPARE(user.value("gender").toString(), QStringLiteral("m"));
        QCOMPARE(user.value("seek_gender").toString(), QStringLiteral("f"));
        QVERIFY(user.value("onboarding").toString() != QLatin1String("done"));

        // Month 13 and day 40 cause the refusal. The empty city does not, as the write further
        // down clears the city in the same way.
        QCOMPARE(fresh.put("/api/me/destiny", {{"birth_date", "1996-13-40"}, {"birth_city", ""}}).status, 400);
        user = fresh.put("/api/me/destiny", {{"birth_date", "1996-08-12"}, {"birth_time", "08:30"}, {"birth_city", "宁波"}})
                   .json.value("user").toObject();
        QCOMPARE(user.value("birth_time").toString(), QStringLiteral("08:30"));
        const QDate today = service->store().today();
        // The difference in years, less one while this year's 12 August is still ahead. In March
        // 2025 that is 2025 - 1996 - 1 = 28, and from the birthday on it is 29.
        QCOMPARE(user.value("age").toInt(), today.year() - 1996 - (QDate(today.year(), 8, 12) > today ? 1 : 0));
        // A field left out is kept, as the birth date shows, while an empty city clears the city.
        // The birth time is cleared through a flag of its own.
        user = fresh.put("/api/me/destiny", {{"clear_time", true}, {"birth_city", ""}}).json.value("user").toObject();
        QCOMPARE(user.value("birth_date").toString(), QStringLiteral("1996-08-12"));
        QCOMPARE(user.value("birth_time").toString(), QString());
        QCOMPARE(user.value("birth_city").toString(), QString());

        const auto privacy = fresh.put("/api/me/privacy", {{"hide_hour", true}});
        QVERIFY(privacy.json.value("user").toObject().value("hide_hour").toBool());
        // Only hide_hour was sent, so the other switch must keep its value of true.
        QVERIFY(privacy.json.value("user").toObject().value("notify_match").toBool());
        QCOMPARE(fresh.put("/api/me/privacy", {{"notify_match", "yes"}}).status, 400);

        // Ages outside the range are not refused but pulled to its ends: 10 becomes 18 and 120
        // becomes 99. After this last step onboarding reads "done", which it did not after the
        // first.
        QCOMPARE(fresh.put("/api/me/prefs", {{"age_min", 10}, {"age_max", 120}, {"city_priority", false}, {"use_bazi", true}}).status, 200);
        user = fresh.get("/api/me").json.value("user").toObject();
        QCOMPARE(user.value("onboarding").toString(), QStringLiteral("done"));
        QCOMPARE(user.value("age_min").toInt(), 18);
        QCOMPARE(user.value("age_max").toInt(), 99);
        QCOMPARE(user.value("city_priority").toBool(), false);
    }

    void deckFollowsPreferences()
    {
        // Only the genders sought, only the ages asked for, never oneself.
        QVERIFY(demo->put("/api/me/prefs", {{"age_min", 28}, {"age_max", 31}, {"city_priority", true}, {"use_bazi", true}}).status == 200);
        const auto cards = demo->get("/api/discover?limit=50").json.value("cards").toArray();
        QVERIFY(!cards.isEmpty());
        // Tells whether the card before was from the same city, and starts true so that the first
        // card may be either. Same city, other city, same city fails at the third card: sameCity
        // is true while sameCitySeen is false.
        bool sameCitySeen = true;
        for (const auto &c : cards) {
            const QJsonObject u = c.toObject().value("user").toObject();
            QCOMPARE(u.value("gender").toString(), QStringLiteral("m"));
            QVERIFY(u.value("age").toInt() >= 28 && u.value("age").toInt() <= 31);
            QVERIFY(u.value("id").toInt() != service->demoUserId());
            QVERIFY(c.toObject().value("compat").toObject().value("score").toInt() > 0);
            // Same city first.
            const bool sameCity = u.value("city").toString() == QStringLiteral("杭州");
            QVERIFY(!sameCity || sameCitySeen);
            sameCitySeen = sameCity;
        }
        QCOMPARE(demo->get("/api/discover?limit=2").json.value("cards").toArray().size(), 2);
    }

};

QTEST_MAIN(TestServiceRules)
#include "tst_service_rules.moc"

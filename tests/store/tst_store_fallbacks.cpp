// Answers the stand-in service never gives (missing keys, one failing route),
// served by a small canned server: the store's defaults, fallbacks and silent
// failures.
#include "StoreTestCase.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Method, path and query, in the form the canned server uses both to pick an answer and to report
// what it saw. The query is part of the key: limit=30 for the feed and limit=1 for the scenes are
// answered separately although the path is the same.
const QString meTarget = QStringLiteral("GET /api/me");
const QString compatTarget = QStringLiteral("GET /api/me/bazi/matches");
const QString chatsTarget = QStringLiteral("GET /api/chats");
const QString unreadTarget = QStringLiteral("GET /api/unread");
const QString todayTarget = QStringLiteral("GET /api/daily/today");
const QString feedTarget = QStringLiteral("GET /api/daily?limit=30");
const QString scenesTarget = QStringLiteral("GET /api/daily?limit=1");
const QString weekTarget = QStringLiteral("GET /api/checkin");
const QString checkinTarget = QStringLiteral("POST /api/checkin");

// The text is copied up to its terminating null and is not parsed, so a row can hold any shape of
// answer, including keys of the wrong type.
QByteArray j(const char *text)
{
    return QByteArray(text);
}

}

// Tests give the server an answer per target, run store calls and compare the store's state, the
// toast and the targets seen. A second answer() for a target replaces the first. clear() forgets
// the requests seen but keeps the answers, and hold() keeps a target's answer back until
// release().
class TestStoreFallbacks : public StoreTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { keepSettingsApart(); }

    // No load of the store is asked for here, so a test that compares the whole list of targets
    // sees the requests of its own calls.
    void init() { startCanned(); }

    void cleanup() { stopAll(); }

    // Each follow-up load starts only after the one before has its answer.
    void followUpLoadsRunOneAfterAnother()
    {
        m_server->answer(meTarget, 200, j(R"({"user":{"id":5,"nickname":"阿木","onboarding":"profile"}})"));
        // An empty object is a good answer for the follow-up loads, so a request missing from the
        // list further down cannot be put down to a failed load before it.
        for (const QString &t : {compatTarget, chatsTarget, unreadTarget, todayTarget, feedTarget, scenesTarget, weekTarget})
            m_server->answer(t, 200, j("{}"));
        m_server->hold(todayTarget);

        // Started but not waited for: with today's answer held back, waiting here would not end.
        // The task is kept so that it can be waited for after release().
        QCoro::Task<> boot = m_rig->store->bootstrap();
        QTRY_VERIFY(m_server->targets().contains(todayTarget));
        // Give a client that loads side by side every chance to send more.
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
        // The held request is the last one. Feed, scenes and week have not been asked for,
        // although the client had 50 rounds of the event loop in which to do so.
        QCOMPARE(m_server->targets(), (QStringList{meTarget, compatTarget, chatsTarget, unreadTarget, todayTarget}));
        // The user and the onboarding state were in place before the loads.
        QCOMPARE(m_rig->store->boot(), AppState::Boot::Ready);
        QCOMPARE(m_rig->store->onboarding(), QStringLiteral("profile"));
        QCOMPARE(m_rig->store->me()->nickname, QStringLiteral("阿木"));

        m_server->release();
        QCoro::waitFor(boot);
        QCOMPARE(m_server->targets(),
                 (QStringList{meTarget, compatTarget, chatsTarget, unreadTarget, todayTarget, feedTarget, scenesTarget,
                              weekTarget}));
    }

    void userAnswerShapes_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("hasMe");
        QTest::addColumn<QString>("onboarding");
        QTest::addColumn<qint64>("ageMin");
        QTest::newRow("user with state") << j(R"({"user":{"id":3,"onboarding":"destiny","age_min":25}})") << true << "destiny" << qint64(25);
        // A user object, when there is one, is the sole source. Its missing state becomes "done"
        // and its missing age_min becomes 22, while the "basic" at the top level is passed over.
        QTest::newRow("user without state") << j(R"({"user":{"id":3},"onboarding":"basic"})") << true << "done" << qint64(22);
        // Without a user object the same keys are read from the top level: "basic" and 30 are
        // taken over, but me() stays empty.
        QTest::newRow("no user: top level") << j(R"({"onboarding":"basic","age_min":30})") << false << "basic" << qint64(30);
        // A user that is not an object counts as no user, so the state comes from the top level
        // here too.
        QTest::newRow("user is text") << j(R"({"user":"x","onboarding":"prefs"})") << false << "prefs" << qint64(22);
        QTest::newRow("empty") << j("{}") << false << "done" << qint64(22);
    }

    void userAnswerShapes()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, hasMe);
        QFETCH(QString, onboarding);
        QFETCH(qint64, ageMin);
        m_server->answer(meTarget, 200, answer);
        run(m_rig->store->bootstrap());
        // Holds for each row: a successful answer is enough to be Ready, even "{}" with no user in
        // it.
        QCOMPARE(m_rig->store->boot(), AppState::Boot::Ready);
        QCOMPARE(m_rig->store->me().has_value(), hasMe);
        QCOMPARE(m_rig->store->onboarding(), onboarding);
        QCOMPARE(m_rig->store->prefs().ageMin, ageMin);
    }

    void bootstrapFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("signed out") << 401;
        QTest::newRow("server error") << 500;
        // 0 is not an HTTP status. The test takes it as the sign to destroy the server before the
        // call.
        QTest::newRow("no server") << 0;
    }

    void bootstrapFailures()
    {
        QFETCH(int, status);
        if (status == 0)
            m_server.reset();
        else
            m_server->answer(meTarget, status, j(R"({"detail":"请先登录"})"));
        run(m_rig->store->bootstrap());
        // A 500 and a missing server end in LoggedOut just as a 401 does. There is no toast
        // either, although the error answers carry a detail text that other calls would show.
        QCOMPARE(m_rig->store->boot(), AppState::Boot::LoggedOut);
        QVERIFY(!m_rig->store->toast());
        QVERIFY(!m_rig->store->me());
        // The server is gone in the last row. In the other two the user request stands alone,
        // because a failed bootstrap starts none of the follow-up loads.
        if (m_server)
            QCOMPARE(m_server->targets(), QStringList{meTarget});
    }

    void refreshThreadsCounters_data()
    {
        QTest::addColumn<QByteArray>("chats");
        QTest::addColumn<qint64>("remainingNew");
        QTest::addColumn<qint64>("newLimit");
        QTest::newRow("chats_left only") << j(R"({"chats_left":3})") << qint64(3) << qint64(0);
        QTest::newRow("remaining_new wins") << j(R"({"remaining_new":5,"chats_left":3,"new_limit":8})") << qint64(5) << qint64(8);
        QTest::newRow("neither") << j(R"({"new_limit":"6"})") << qint64(0) << qint64(6);
        QTest::newRow("unusable remaining_new") << j(R"({"remaining_new":"五","chats_left":4})") << qint64(4) << qint64(0);
        QTest::newRow("remaining_new as text") << j(R"({"remaining_new":"7","chats_left":4})") << qint64(7) << qint64(0);
    }

    void refreshThreadsCounters()
    {
        QFETCH(QByteArray, chats);
        QFETCH(qint64, remainingNew);
        QFETCH(qint64, newLimit);
        m_server->answer(chatsTarget, 200, chats);
        m_server->answer(unreadTarget, 200, j(R"({"total":4,"notices":2})"));
        run(m_rig->store->refreshThreads());
        QCOMPARE(m_rig->store->remainingNew(), remainingNew);
        QCOMPARE(m_rig->store->newLimit(), newLimit);
        QCOMPARE(m_rig->store->unread(), 4);
        QCOMPARE(m_rig->store->noticeUnread(), 2);
        // The list comes first and the counters second. A failing list ends the round before the
        // counters, as the next test shows.
        QCOMPARE(m_server->targets(), (QStringList{chatsTarget, unreadTarget}));
    }

    void refreshThreadsFailuresAreSilent()
    {
        AppState &s = *m_rig->store;
        // The second thread has no user. It is kept all the same, and its nickname becomes the
        // placeholder "陌生人".
        m_server->answer(chatsTarget, 200,
                         j(R"({"threads":[{"id":9,"user":{"id":2,"nickname":"小雨"}},{"id":10}],"remaining_new":2})"));
        m_server->answer(unreadTarget, 200, j(R"({"total":4,"notices":2})"));
        run(s.refreshThreads());
        QCOMPARE(s.threads().size(), 2);
        QCOMPARE(s.threads().at(1).user.nickname, QStringLiteral("陌生人"));
        // Drops the requests of the first round; the comparison with a single target below would
        // fail with them.
        m_server->clear();

        // The list fails: nothing changes and the counters are not asked for.
        m_server->answer(chatsTarget, 500, j(R"({"detail":"坏了"})"));
        run(s.refreshThreads());
        QCOMPARE(m_server->targets(), QStringList{chatsTarget});
        QCOMPARE(s.threads().size(), 2);
        QCOMPARE(s.remainingNew(), 2);
        QCOMPARE(s.unread(), 4);
        QCOMPARE(s.noticeUnread(), 2);
        QVERIFY(!s.toast());

        // The counters fail: the list is new, the counters keep their values.
        m_server->answer(chatsTarget, 200, j(R"({"threads":[{"id":11}]})"));
        m_server->answer(unreadTarget, 503, j("{}"));
        run(s.loadThreads());
        QCOMPARE(s.threads().size(), 1);
        QCOMPARE(s.threads().first().id, 11);
        // This number comes with the list, not from the unread route. The new list lacks the key,
        // so it falls from 2 to 0, while unread and noticeUnread keep their 4 and 2.
        QCOMPARE(s.remainingNew(), 0);
        QCOMPARE(s.unread(), 4);
        QCOMPARE(s.noticeUnread(), 2);
        QVERIFY(!s.toast());
    }

    // A round whose list is the one shown changes nothing and says nothing;
    // any other list is shown, even one shown before, and the counts are
    // asked for every round.
    void refreshThreadsReadsOnlyAChangedList()
    {
        AppState &s = *m_rig->store;
        const QByteArray listA = j(R"({"threads":[{"id":1},{"id":2}],"remaining_new":3})");
        const QByteArray listB = j(R"({"threads":[{"id":2}],"remaining_new":1})");
        m_server->answer(chatsTarget, 200, listA);
        m_server->answer(unreadTarget, 200, j(R"({"total":4})"));
        run(s.refreshThreads());
        QCOMPARE(s.threads().size(), 2);

        // The spies are made after the first load, so their counts cover the later rounds alone.
        QSignalSpy threads(&s, &AppState::threadsChanged);
        QSignalSpy remaining(&s, &AppState::remainingNewChanged);
        QSignalSpy unread(&s, &AppState::unreadChanged);
        // The list stays the same and the total goes from 4 to 5. The round skips the list but
        // still takes over the count, with one signal for it.
        m_server->answer(unreadTarget, 200, j(R"({"total":5})"));
        run(s.refreshThreads());
        QCOMPARE(threads.count(), 0);
        QCOMPARE(remaining.count(), 0);
        QCOMPARE(s.unread(), 5);
        QCOMPARE(unread.count(), 1);

        // A different list is read as a whole: one threadsChanged, one thread instead of two, and
        // remainingNew down from 3 to 1.
        m_server->answer(chatsTarget, 200, listB);
        run(s.refreshThreads());
        QCOMPARE(threads.count(), 1);
        QCOMPARE(s.threads().size(), 1);
        QCOMPARE(s.remainingNew(), 1);

        // Back to the first list: it is not the one shown, so it is read.
        m_server->answer(chatsTarget, 200, listA);
        run(s.refreshThreads());
        QCOMPARE(threads.count(), 2);
        QCOMPARE(s.threads().size(), 2);
        QCOMPARE(s.remainingNew(), 3);

        // A row removed here (a delete) comes back when the service still lists it.
        m_server->answer(QStringLiteral("DELETE /api/chats/2"), 200, j("{}"));
        // Holding the list answer opens a gap between the local removal and the reload, so each
        // state can be seen: 2 threads, then 1, then 2 again. The held answer equals the one from
        // the round before. A comparison with that last answer alone, blind to the removed row,
        // would skip it and leave the row out.
        m_server->hold(chatsTarget);
        QCoro::Task<bool> deleting = s.deleteChat(2);
        QTRY_COMPARE(s.threads().size(), 1);
        m_server->release();
        QVERIFY(QCoro::waitFor(deleting));
        QCOMPARE(s.threads().size(), 2);
    }

    // refreshAfterCheckin: the check-in, then the week and the user, whatever
    // happened before. `toasts`: every toast shown, in order.
    void checkinToasts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("meStatus");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<QStringList>("requests");
        // The user is fetched twice on success: once inside the check-in itself, and once more as
        // the last step, after the week.
        const QStringList afterSuccess{checkinTarget, meTarget, weekTarget, meTarget};
        // A gain of 0 hides the bonus as well: the 5 does not appear in the toast.
        QTest::newRow("nothing gained") << 200 << j(R"({"gained":0,"bonus":5})") << 200 << QStringList{"签到成功"} << afterSuccess;
        QTest::newRow("no keys") << 200 << j("{}") << 200 << QStringList{"签到成功"} << afterSuccess;
        QTest::newRow("points") << 200 << j(R"({"gained":10})") << 200 << QStringList{"签到成功，积分 +10"} << afterSuccess;
        // Points sent as text are read as a number, and a bonus of 0 adds no brackets to the
        // toast.
        QTest::newRow("points as text, no bonus") << 200 << j(R"({"gained":"10","bonus":0})") << 200
                                                  << QStringList{"签到成功，积分 +10"} << afterSuccess;
        QTest::newRow("points and streak bonus") << 200 << j(R"({"gained":10,"bonus":5})") << 200
                                                 << QStringList{"签到成功，积分 +10（连续签到奖励 +5）"} << afterSuccess;
        // The failed reload inside the check-in is replaced at once by the
        // check-in toast; the last reload's failure then shows as its own.
        QTest::newRow("user reloads fail") << 200 << j(R"({"gained":3})") << 500
                                           << QStringList{"请求失败(500)", "签到成功，积分 +3", "请求失败(500)"} << afterSuccess;
        // A refused check-in skips the user reload of its own, hence one target fewer. The week
        // and the final user reload still follow, and the toast is the service's detail text.
        QTest::newRow("refused") << 400 << j(R"({"detail":"今天已经签到过了"})") << 200 << QStringList{"今天已经签到过了"}
                                 << QStringList{checkinTarget, weekTarget, meTarget};
    }

    void checkinToasts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(int, meStatus);
        QFETCH(QStringList, toasts);
        QFETCH(QStringList, requests);
        m_server->answer(checkinTarget, status, answer);
        // The failing answer has no detail, so the toast falls back to the status code:
        // "请求失败(500)".
        m_server->answer(meTarget, meStatus, meStatus == 200 ? j(R"({"user":{"id":1,"points":120}})") : j("{}"));
        m_server->answer(weekTarget, 200, j(R"({"days":[{"label":"一","date":"2024-05-01","state":"done"}],"today_points":10})"));
        QStringList shown;
        // The store holds one toast at a time, so the texts are gathered as they change, and the
        // connection has to exist before the call. A change that leaves no toast is not recorded.
        connect(m_rig->store.get(), &AppState::toastChanged, this, [&] {
            if (m_rig->store->toast())
                shown.append(*m_rig->store->toast());
        });
        run(m_rig->store->refreshAfterCheckin());
        QCOMPARE(m_server->targets(), requests);
        QCOMPARE(shown, toasts);
        // Checked for the refused row as well, since the week is loaded whatever became of the
        // check-in.
        QCOMPARE(m_rig->store->checkinDays().size(), 1);
        QCOMPARE(m_rig->store->todayPoints(), 10);
        // With failing reloads no user has been loaded in this test, so me() would have no points
        // to read.
        if (meStatus == 200)
            QCOMPARE(m_rig->store->me()->points, 120);
    }

    void checkinWeekFailureEmptiesTheWeek()
    {
        // The third entry is not an object and is dropped, so three entries give two days.
        m_server->answer(weekTarget, 200, j(R"({"days":[{"label":"一"},{"label":"二"},"x"],"today_points":7})"));
        run(m_rig->store->loadCheckin());
        QCOMPARE(m_rig->store->checkinDays().size(), 2);
        m_server->answer(weekTarget, 500, j("{}"));
        run(m_rig->store->loadCheckin());
        // A failed week load empties the days, yet today's points keep the 7 from the load before,
        // and no toast tells of the failure.
        QVERIFY(m_rig->store->checkinDays().isEmpty());
        QCOMPARE(m_rig->store->todayPoints(), 7);
        QVERIFY(!m_rig->store->toast());
    }

    void scenesFallBackOnlyWhenNoneAreLoaded()
    {
        AppState &s = *m_rig->store;
        // Compared as a list, so the order of the built-in scenes counts as well as their number.
        const QStringList builtIn{"gate", "cafe", "gallery", "park", "desk", "night"};
        // Holds the store by reference and reads the scenes anew at each call, so one helper
        // serves the checks after each load.
        auto keys = [&s] {
            QStringList out;
            for (const SceneItem &i : s.scenes())
                out.append(i.key);
            return out;
        };

        m_server->answer(scenesTarget, 500, j("{}"));
        run(s.loadScenes());
        QCOMPARE(keys(), builtIn);
        QCOMPARE(s.scenes().first().name, QStringLiteral("城门暮色"));
        QCOMPARE(s.scenes().last().name, QStringLiteral("夜里窗灯"));
        // A second failure finds the built-in scenes in place and does not add them again; the
        // list still has six.
        run(s.loadScenes());
        QCOMPARE(keys(), builtIn);

        // A good answer replaces the built-in scenes as a whole. "gate" is in both lists, but it
        // moves to the second place, where the service has it.
        m_server->answer(scenesTarget, 200, j(R"({"scenes":[{"key":"lake","name":"湖边"},{"key":"gate","name":"城门"}]})"));
        run(s.loadScenes());
        QCOMPARE(keys(), (QStringList{"lake", "gate"}));

        // The same failure as at the start, now with two scenes loaded: they stay, and the
        // built-in ones do not come back.
        m_server->answer(scenesTarget, 500, j("{}"));
        run(s.loadScenes());
        QCOMPARE(keys(), (QStringList{"lake", "gate"}));
        QVERIFY(!s.toast());

        // An empty list in a good answer is taken as it is. The fallback belongs to a failed
        // request, not to an empty result.
        m_server->answer(scenesTarget, 200, j(R"({"scenes":[]})"));
        run(s.loadScenes());
        QVERIFY(s.scenes().isEmpty());
    }

    void reportRouting_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::newRow("chat") << "chat" << "/api/chats/42/report";
        QTest::newRow("thread") << "thread" << "/api/chats/42/report";
        QTest::newRow("post") << "post" << "/api/daily/42/report";
        QTest::newRow("daily") << "daily" << "/api/daily/42/report";
        QTest::newRow("user") << "user" << "/api/users/42/report";
        // Kinds other than the two for chats and the two for daily posts go to the user route,
        // unknown ones included. The comparison is case-sensitive, so "Chat" ends up there too.
        QTest::newRow("comment") << "comment" << "/api/users/42/report";
        QTest::newRow("case differs") << "Chat" << "/api/users/42/report";
    }

    void reportRouting()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        m_server->answer(QStringLiteral("POST ") + path, 200, j("{}"));
        QVERIFY(run(m_rig->store->reportTarget(kind, 42, QStringLiteral("广告"), QStringLiteral("一直发链接"))));
        QCOMPARE(m_server->targets(), QStringList{QStringLiteral("POST ") + path});
        QCOMPARE(m_server->seen().first().json().value(QStringLiteral("reason")).toString(),
                 QStringLiteral("广告｜一直发链接"));
    }

    void compatibilityShapes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        // An invalid QVariant and QVariant(0) differ: the second stands for a result whose score
        // is 0.
        QTest::addColumn<QVariant>("score");   // invalid: no result
        // The compat object is preferred to the answer around it, so the score is 81 and not 5.
        QTest::newRow("compat object") << 200 << j(R"({"compat":{"score":81},"score":5})") << QVariant(81);
        QTest::newRow("inside user") << 200 << j(R"({"user":{"compat":{"score":64}}})") << QVariant(64);
        QTest::newRow("whole answer by score") << 200 << j(R"({"score":72})") << QVariant(72);
        // The whole answer counts as a result when it has a score other than 0 or a label that is
        // not empty. Here the label alone is enough, and the score stays 0. In the next row both
        // are lacking and there is no result.
        QTest::newRow("whole answer by label") << 200 << j(R"({"score":0,"label":"相生"})") << QVariant(0);
        QTest::newRow("nothing usable") << 200 << j(R"({"score":0,"label":""})") << QVariant();
        QTest::newRow("failure") << 404 << j(R"({"detail":"没有"})") << QVariant();
    }

    void compatibilityShapes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QVariant, score);
        m_server->answer(QStringLiteral("GET /api/users/8/compatibility"), status, answer);
        const auto result = run(m_rig->store->compatibility(8));
        QCOMPARE(result.has_value(), score.isValid());
        if (result)
            QCOMPARE(result->value(QStringLiteral("score")).toInt(), score.toInt());
        // Holds for the 404 too: its detail text is not shown, and the caller learns of the
        // failure from the missing result alone.
        QVERIFY(!m_rig->store->toast());
    }

    void noticesCountAndReadMarks()
    {
        AppState &s = *m_rig->store;
        // Id 2 is listed twice, both times unread. The answer has no "unread" key, so the store
        // counts the entries itself and gets 2.
        const QByteArray three = j(R"({"notices":[{"id":1,"read":true},{"id":2,"read":false},{"id":2,"read":false},{"id":3,"read":true}]})");
        m_server->answer(QStringLiteral("GET /api/notices"), 200, three);
        run(s.loadNotices());
        QCOMPARE(s.notices().size(), 4);
        QCOMPARE(s.noticeUnread(), 2);

        // The same four entries, but now the service sends a number, and its 5 wins over the 2
        // that counting would give.
        m_server->answer(QStringLiteral("GET /api/notices"), 200,
                         j(R"({"notices":[{"id":1,"read":true},{"id":2,"read":false},{"id":2,"read":false},{"id":3,"read":true}],"unread":5})"));
        run(s.loadNotices());
        QCOMPARE(s.noticeUnread(), 5);

        m_server->answer(QStringLiteral("POST /api/notices/read"), 200, j("{}"));
        m_server->clear();
        run(s.markNoticeRead(2));
        QCOMPARE(m_server->seen().first().json(), (QJsonObject{{QStringLiteral("id"), 2}}));
        // The count is taken anew from the list, not lowered from 5. Both entries with id 2 are
        // now read, which leaves 0; subtracting one would give 4.
        QCOMPARE(s.noticeUnread(), 0);
        QCOMPARE(s.notices().at(1).read, true);
        QCOMPARE(s.notices().at(2).read, true);

        // A notice that is not in the list: posted, then only recounted.
        m_server->answer(QStringLiteral("GET /api/notices"), 200, three);
        run(s.loadNotices());
        run(s.markNoticeRead(99));
        QCOMPARE(s.noticeUnread(), 2);

        // A refused mark changes nothing.
        m_server->answer(QStringLiteral("POST /api/notices/read"), 403, j(R"({"detail":"不是你的通知"})"));
        // The entries are marked after the service has agreed, so a refusal needs no undoing. Its
        // detail text becomes the toast.
        run(s.markNoticeRead(2));
        QCOMPARE(s.noticeUnread(), 2);
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("不是你的通知")));
    }

    void markAllReadOnEmptyList()
    {
        AppState &s = *m_rig->store;
        m_server->answer(QStringLiteral("POST /api/notices/read"), 200, j("{}"));
        run(s.markAllNoticesRead());
        // A body without an id stands for the whole list, where markNoticeRead() sends the id. The
        // request goes out, and the toast appears, even with no notices loaded.
        QCOMPARE(m_server->seen().first().body, QByteArray("{}"));
        QCOMPARE(s.noticeUnread(), 0);
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("已全部标为已读")));
    }

    void appliedSkins_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("skins");
        // In the order bubble, font, board, the same order in which the test puts together the
        // three values of the store.
        const QStringList defaults{"bubble_default", "font_default", "board_default"};
        // Each slot falls back by itself: the font is taken over while bubble and board keep their
        // defaults.
        QTest::newRow("only font") << 200 << j(R"({"applied":{"font":"font_hand"}})")
                                   << QStringList{"bubble_default", "font_hand", "board_default"};
        QTest::newRow("all three") << 200 << j(R"({"applied":{"bubble":"bubble_star","font":"font_hand","board":"board_night"}})")
                                   << QStringList{"bubble_star", "font_hand", "board_night"};
        // An empty text, a null and a missing key come to the same: bubble, font and board each
        // get their default.
        QTest::newRow("empty texts") << 200 << j(R"({"applied":{"bubble":"","font":null}})") << defaults;
        // The bubble stands beside "applied" rather than inside it, and is not used.
        QTest::newRow("no applied") << 200 << j(R"({"bubble":"bubble_star"})") << defaults;
        QTest::newRow("unknown id kept as is") << 200 << j(R"({"applied":{"board":"board_moon"}})")
                                               << QStringList{"bubble_default", "font_default", "board_moon"};
        QTest::newRow("failure") << 500 << j("{}") << defaults;
    }

    void appliedSkins()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, skins);
        m_server->answer(QStringLiteral("GET /api/skins"), status, answer);
        run(m_rig->store->loadSkinApplied());
        QCOMPARE((QStringList{m_rig->store->skinBubble(), m_rig->store->skinFont(), m_rig->store->skinBoard()}), skins);
        QVERIFY(!m_rig->store->toast());
    }

    void deckShapes()
    {
        AppState &s = *m_rig->store;
        // The middle card has no user and is dropped, so three cards give two. The score of the
        // last comes from the compat object inside its user, and the text "4" is read as a number.
        m_server->answer(QStringLiteral("GET /api/discover?limit=20"), 200,
                         j(R"({"cards":[{"user":{"id":1}},{"compat":{"score":9}},{"user":{"id":2,"compat":{"score":70}}}],"likes_left":"4"})"));
        run(s.loadDiscover());
        QCOMPARE(s.discover().size(), 2);
        QCOMPARE(s.discover().at(1).score, 70);
        QCOMPARE(s.likesLeft(), 4);

        // "{}" is a good answer, not a failure: it empties the deck and takes the quota from 4 to
        // 0 instead of keeping the old values.
        m_server->answer(QStringLiteral("GET /api/discover?limit=20"), 200, j("{}"));
        run(s.loadDiscover());
        QVERIFY(s.discover().isEmpty());
        QCOMPARE(s.likesLeft(), 0);

        // A like of someone not in the deck still lowers the quota; both cards of a person go.
        m_server->answer(QStringLiteral("GET /api/discover?limit=20"), 200,
                         j(R"({"cards":[{"user":{"id":1}},{"user":{"id":2}},{"user":{"id":1}}],"likes_left":2})"));
        run(s.loadDiscover());
        m_server->answer(QStringLiteral("POST /api/discover/7/like"), 200, j(R"({"mutual":true})"));
        m_server->answer(QStringLiteral("POST /api/discover/1/like"), 200, j("{}"));
        m_server->answer(QStringLiteral("GET /api/likes"), 500, j(R"({"detail":"稍后再试"})"));
        // Person 7 is not in the deck, so the three cards stay, while the quota goes from 2 to 1.
        // No name is given, hence "TA" in the match peek. The match is announced even though the
        // reload of the likes that follows it fails.
        run(s.likeUser(7));
        QCOMPARE(s.discover().size(), 3);
        QCOMPARE(s.likesLeft(), 1);
        QCOMPARE(s.matchPeek()->name, QStringLiteral("TA"));
        QCOMPARE(s.matchPeek()->sid, 0);           // no session_id in the answer
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("稍后再试")));   // the likes reload failed
        // Both cards of person 1 leave, three down to one, but the quota falls by one, from 1 to
        // 0: it counts likes sent, not cards removed.
        run(s.likeUser(1, QStringLiteral("一")));
        QCOMPARE(s.discover().size(), 1);
        QCOMPARE(s.discover().first().user.id, 2);
        QCOMPARE(s.likesLeft(), 0);
    }

};

QTEST_MAIN(TestStoreFallbacks)
#include "tst_store_fallbacks.moc"

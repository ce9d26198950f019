// The bodies the store's writes send and what it does with the answers, served
// by a small canned server so every answer shape and failure can be chosen.
#include "JsonFixture.h"
#include "StoreTestCase.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Drives a real store against a canned HTTP server and checks both ends: the requests the server
// recorded, and the state, return value and toast the store is left with. A case registers an
// answer under "METHOD path", runs a store call to its end and then compares; registering the same
// target again replaces its answer. Holding a target keeps its answer back until release(), which
// lets a case look at the store halfway through a call. clear() forgets the recorded requests but
// leaves answers and holds in place. The server and the rig are set up before and torn down after
// every data row, so rows do not affect each other.
QByteArray j(const char *text)
{
    return QByteArray(text);
}

// The query string is part of the target, so a load with another limit would neither match this
// answer nor pass the target comparisons below.
const QString feedTarget = QStringLiteral("GET /api/daily?limit=30");

}

class TestStoreWrites : public StoreTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { keepSettingsApart(); }

    // Runs for each data row too, which is why cases can treat seen().first() as their own first
    // request and count on default store values.
    void init() { startCanned(); }

    // Qt Test calls this even when a comparison failed and returned early, so a broken case does
    // not leave its server running for the next.
    void cleanup() { stopAll(); }

    void destinyBody_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("city");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QJsonObject>("body");
        // With skip set, the filled-in date, time and city are dropped from the body altogether,
        // not sent as empty strings.
        QTest::newRow("skip sends only skip") << "1996-03-08" << "08:30" << "杭州" << true << obj(R"({"skip":true})");
        QTest::newRow("all given") << "1996-03-08" << "08:30" << "杭州" << false
                                   << obj(R"({"skip":false,"birth_date":"1996-03-08","birth_time":"08:30","birth_city":"杭州"})");
        // Empty fields are not treated alike: an empty date or time is left out, while an empty
        // city is still sent as "".
        QTest::newRow("all empty: city still sent") << "" << "" << "" << false << obj(R"({"skip":false,"birth_city":""})");
        QTest::newRow("no time") << "1996-03-08" << "" << "" << false
                                 << obj(R"({"skip":false,"birth_date":"1996-03-08","birth_city":""})");
    }

    void destinyBody()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, city);
        QFETCH(bool, skip);
        QFETCH(QJsonObject, body);
        // A new store starts at "done", so seeing "prefs" afterwards proves that the state was
        // taken from this answer.
        m_server->answer(QStringLiteral("PUT /api/me/destiny"), 200, j(R"({"user":{"id":1,"onboarding":"prefs"}})"));
        QVERIFY(run(m_rig->store->saveDestiny(date, time, city, skip)));
        QCOMPARE(m_server->seen().first().json(), body);
        QCOMPARE(m_rig->store->onboarding(), QStringLiteral("prefs"));
    }

    // One store goes through four answers in turn, and each step checks against what the previous
    // one left, so the order of the blocks matters.
    void socialAnswerShapes()
    {
        AppState &s = *m_rig->store;
        const QString target = QStringLiteral("PUT /api/me/social");
        m_server->answer(target, 200, j(R"({"user":{"id":1,"nickname":"阿木","onboarding":"destiny"}})"));
        QVERIFY(run(s.saveSocial("阿木", "f", "m", "杭州", "你好")));
        QCOMPARE(m_server->seen().first().json(),
                 obj(R"({"nickname":"阿木","gender":"f","seek_gender":"m","city":"杭州","bio":"你好"})"));
        QCOMPARE(s.me()->nickname, QStringLiteral("阿木"));
        QCOMPARE(s.onboarding(), QStringLiteral("destiny"));

        // A user without a state keeps the current one.
        m_server->answer(target, 200, j(R"({"user":{"id":1,"nickname":"阿森"}})"));
        QVERIFY(run(s.saveSocial("阿森", "f", "m", "", "")));
        QCOMPARE(s.me()->nickname, QStringLiteral("阿森"));
        // Still the value from the first answer: a missing onboarding field means unchanged, not
        // reset to "done".
        QCOMPARE(s.onboarding(), QStringLiteral("destiny"));

        // No user object: nothing changes, still a success.
        m_server->answer(target, 200, j(R"({"ok":true})"));
        QVERIFY(run(s.saveSocial("别的", "m", "all", "", "")));
        // The request said 别的, but the store takes the user from the answer and not from what it
        // sent, so the earlier name stays.
        QCOMPARE(s.me()->nickname, QStringLiteral("阿森"));

        m_server->answer(target, 400, j(R"({"detail":"昵称太长了"})"));
        // A refusal gives false, shows the answer's detail as the toast and leaves the loaded user
        // alone.
        QVERIFY(!run(s.saveSocial("x", "m", "all", "", "")));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("昵称太长了")));
        QCOMPARE(s.me()->nickname, QStringLiteral("阿森"));
    }

    // Saving the filter is followed by a reload of the user and then of discover. The three blocks
    // cover a failed reload, a successful one and a refused save, all on the same store.
    void finishOnboardingClampsAndReloads()
    {
        AppState &s = *m_rig->store;
        m_server->answer(QStringLiteral("PUT /api/me/prefs"), 200, j("{}"));
        m_server->answer(QStringLiteral("GET /api/me"), 500, j("{}"));
        m_server->answer(QStringLiteral("GET /api/discover?limit=20"), 200, j(R"({"likes_left":9})"));
        QStringList toasts;
        // toast() holds just the latest text, so the order of several toasts has to be collected
        // from the signal. Changes that clear the toast are skipped.
        connect(&s, &AppState::toastChanged, this, [&] {
            if (s.toast())
                toasts.append(*s.toast());
        });
        // The limits apply to the body alone: 16 is sent as 18 and 120 as 99, while the store
        // keeps the numbers it was given.
        QVERIFY(run(s.finishOnboarding(16, 120, false, false)));
        QCOMPARE(m_server->targets(), (QStringList{"PUT /api/me/prefs", "GET /api/me", "GET /api/discover?limit=20"}));
        QCOMPARE(m_server->seen().first().json(),
                 obj(R"({"age_min":18,"age_max":99,"city_priority":false,"use_bazi":false})"));
        // The ages as chosen, since the reload failed and kept them.
        QCOMPARE(s.prefs().ageMin, 16);
        QCOMPARE(s.prefs().ageMax, 120);
        QCOMPARE(s.prefs().useBazi, false);
        QCOMPARE(s.onboarding(), QStringLiteral("done"));
        // Comes from the discover answer, so the failed user reload before it did not stop the
        // sequence.
        QCOMPARE(s.likesLeft(), 9);
        // The save is confirmed before the reload starts, so the reload's error comes second and
        // is the text left on screen.
        QCOMPARE(toasts, (QStringList{"已保存遇见筛选", "请求失败(500)"}));

        // A successful reload replaces them with the service's values.
        m_server->answer(QStringLiteral("GET /api/me"), 200, j(R"({"user":{"id":1,"age_min":20,"age_max":40}})"));
        QVERIFY(run(s.finishOnboarding(16, 120, true, true)));
        QCOMPARE(s.prefs().ageMin, 20);
        QCOMPARE(s.prefs().ageMax, 40);

        m_server->answer(QStringLiteral("PUT /api/me/prefs"), 400, j(R"({"detail":"年龄不对"})"));
        // Puts up an unrelated toast first, so the next check shows that the error replaces what
        // is already there.
        s.showToast(QStringLiteral("前一个"));
        QVERIFY(!run(s.finishOnboarding(30, 20, true, true)));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("年龄不对")));
        // Still 20 from the last reload and not the 30 just passed: the chosen ages enter the
        // store only once the save has succeeded.
        QCOMPARE(s.prefs().ageMin, 20);
    }

    void savePrefsBody_data()
    {
        QTest::addColumn<QVariant>("useBazi");   // invalid: not given
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("storedBazi");
        QTest::addColumn<QString>("toast");
        // Without a value, use_bazi is missing from the body altogether, so the service is not
        // told to change it, and the store keeps its default true.
        QTest::newRow("bazi absent keeps the current") << QVariant() << false << 200
                                                       << obj(R"({"age_min":18,"age_max":45,"city_priority":true})") << true
                                                       << "已保存遇见筛选";
        QTest::newRow("bazi given, silent") << QVariant(false) << true << 200
                                            << obj(R"({"age_min":18,"age_max":45,"city_priority":true,"use_bazi":false})")
                                            << false << "";
        // Silent mutes the confirmation but not errors. The stored flag stays true because the
        // refused save did not apply the false.
        QTest::newRow("silent failure still shows") << QVariant(false) << true << 500
                                                    << obj(R"({"age_min":18,"age_max":45,"city_priority":true,"use_bazi":false})")
                                                    << true << "请求失败(500)";
    }

    void savePrefsBody()
    {
        QFETCH(QVariant, useBazi);
        QFETCH(bool, silent);
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(bool, storedBazi);
        QFETCH(QString, toast);
        AppState &s = *m_rig->store;
        m_server->answer(QStringLiteral("PUT /api/me/prefs"), status, j("{}"));
        // An invalid QVariant stands for "not given", which a plain bool column could not express
        // next to true and false.
        const std::optional<bool> bazi = useBazi.isValid() ? std::optional<bool>(useBazi.toBool()) : std::nullopt;
        QCOMPARE(run(s.savePrefs(3, 45, true, bazi, silent)), status == 200);
        QCOMPARE(m_server->seen().first().json(), body);
        QCOMPARE(s.prefs().useBazi, storedBazi);
        // The body carries 18 for the chosen 3, yet the store keeps 3 after a success. After a
        // failure it still has the initial 22.
        QCOMPARE(s.prefs().ageMin, status == 200 ? 3 : 22);
        QCOMPARE(s.toast().value_or(QString()), toast);
        QCOMPARE(m_server->targets().size(), 1);   // no reload follows
    }

    void privacy()
    {
        AppState &s = *m_rig->store;
        m_server->answer(QStringLiteral("GET /api/me/privacy"), 500, j("{}"));
        // A failed load is quiet: the defaults stay and no toast appears, unlike a failed save
        // further down.
        run(s.loadPrivacy());
        QCOMPARE(s.privacy(), PrivacyPrefs(false, true, true));
        QVERIFY(!s.toast());

        m_server->answer(QStringLiteral("PUT /api/me/privacy"), 200,
                         j(R"({"user":{"hide_active":true,"notify_match":false,"notify_message":true}})"));
        // Only the changed key is sent. The new state is the one in the answer, so notifyMatch
        // turns false here although the request never mentioned it.
        run(s.savePrivacy(QJsonObject{{QStringLiteral("hide_active"), true}}));
        QCOMPARE(m_server->seen().last().json(), obj(R"({"hide_active":true})"));
        QCOMPARE(s.privacy(), PrivacyPrefs(true, false, true));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("已保存")));

        m_server->answer(QStringLiteral("PUT /api/me/privacy"), 400, j(R"({"detail":"保存失败"})"));
        run(s.savePrivacy(QJsonObject{{QStringLiteral("notify_match"), true}}));
        // The refused value is not applied ahead of the answer, so there is nothing to roll back.
        QCOMPARE(s.privacy(), PrivacyPrefs(true, false, true));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("保存失败")));

        m_server->answer(QStringLiteral("GET /api/me/privacy"), 200, j(R"({"notify_message":false})"));
        run(s.loadPrivacy());
        // A load replaces the whole set. hide_active and notify_match are missing from the answer
        // and go back to their defaults, false and true, instead of keeping the saved true and
        // false.
        QCOMPARE(s.privacy(), PrivacyPrefs(false, true, false));
    }

    void threadMessagesTellsFailureFromEmpty()
    {
        AppState &s = *m_rig->store;
        m_server->answer(QStringLiteral("GET /api/chats/4"), 200,
                         j(R"({"messages":[{"id":1,"body":"在吗","sender_id":7},{"id":2,"body":"在","sender_id":3,"kind":""}]})"));
        m_server->answer(QStringLiteral("POST /api/chats/4/read"), 500, j("{}"));
        // The second argument is the reader's own user id: the message from sender 7 is not mine,
        // the one from sender 3 is.
        const AppState::ThreadLoad loaded = run(s.threadMessages(4, 3));
        // The read mark answered 500, yet the load counts as ok and shows no toast: marking as
        // read does not decide the result.
        QVERIFY(loaded.ok);
        QVERIFY(!loaded.peer);
        QCOMPARE(loaded.messages.size(), 2);
        QCOMPARE(loaded.messages.at(0).mine, false);
        QCOMPARE(loaded.messages.at(1).mine, true);
        // An empty kind in the answer is read as "text".
        QCOMPARE(loaded.messages.at(1).kind, QStringLiteral("text"));
        QCOMPARE(m_server->targets(), (QStringList{"GET /api/chats/4", "POST /api/chats/4/read"}));
        QCOMPARE(m_server->seen().last().body, QByteArray("{}"));
        QVERIFY(!s.toast());

        m_server->clear();
        // An answer without a messages list is an empty conversation, not a failure. The peer is
        // filled from user when that is present.
        m_server->answer(QStringLiteral("GET /api/chats/5"), 200, j(R"({"user":{"id":7,"nickname":"小雨"}})"));
        m_server->answer(QStringLiteral("POST /api/chats/5/read"), 200, j("{}"));
        const AppState::ThreadLoad empty = run(s.threadMessages(5, 3));
        QVERIFY(empty.ok);
        QCOMPARE(empty.peer->nickname, QStringLiteral("小雨"));
        QVERIFY(empty.messages.isEmpty());

        m_server->clear();
        m_server->answer(QStringLiteral("GET /api/chats/6"), 403, j(R"({"detail":"无权访问"})"));
        const AppState::ThreadLoad failed = run(s.threadMessages(6, 3));
        QVERIFY(!failed.ok);
        QVERIFY(!failed.peer);
        QVERIFY(failed.messages.isEmpty());
        // No read mark follows a failed load, so a conversation the user could not see is not
        // reported as read.
        QCOMPARE(m_server->targets(), QStringList{"GET /api/chats/6"});
        // Even with a detail in the answer there is no toast. The caller learns of the failure
        // from ok alone and has to show it itself.
        QVERIFY(!s.toast());
    }

    void sendMessageBody()
    {
        AppState &s = *m_rig->store;
        m_server->answer(QStringLiteral("POST /api/chats/4/messages"), 200, j("{}"));
        run(s.sendMessage(4, QStringLiteral("  你好 \n")));
        // Blanks and the line break are sent untrimmed. Inside the raw string, \n is a JSON escape
        // that parses to the same newline the call passed.
        QCOMPARE(m_server->seen().first().json(), obj(R"({"kind":"text","text":"  你好 \n"})"));
        // An image uses the same text field for its URL; kind tells the two apart, and it is
        // "text" when the argument is left out.
        run(s.sendMessage(4, QStringLiteral("https://x/1.jpg"), QStringLiteral("image")));
        QCOMPARE(m_server->seen().last().json(), obj("{\"kind\":\"image\",\"text\":\"https://x/1.jpg\"}"));
        QVERIFY(!s.toast());
        m_server->answer(QStringLiteral("POST /api/chats/4/messages"), 403, j(R"({"detail":"对方已拉黑你"})"));
        run(s.sendMessage(4, QStringLiteral("?")));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("对方已拉黑你")));
    }

    // Loads sent before sign-out answer after it: nothing of the previous
    // account comes back, not even a failure's toast.
    void answersOfAnEndedSessionChangeNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("feed") << QStringLiteral("GET /api/daily?limit=30") << 200 << QByteArray(R"({"posts":[{"id":7,"content":"上一位的动态"}]})");
        // An error from the old session must stay silent too, so this row sends a detail that
        // would otherwise become a toast.
        QTest::newRow("feed fails") << QStringLiteral("GET /api/daily?limit=30") << 500 << QByteArray(R"({"detail":"上一位的错误"})");
        QTest::newRow("conversations") << QStringLiteral("GET /api/chats") << 200 << QByteArray(R"({"threads":[{"id":3}]})");
        QTest::newRow("notices") << QStringLiteral("GET /api/notices") << 200 << QByteArray(R"({"notices":[{"id":1,"title":"上一位的通知"}],"unread":4})");
        QTest::newRow("discover") << QStringLiteral("GET /api/discover?limit=20") << 200 << QByteArray(R"({"items":[{"user":{"id":9}}],"users":[{"id":9}],"likes_left":3})");
        QTest::newRow("likes") << QStringLiteral("GET /api/likes") << 200 << QByteArray(R"({"users":[{"id":9}],"mutual":[{"id":9}]})");
    }
    void answersOfAnEndedSessionChangeNothing()
    {
        QFETCH(QString, target);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        AppState &s = *m_rig->store;
        m_server->answer(target, status, body);
        // Refreshing the conversations also asks for the unread counts. The numbers are not zero,
        // so a late answer that got through would show up in unread() or noticeUnread().
        m_server->answer(QStringLiteral("GET /api/unread"), 200, j(R"({"total":5,"notices":2})"));
        m_server->answer(QStringLiteral("POST /api/auth/logout"), 200, j("{}"));
        // The request still reaches the server, but its answer waits for release(), which puts the
        // sign-out between the two.
        m_server->hold(target);
        // The load is started but not awaited. The task must be kept, because it is waited for
        // after the release.
        QCoro::Task<> load = target.contains(u"daily") ? s.loadFeed()
            : target.contains(u"chats")                ? s.refreshThreads()
            : target.contains(u"notices")              ? s.loadNotices()
            : target.contains(u"discover")             ? s.loadDiscover()
                                                       : s.loadLikes();
        // Signing out before the request has arrived would not test a late answer, so this waits
        // until the server has seen it.
        QTRY_VERIFY(m_server->targets().contains(target));
        run(s.logout());
        // The spies are created after the sign-out, so signals sent while it cleared the store are
        // not counted.
        QSignalSpy changes(&s, &AppState::postsChanged);
        QSignalSpy threads(&s, &AppState::threadsChanged);
        QSignalSpy notices(&s, &AppState::noticesChanged);
        QSignalSpy discover(&s, &AppState::discoverChanged);
        QSignalSpy likes(&s, &AppState::likesChanged);
        QSignalSpy toast(&s, &AppState::toastChanged);
        m_server->release();
        // Lets the old load finish completely, since checking earlier would pass simply because
        // its answer had not been handled yet.
        QCoro::waitFor(load);
        QVERIFY(s.posts().isEmpty());
        QVERIFY(s.threads().isEmpty());
        QVERIFY(s.notices().isEmpty());
        QVERIFY(s.discover().isEmpty());
        QVERIFY(s.likes().isEmpty());
        QCOMPARE(s.unread(), 0);
        QCOMPARE(s.noticeUnread(), 0);
        // Empty lists alone would not prove this: replacing an empty list with another one could
        // still emit a change, and even that must not happen.
        QCOMPARE(changes.count() + threads.count() + notices.count() + discover.count() + likes.count(), 0);
        QCOMPARE(toast.count(), 0);
        // The next session loads as usual.
        run(s.loadFeed());
        // The canned answers are still in place. In the "feed" row the new session therefore gets
        // one post; "feed fails" gets the 500 again, and the other rows have no feed answer, so
        // their list stays empty.
        QCOMPARE(s.posts().isEmpty(), !target.contains(u"daily") || status != 200);
    }

    // Checks the middle of a deletion: the conversation leaves the list as soon as the DELETE is
    // answered, without waiting for the refresh that follows.
    void deleteChatRemovesBeforeTheRefreshAnswers()
    {
        AppState &s = *m_rig->store;
        m_server->answer(QStringLiteral("GET /api/chats"), 200, j(R"({"threads":[{"id":1},{"id":2},{"id":3}]})"));
        m_server->answer(QStringLiteral("GET /api/unread"), 200, j("{}"));
        run(s.refreshThreads());
        m_server->answer(QStringLiteral("DELETE /api/chats/2"), 200, j("{}"));
        // This answer also lacks conversation 1, so the two steps can be told apart: local removal
        // leaves 1 and 3, the refresh leaves just 3.
        m_server->answer(QStringLiteral("GET /api/chats"), 200, j(R"({"threads":[{"id":3}]})"));
        m_server->hold(QStringLiteral("GET /api/chats"));
        // Drops the requests of the first refresh from the record, or the wait below would be
        // satisfied at once by the old GET.
        m_server->clear();

        QCoro::Task<bool> deleting = s.deleteChat(2);
        // The refresh goes out after the DELETE has been answered, so from here on the local
        // removal must be visible.
        QTRY_VERIFY(m_server->targets().contains(QStringLiteral("GET /api/chats")));
        QCOMPARE(s.threads().size(), 2);
        QCOMPARE(s.threads().at(0).id, 1);
        QCOMPARE(s.threads().at(1).id, 3);
        // The confirmation waits for the refresh to end, although the row is already gone.
        QVERIFY(!s.toast());
        m_server->release();
        QVERIFY(QCoro::waitFor(deleting));
        QCOMPARE(s.threads().size(), 1);
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("会话已删除")));
        QCOMPARE(m_server->targets(), (QStringList{"DELETE /api/chats/2", "GET /api/chats", "GET /api/unread"}));

        m_server->answer(QStringLiteral("DELETE /api/chats/3"), 404, j(R"({"detail":"会话不存在"})"));
        QVERIFY(!run(s.deleteChat(3)));
        // After a refused DELETE nothing is removed locally; conversation 3 is still listed.
        QCOMPARE(s.threads().size(), 1);
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("会话不存在")));
    }

    void giftToastFollowsTheUserReload_data()
    {
        QTest::addColumn<int>("meStatus");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("reload works") << 200 << QStringList{"已送出 玫瑰"};
        // The gift counts as sent even if reloading the user fails. The reload's error appears
        // first and the confirmation then replaces it.
        QTest::newRow("reload fails") << 500 << QStringList{"请求失败(500)", "已送出 玫瑰"};
    }

    void giftToastFollowsTheUserReload()
    {
        QFETCH(int, meStatus);
        QFETCH(QStringList, toasts);
        AppState &s = *m_rig->store;
        m_server->answer(QStringLiteral("POST /api/chats/4/gift"), 200, j("{}"));
        // The body has no detail, so the failing row falls back to the general text with the
        // status number in it.
        m_server->answer(QStringLiteral("GET /api/me"), meStatus, j(R"({"user":{"id":1,"points":80}})"));
        QStringList shown;
        connect(&s, &AppState::toastChanged, this, [&] {
            if (s.toast())
                shown.append(*s.toast());
        });
        QVERIFY(run(s.sendGift(4, QStringLiteral("rose"), QStringLiteral("玫瑰"))));
        QCOMPARE(m_server->seen().first().json(), obj(R"({"gift":"rose"})"));
        // The user is loaded again after the gift, and that answer carries the points.
        QCOMPARE(m_server->targets(), (QStringList{"POST /api/chats/4/gift", "GET /api/me"}));
        QCOMPARE(shown, toasts);
    }

    // The file name counts whole seconds: 0.9 s past a second is still that second.
    void uploadNamesTheFileAfterTheWholeSecond()
    {
        AppState &s = *m_rig->store;
        // 1700000000900 ms is 1700000000 whole seconds and 900 ms. Rounding to the nearest second
        // would give a name ending in 001.
        m_rig->clock.setEpochMillis(1'700'000'000'900);
        m_server->answer(QStringLiteral("POST /api/upload"), 200, j(R"({"url":"/static/uploads/a.jpg"})"));
        const auto url = run(s.uploadImage(QByteArray("\xFF\xD8\xFF\xE0jpeg", 8)));
        QCOMPARE(url, std::optional<QString>(QStringLiteral("/static/uploads/a.jpg")));
        // The upload is a multipart form and not JSON, so the file name is looked for in the raw
        // body.
        QVERIFY(m_server->seen().first().body.contains("filename=\"vorn_1700000000.jpg\""));

        m_server->answer(QStringLiteral("POST /api/upload"), 413, j(R"({"detail":"图片太大"})"));
        QVERIFY(!run(s.uploadImage(QByteArray("\xFF\xD8", 2))));
        // Unlike the other writes, the service's detail is put after a fixed prefix saying that
        // the upload failed.
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("图片上传失败：图片太大")));
    }

    void publishBodyAndToastAfterReload_data()
    {
        QTest::addColumn<QStringList>("media");
        QTest::addColumn<int>("feedStatus");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QStringList>("toasts");
        // Without pictures the media key is left out, not sent as an empty list.
        QTest::newRow("no pictures") << QStringList{} << 200
                                     << obj(R"({"text":"今天","scene":"cafe","comment_scope":"mutual"})")
                                     << QStringList{"已发布"};
        // Each picture becomes an object with its url and the type image; full and relative
        // addresses are passed on unchanged. The reload's error comes before the confirmation, so
        // 已发布 is what stays visible.
        QTest::newRow("two pictures, feed reload fails")
            << QStringList{"https://h/1.jpg", "/static/2.jpg"} << 500
            << obj("{\"text\":\"今天\",\"scene\":\"cafe\",\"comment_scope\":\"mutual\",\"media\":[{\"url\":\"https://h/1.jpg\",\"type\":\"image\"},{\"url\":\"/static/2.jpg\",\"type\":\"image\"}]}")
            << QStringList{"请求失败(500)", "已发布"};
    }

    void publishBodyAndToastAfterReload()
    {
        QFETCH(QStringList, media);
        QFETCH(int, feedStatus);
        QFETCH(QJsonObject, body);
        QFETCH(QStringList, toasts);
        AppState &s = *m_rig->store;
        m_server->answer(QStringLiteral("POST /api/daily"), 200, j("{}"));
        m_server->answer(feedTarget, feedStatus, j(R"({"posts":[{"id":1},{"id":2}]})"));
        QStringList shown;
        connect(&s, &AppState::toastChanged, this, [&] {
            if (s.toast())
                shown.append(*s.toast());
        });
        QVERIFY(run(s.publish(QStringLiteral("今天"), QStringLiteral("cafe"), QStringLiteral("mutual"), media)));
        QCOMPARE(m_server->seen().first().json(), body);
        QCOMPARE(m_server->targets(), (QStringList{"POST /api/daily", feedTarget}));
        QCOMPARE(shown, toasts);
        // A failed reload adds nothing to the list, yet publish() above still returned true,
        // because the post itself was accepted.
        QCOMPARE(s.posts().size(), feedStatus == 200 ? 2 : 0);
    }

    void postWritesReloadTheFeed()
    {
        AppState &s = *m_rig->store;
        Post post;
        // Only the id is set, and it is what appears in the request paths.
        post.id = 12;
        m_server->answer(QStringLiteral("POST /api/daily/12/like"), 200, j("{}"));
        m_server->answer(QStringLiteral("POST /api/daily/12/comments"), 200, j("{}"));
        m_server->answer(QStringLiteral("POST /api/daily/12/gift"), 200, j("{}"));
        m_server->answer(feedTarget, 200, j(R"({"posts":[{"id":12,"likes":3,"liked":true}]})"));

        run(s.toggleLike(post));
        // The count comes from the reloaded feed, since the post passed in had no likes set.
        QCOMPARE(s.posts().first().likes, 3);
        QVERIFY(run(s.comment(post, QStringLiteral(" 好看 "))));
        QVERIFY(run(s.sendPostGift(12, QStringLiteral("rose"))));
        // Every successful write is followed by its own feed reload, so writes sit at the even
        // positions of the record and reloads at the odd ones. The body checks below use 0, 2 and
        // 4 for that reason.
        QCOMPARE(m_server->targets(), (QStringList{"POST /api/daily/12/like", feedTarget, "POST /api/daily/12/comments",
                                                   feedTarget, "POST /api/daily/12/gift", feedTarget}));
        QCOMPARE(m_server->seen().at(0).body, QByteArray("{}"));
        QCOMPARE(m_server->seen().at(2).json(), obj(R"({"text":" 好看 "})"));
        QCOMPARE(m_server->seen().at(4).json(), obj(R"({"gift":"rose"})"));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("礼物已送出")));

        // The gift toast comes first, so a failed reload replaces it.
        m_server->answer(feedTarget, 500, j(R"({"detail":"动态暂时打不开"})"));
        // The result stays true because the gift went through. The toast order is the reverse of
        // sendGift() and publish(), which confirm after their reload.
        QVERIFY(run(s.sendPostGift(12, QStringLiteral("rose"))));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("动态暂时打不开")));

        m_server->clear();
        m_server->answer(QStringLiteral("POST /api/daily/12/like"), 404, j(R"({"detail":"动态不存在"})"));
        m_server->answer(QStringLiteral("POST /api/daily/12/comments"), 403, j(R"({"detail":"只有互相喜欢才能评论"})"));
        run(s.toggleLike(post));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("动态不存在")));
        QVERIFY(!run(s.comment(post, QStringLiteral("hi"))));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("只有互相喜欢才能评论")));
        // A refused write asks for no reload, so the record holds just the two POSTs.
        QCOMPARE(m_server->targets(), (QStringList{"POST /api/daily/12/like", "POST /api/daily/12/comments"}));
        // The list still comes from the last good reload: neither the failed one nor the refused
        // like emptied or changed it.
        QCOMPARE(s.posts().first().likes, 3);
    }

    void feedAndTodayShapes()
    {
        AppState &s = *m_rig->store;
        m_server->answer(feedTarget, 200, j(R"({"posts":[{"id":1}]})"));
        run(s.loadFeed());
        QCOMPARE(s.posts().size(), 1);
        // A successful answer without posts empties the list instead of keeping the old entries.
        m_server->answer(feedTarget, 200, j("{}"));
        run(s.loadFeed());
        QVERIFY(s.posts().isEmpty());

        m_server->answer(QStringLiteral("GET /api/daily/today"), 200, j("{}"));
        run(s.loadToday());
        // An empty object still produces a theme with a default accent, so having a value does not
        // mean the service sent any fields.
        QVERIFY(s.today());
        QCOMPARE(s.today()->accent, QStringLiteral("#A9694A"));
        m_server->answer(QStringLiteral("GET /api/daily/today"), 500, j(R"({"detail":"今日主题不可用"})"));
        run(s.loadToday());
        // A failed load keeps the theme loaded before and shows the error beside it.
        QVERIFY(s.today());
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("今日主题不可用")));
    }

};

// Creates the application object along with main(). The server traffic and the coroutine waits
// above need the event loop that comes with it.
QTEST_MAIN(TestStoreWrites)
#include "tst_store_writes.moc"

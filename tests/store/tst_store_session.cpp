// Boot, sign-in and sign-out through the real client against the in-process
// stand-in service.
#include "StoreQml.h"
#include "StoreTestCase.h"

#include <QTest>

namespace {

// Whether the compatibility profile is complete comes first: the me tab shows it.
const QString compat = QStringLiteral("GET /api/me/bazi/matches");

// The order counts: tests compare the whole request list, so moving, adding or dropping a load in
// the store means changing this list too. Six entries give a kept session 2 + 6 = 8 requests and a
// sign-in 3 + 6 = 9.
const QStringList followUps{
    QStringLiteral("GET /api/chats"),
    QStringLiteral("GET /api/unread"),
    QStringLiteral("GET /api/daily/today"),
    QStringLiteral("GET /api/daily?limit=30"),
    QStringLiteral("GET /api/daily?limit=1"),
    QStringLiteral("GET /api/checkin"),
};

}

// Each test builds its own StoreRig on the service that init() started, so one test's sign-in does
// not carry over to the next. Only the kept-session test shares anything between two rigs, and
// that is a keychain name.
class TestStoreSession : public StoreTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { keepSettingsApart(); }

    // Qt Test calls this before every test function and every data row, so a row that destroys
    // m_service does not leave the following row without a service.
    void init() { startService(); }
    // Runs after a failed test as well, and after tests that have already reset m_service, so
    // stopAll() has to cope with a service that is gone.
    void cleanup() { stopAll(); }

    // Being signed out is an ordinary result of the first GET /api/me, not an error: boot turns to
    // LoggedOut and no message appears.
    void bootstrapWithoutSessionSignsOutSilently()
    {
        StoreRig rig(m_service->baseUrl());
        run(rig.store->bootstrap());
        QCOMPARE(rig.store->boot(), AppState::Boot::LoggedOut);
        QVERIFY(!rig.store->toast());
        // Comparing the whole log also shows that none of the follow-up loads go out once the
        // account request has found no session.
        QCOMPARE(serviceTargets(), QStringList{QStringLiteral("GET /api/me")});
    }

    // A kept session: a second client with the same keychain item boots
    // straight into the signed-in state and loads the five lists in order.
    void bootstrapWithKeptSessionLoadsInOrder()
    {
        // The time in milliseconds makes the name new for each run, so a session left behind by an
        // earlier run cannot be picked up.
        const QString keychain = QStringLiteral("VornStoreTest-kept-") + QString::number(QDateTime::currentMSecsSinceEpoch());
        {
            // The inner scope destroys the first client before the second one exists. The keychain
            // item is then the only way the session can get across.
            StoreRig first(m_service->baseUrl(), keychain);
            run(first.store->login(VornService::demoPhone(), VornService::demoCode(), QString()));
            QCOMPARE(first.store->boot(), AppState::Boot::Ready);
            // login() can return while the session is still being written. Leaving the scope
            // before the write ends could leave nothing in the keychain for the second client.
            QTRY_VERIFY(!first.api->sessionSaving());
        }
        // Drops the requests of the first client's sign-in, so the list compared below starts with
        // the second client's GET /api/me.
        m_service->clearRequestLog();

        StoreRig rig(m_service->baseUrl(), keychain);
        run(rig.store->bootstrap());
        QCOMPARE(serviceTargets(), (QStringList{QStringLiteral("GET /api/me"), compat} + followUps));
        QCOMPARE(rig.store->boot(), AppState::Boot::Ready);
        // me() is an optional. QVERIFY leaves the test when it is empty, before the next line
        // dereferences it.
        QVERIFY(rig.store->me());
        QCOMPARE(rig.store->me()->id, m_service->demoUserId());
        QCOMPARE(rig.store->onboarding(), QStringLiteral("done"));
        QVERIFY(!rig.store->threads().isEmpty());
        QVERIFY(rig.store->today());
        QVERIFY(!rig.store->posts().isEmpty());
        QVERIFY(!rig.store->scenes().isEmpty());
        QVERIFY(!rig.store->checkinDays().isEmpty());
        QVERIFY(!rig.store->toast());

        // The same data as QML reads it.
        StoreQml qml(rig.store.get());
        // The bindings index threads[0] and scenes[0] and read today and me, which is why those
        // were checked to be filled first. The object is declared after qml, so it is destroyed
        // before it.
        std::unique_ptr<QObject> root = qml.create(R"(
            import QtQml
            import Vorn.Core
            QtObject {
                property bool ready: AppState.boot === AppState.Ready
                property string nickname: AppState.me.nickname
                property int threadCount: AppState.threads.length
                property string firstPeer: AppState.threads[0].user.nickname
                property int postCount: AppState.posts.length
                property string firstSceneKey: AppState.scenes[0].key
                property string todayAccent: AppState.today.accent
            }
        )", QUrl(QStringLiteral("qrc:/store-session.qml")));
        // A mistake in the QML text yields no object. The error string then says what went wrong,
        // and the property reads below are not reached.
        QVERIFY2(root, qPrintable(qml.errorString()));
        QCOMPARE(root->property("ready").toBool(), true);
        QCOMPARE(root->property("nickname").toString(), rig.store->me()->nickname);
        QCOMPARE(root->property("threadCount").toInt(), rig.store->threads().size());
        QCOMPARE(root->property("firstPeer").toString(), rig.store->threads().first().user.nickname);
        QCOMPARE(root->property("postCount").toInt(), rig.store->posts().size());
        QCOMPARE(root->property("firstSceneKey").toString(), rig.store->scenes().first().key);
        QCOMPARE(root->property("todayAccent").toString(), rig.store->today()->accent);
    }

    // Pages that need a result await the operation from QML.
    void qmlAwaitsOperationResults()
    {
        StoreRig rig(m_service->baseUrl());
        run(rig.store->login(VornService::demoPhone(), VornService::demoCode(), QString()));
        // A copy, so the thread's id stays usable even if the store replaces its list later.
        const ChatThread thread = rig.store->threads().first();
        StoreQml qml(rig.store.get());
        // "pending" and null mark results that have not arrived yet. go() starts all three
        // operations without waiting in between and returns at once, so the test has to poll for
        // each result.
        std::unique_ptr<QObject> root = qml.create(R"(
            import QtQml
            import Vorn.Core
            QtObject {
                property var code: "pending"
                property var load: null
                property var saved: "pending"
                function go(phone, tid, myUid) {
                    AppState.sendCodeQml(phone).then(function (c) { code = c })
                    AppState.threadMessagesQml(tid, myUid).then(function (r) { load = r })
                    AppState.savePrefsQml(25, 35, true, undefined, true).then(function (ok) { saved = ok })
                }
            }
        )", QUrl(QStringLiteral("qrc:/store-tasks.qml")));
        QVERIFY2(root, qPrintable(qml.errorString()));
        // Untyped parameters of a QML function are QVariant to the meta-object system, so each
        // argument is passed as one. With other argument types the call would not find go() and
        // would return false.
        QVERIFY(QMetaObject::invokeMethod(root.get(), "go", Q_ARG(QVariant, VornService::demoPhone()),
                                          Q_ARG(QVariant, thread.id), Q_ARG(QVariant, rig.store->me()->id)));
        QTRY_COMPARE(root->property("code").toString(), VornService::demoCode());
        // Has to come before toMap(): a load that is still null would convert to an empty map and
        // fail the checks below for the wrong reason.
        QTRY_VERIFY(root->property("load").isValid() && !root->property("load").isNull());
        const QVariantMap load = root->property("load").toMap();
        QCOMPARE(load.value(QStringLiteral("ok")).toBool(), true);
        QVERIFY(!load.value(QStringLiteral("messages")).toList().isEmpty());
        // Compared as text because the property starts as a string: true reads as "true", while a
        // refused save would stay at "false" until the wait times out.
        QTRY_COMPARE(root->property("saved").toString(), QStringLiteral("true"));
        QCOMPARE(rig.store->prefs().ageMin, 25);
    }

    // Three signals write into one list, so the list shows their order relative to each other as
    // well as their values.
    void loginLoadsThenToastsThenClearsBusy()
    {
        StoreRig rig(m_service->baseUrl());
        QStringList events;
        connect(rig.store.get(), &AppState::busyChanged, this, [&] {
            events.append(QStringLiteral("busy=") + (rig.store->busy() ? "true" : "false"));
        });
        // The number of requests logged so far is stored with the text. This is what proves that
        // the toast waits for the loads and does not merely follow the boot change. A change that
        // clears the toast is not recorded.
        connect(rig.store.get(), &AppState::toastChanged, this, [&] {
            if (rig.store->toast())
                events.append(QStringLiteral("toast=%1 after %2 requests").arg(*rig.store->toast()).arg(m_service->requestLog().size()));
        });
        // Reads the store at the moment boot changes: whatever reacts to the signal must already
        // find the user and the onboarding state in place.
        connect(rig.store.get(), &AppState::bootChanged, this, [&] {
            events.append(QStringLiteral("boot with me=%1 onboarding=%2").arg(rig.store->me().has_value()).arg(rig.store->onboarding()));
        });

        run(rig.store->login(VornService::demoPhone(), VornService::demoCode(), QString()));

        QCOMPARE(serviceTargets(),
                 (QStringList{QStringLiteral("POST /api/auth/login"), QStringLiteral("GET /api/me"), compat} + followUps));
        // Sign-in, GET /api/me and the compatibility request make 3, and the six follow-ups bring
        // it to 9.
        const QString allRequests = QString::number(3 + followUps.size());
        // Being an exact list, this also rules out a second boot change, a second toast or busy
        // dropping in between.
        QCOMPARE(events, (QStringList{
                             QStringLiteral("busy=true"),
                             QStringLiteral("boot with me=1 onboarding=done"),
                             QStringLiteral("toast=登录成功 after ") + allRequests + QStringLiteral(" requests"),
                             QStringLiteral("busy=false"),
                         }));
        QCOMPARE(rig.store->boot(), AppState::Boot::Ready);
    }

    void loginBody_data()
    {
        QTest::addColumn<QString>("invite");
        QTest::addColumn<QVariant>("sent");   // invalid: the key is absent
        QTest::newRow("empty") << QString() << QVariant();
        // The last character is a full-width space, which must count as blank too; such an invite
        // is treated like an empty one.
        QTest::newRow("blanks and line breaks only") << QStringLiteral(" \t\n \r\n　") << QVariant();
        QTest::newRow("trimmed at both ends") << QStringLiteral("  VORN88 \n") << QVariant(QStringLiteral("VORN88"));
        // The leading tab and the trailing blank go, the blank between the two halves stays.
        QTest::newRow("inner blank kept") << QStringLiteral("\tAB CD ") << QVariant(QStringLiteral("AB CD"));
    }

    // Checks only what is sent. Whether the service accepts the invite code plays no part here.
    void loginBody()
    {
        QFETCH(QString, invite);
        QFETCH(QVariant, sent);
        StoreRig rig(m_service->baseUrl());
        run(rig.store->login(VornService::demoPhone(), VornService::demoCode(), invite));
        // The loads after a successful sign-in are logged too, so the sign-in is the first entry,
        // not the last.
        const LoggedRequest signIn = m_service->requestLog().first();
        QCOMPARE(targetOf(signIn), QStringLiteral("POST /api/auth/login"));
        const QJsonObject body = jsonOf(signIn.body);
        QCOMPARE(body.value(QStringLiteral("phone")).toString(), VornService::demoPhone());
        QCOMPARE(body.value(QStringLiteral("code")).toString(), VornService::demoCode());
        // A blank invite leaves the key out altogether; an empty string under invite_code would
        // fail here.
        QCOMPARE(body.contains(QStringLiteral("invite_code")), sent.isValid());
        if (sent.isValid())
            QCOMPARE(body.value(QStringLiteral("invite_code")).toString(), sent.toString());
        // Two keys without an invite, three with one: any further field in the body fails the
        // test.
        QCOMPARE(body.size(), sent.isValid() ? 3 : 2);
    }

    // Phone and code go out exactly as typed, blanks included.
    void loginSendsPhoneAndCodeUntouched()
    {
        StoreRig rig(m_service->baseUrl());
        // The result is ignored, since only the body matters. An invite is trimmed, but these two
        // values are not.
        run(rig.store->login(QStringLiteral(" 1380000 "), QStringLiteral("12 34\n"), QString()));
        const QJsonObject body = jsonOf(m_service->requestLog().first().body);
        QCOMPARE(body.value(QStringLiteral("phone")).toString(), QStringLiteral(" 1380000 "));
        QCOMPARE(body.value(QStringLiteral("code")).toString(), QStringLiteral("12 34\n"));
    }

    // bootstrap() is not called here, so boot starts as Unknown. A refused sign-in must leave it
    // so, rather than turn it to LoggedOut.
    void failedLoginKeepsBootAndAllowsRetry()
    {
        StoreRig rig(m_service->baseUrl());
        run(rig.store->login(VornService::demoPhone(), QStringLiteral("000000"), QString()));
        QCOMPARE(rig.store->boot(), AppState::Boot::Unknown);
        QCOMPARE(rig.store->busy(), false);
        QVERIFY(rig.store->toast());
        QVERIFY2(!rig.store->toast()->startsWith(QStringLiteral("请求失败")), "the service's detail is shown");
        // After a refusal nothing else is requested, not even the account.
        QCOMPARE(serviceTargets(), QStringList{QStringLiteral("POST /api/auth/login")});

        run(rig.store->login(VornService::demoPhone(), VornService::demoCode(), QString()));
        QCOMPARE(rig.store->boot(), AppState::Boot::Ready);
        QCOMPARE(rig.store->toast(), std::optional<QString>(QStringLiteral("登录成功")));
    }

    // The code comes back to the caller and also appears in the toast; a refusal returns an empty
    // optional.
    void sendCodeShowsAndReturnsDemoCode()
    {
        StoreRig rig(m_service->baseUrl());
        const auto code = run(rig.store->sendCode(VornService::demoPhone()));
        QCOMPARE(code, std::optional<QString>(VornService::demoCode()));
        QCOMPARE(*rig.store->toast(), QStringLiteral("验证码已发送（演示码 ") + VornService::demoCode() + QStringLiteral("）"));

        const auto refused = run(rig.store->sendCode(QStringLiteral("123")));
        QVERIFY(!refused);
        // Only the success wording is ruled out, so the text of the refusal may change freely.
        QVERIFY(!rig.store->toast()->startsWith(QStringLiteral("验证码已发送")));
    }

    // Both rows run the same checks, because signing out must have the same local result whether
    // or not the service can be told.
    void logoutResetsListedFields_data()
    {
        QTest::addColumn<bool>("serviceDown");
        QTest::newRow("service answers") << false;
        QTest::newRow("service down") << true;
    }

    // Fills the store, signs out, then compares. A field still at its starting value beforehand
    // would pass without being reset, hence the checks before logout().
    void logoutResetsListedFields()
    {
        QFETCH(bool, serviceDown);
        StoreRig rig(m_service->baseUrl());
        AppState &s = *rig.store;
        run(s.login(VornService::demoPhone(), VornService::demoCode(), QString()));
        // Lets the sign-in's keychain write finish first, so it cannot overlap with what sign-out
        // does to the same item.
        QTRY_VERIFY(!rig.api->sessionSaving());
        run(s.loadDiscover());
        run(s.loadLikes());
        run(s.loadNotices());
        run(s.loadMatches());
        QVERIFY(!s.discover().isEmpty());
        QVERIFY(!s.likes().isEmpty());
        QVERIFY(!s.notices().isEmpty());
        // A mutual like leaves an announcement and the likes lists filled.
        const DiscoverCard card = s.discover().first();
        // The order matters: the other person's like must exist already, so that likeUser()
        // completes a pair and matchPeek() is set.
        m_service->makeLike(int(card.user.id), m_service->demoUserId());
        run(s.likeUser(card.user.id, card.user.nickname));
        QVERIFY(s.matchPeek());
        s.setTab(Tab::Feed);
        s.setSkinFont(QStringLiteral("font_hand"));
        s.setSeekFilter(QStringLiteral("女生"));
        s.setOpenChatHook([](qint64, const QString &) {});
        // One of the two counts must be above zero, or finding both at 0 after sign-out would say
        // little.
        QVERIFY(s.unread() > 0 || s.noticeUnread() > 0);

        const auto scenes = s.scenes();
        QVERIFY(!s.likesMutual().isEmpty());
        QVERIFY(!s.checkinDays().isEmpty());
        run(s.savePrivacy(QJsonObject{{QStringLiteral("hide_active"), true}}));
        QVERIFY(s.privacy().hideActive);
        run(s.savePrefs(30, 45, false, false, true));
        // Set last, so the comparison after sign-out would reveal any message from logout()
        // itself, including one about the missing connection in the "service down" row.
        s.showToast(QStringLiteral("留着"));

        // Only now, since all the loads and saves above need the service.
        if (serviceDown)
            m_service.reset();
        run(s.logout());

        QVERIFY(!s.me());
        QVERIFY(!s.today());
        QVERIFY(s.posts().isEmpty());
        QVERIFY(s.discover().isEmpty());
        QVERIFY(s.threads().isEmpty());
        QVERIFY(s.likes().isEmpty());
        QVERIFY(s.notices().isEmpty());
        QCOMPARE(s.unread(), 0);
        QCOMPARE(s.noticeUnread(), 0);
        QCOMPARE(s.boot(), AppState::Boot::LoggedOut);

        // Everything else of this account goes back to a new store's value.
        const AppState fresh(rig.api.get());
        // The expected values come from an untouched store instead of being written out here, so a
        // changed default needs no change in this test.
        QCOMPARE(s.matchPeek(), fresh.matchPeek());
        QCOMPARE(s.likesLeft(), fresh.likesLeft());
        QCOMPARE(s.likesMutual(), fresh.likesMutual());
        QCOMPARE(s.likesOut(), fresh.likesOut());
        // Preferences are compared member by member, so a new member needs its own line here;
        // privacy is compared as a whole.
        QCOMPARE(s.prefs().ageMin, fresh.prefs().ageMin);
        QCOMPARE(s.prefs().ageMax, fresh.prefs().ageMax);
        QCOMPARE(s.prefs().cityPriority, fresh.prefs().cityPriority);
        QCOMPARE(s.prefs().useBazi, fresh.prefs().useBazi);
        QCOMPARE(s.privacy(), fresh.privacy());
        QCOMPARE(s.skinBubble(), fresh.skinBubble());
        QCOMPARE(s.skinFont(), fresh.skinFont());
        QCOMPARE(s.skinBoard(), fresh.skinBoard());
        QCOMPARE(s.matches(), fresh.matches());
        QCOMPARE(s.hasCompatProfile(), fresh.hasCompatProfile());
        QCOMPARE(s.remainingNew(), fresh.remainingNew());
        QCOMPARE(s.newLimit(), fresh.newLimit());
        QCOMPARE(s.checkinDays(), fresh.checkinDays());
        QCOMPARE(s.todayPoints(), fresh.todayPoints());

        // What belongs to the device or the window stays.
        QCOMPARE(s.busy(), false);
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("留着")));
        QCOMPARE(s.tab(), Tab::Feed);
        QCOMPARE(s.scenes(), scenes);
        QCOMPARE(s.onboarding(), QStringLiteral("done"));
        QVERIFY(s.openChatHook());
        QCOMPARE(s.seekFilter(), QStringLiteral("女生"));

        // The session is gone from this client and from the keychain.
        QVERIFY(rig.api->cookieHeaderValue().isEmpty());
        // The keychain is updated in the background. Reading it before that ends could still find
        // the old session.
        QTRY_VERIFY(!rig.api->sessionSaving());
        // A new client holds no cookies of its own, so whatever it restores can only have come
        // from the keychain.
        API again(rig.keychain);
        run(again.restoreCookies());
        QVERIFY(again.cookieHeaderValue().isEmpty());
    }

    void loadMeReplacesUserAndPrefs()
    {
        StoreRig rig(m_service->baseUrl());
        run(rig.store->login(VornService::demoPhone(), VornService::demoCode(), QString()));
        run(rig.store->savePrefs(30, 45, false, false, true));
        // Saving preferences raises no message of its own; the sign-in's toast may still be
        // showing or already be gone.
        QVERIFY(!rig.store->toast() || *rig.store->toast() == QStringLiteral("登录成功"));
        // Changed at the service behind the client's back, so 4321 can reach the store only
        // through loadMe().
        m_service->setPoints(m_service->demoUserId(), 4321);
        run(rig.store->loadMe());
        QCOMPARE(rig.store->me()->points, 4321);
        QCOMPARE(rig.store->prefs().ageMin, 30);
        QCOMPARE(rig.store->prefs().ageMax, 45);
        QCOMPARE(rig.store->prefs().cityPriority, false);
        QCOMPARE(rig.store->prefs().useBazi, false);

        // A failed reload shows its message and keeps what the store had.
        m_service.reset();
        run(rig.store->loadMe());
        QCOMPARE(rig.store->me()->points, 4321);
        QCOMPARE(rig.store->toast(), std::optional<QString>(QStringLiteral("网络连接失败，请检查网络")));
    }

};

// The generated main() runs the private slots as tests and calls a matching _data slot first for
// its rows. The moc file has to follow the class, because Q_OBJECT is used in a source file here.
QTEST_MAIN(TestStoreSession)
#include "tst_store_session.moc"

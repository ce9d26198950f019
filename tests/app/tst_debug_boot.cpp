/*
 * Checks a start-up run that takes a phone, a code and a tab from a map of variables, waits 700 ms
 * when phone and code are both present, signs in unless a session exists, and selects the tab
 * last. The wait runs on the fixture's clock, so a test starts the run, advances the clock by hand
 * and then awaits the task. The service's request log tells whether a login was sent, so tests
 * whose set-up talks to the service clear it before starting the run.
 */
#include "StoreFixture.h"

#include <DebugBoot.h>

using namespace std::chrono_literals;

namespace {
const QString kPhone = QStringLiteral("VORN_PHONE");
const QString kCode = QStringLiteral("VORN_CODE");
// The value must match a Chinese tab label exactly: "消息" selects Chats, while "chats" or a leading
// blank leaves the tab at Discover.
const QString kTab = QStringLiteral("VORN_TAB");
} // namespace

class TestDebugBoot : public QObject
{
    Q_OBJECT

private slots:
    // Runs that neither wait nor sign in: they are over before any time passes.
    void immediateRuns_data()
    {
        QTest::addColumn<DebugBoot::Env>("env");
        QTest::addColumn<Tab::Value>("tab");
        QTest::newRow("no variables") << DebugBoot::Env{} << Tab::Discover;
        QTest::newRow("only VORN_TAB") << DebugBoot::Env{{kTab, QStringLiteral("消息")}} << Tab::Chats;
        QTest::newRow("VORN_TAB in English") << DebugBoot::Env{{kTab, QStringLiteral("chats")}} << Tab::Discover;
        QTest::newRow("VORN_TAB with a blank") << DebugBoot::Env{{kTab, QStringLiteral(" 消息")}} << Tab::Discover;
        // Half of the phone and code pair starts no sign-in, but the tab is still applied.
        QTest::newRow("only VORN_PHONE, with a tab")
            << DebugBoot::Env{{kPhone, QStringLiteral(VORN_DEMO_PHONE)}, {kTab, QStringLiteral("动态")}} << Tab::Feed;
        QTest::newRow("only VORN_CODE") << DebugBoot::Env{{kCode, QStringLiteral(VORN_DEMO_CODE)}} << Tab::Discover;
    }
    void immediateRuns()
    {
        QFETCH(DebugBoot::Env, env);
        QFETCH(Tab::Value, tab);
        StoreFixture f;
        auto task = DebugBoot::run(f.store.get(), env, &f.clock);
        // The task is already finished when run returns and no timer is left on the clock, which
        // shows that the wait was never entered.
        QVERIFY(task.isReady());
        QCOMPARE(f.clock.pendingCount(), 0);
        QCOMPARE(f.store->tab(), tab);
        // Gives a login sent by mistake a chance to go out before the log is checked.
        QCoreApplication::processEvents();
        QVERIFY(f.requests("POST", QStringLiteral("/api/auth/login")).isEmpty());
        // The run does not bootstrap the store itself, so without a sign-in the state stays as it
        // began.
        QCOMPARE(f.store->boot(), AppState::Boot::Unknown);
    }

    void signsInAfterTheWait_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<AppState::Boot>("boot");
        QTest::newRow("right code") << QStringLiteral(VORN_DEMO_CODE) << AppState::Boot::Ready;
        QTest::newRow("wrong code") << QStringLiteral("000000") << AppState::Boot::LoggedOut;
    }
    void signsInAfterTheWait()
    {
        QFETCH(QString, code);
        QFETCH(AppState::Boot, boot);
        StoreFixture f;
        // No kept session: the bootstrap signs out first.
        QCoro::waitFor(f.store->bootstrap());
        QCOMPARE(f.store->boot(), AppState::Boot::LoggedOut);
        // Drops the bootstrap's own requests, which would otherwise break the empty-log check at
        // 699 ms.
        f.service.clearRequestLog();
        auto task = DebugBoot::run(f.store.get(),
                                   {{kPhone, QStringLiteral(VORN_DEMO_PHONE)}, {kCode, code}, {kTab, QStringLiteral("我的")}},
                                   &f.clock);
        // One millisecond short of the wait, neither the login nor the tab change may have
        // happened; the next 1 ms makes 700 and releases both.
        f.clock.advance(699ms);
        QCoreApplication::processEvents();
        QVERIFY(f.service.requestLog().isEmpty());
        QCOMPARE(f.store->tab(), Tab::Discover);
        f.clock.advance(1ms);
        // The task can only be moved, not copied. Waiting here runs the event loop until the login
        // is answered and the tab is set, so the checks below need no retries.
        QCoro::waitFor(std::move(task));
        const auto login = f.requests("POST", QStringLiteral("/api/auth/login"));
        QCOMPARE(login.size(), 1);
        // Compares the whole body, so an extra or renamed field fails as well as a wrong value.
        QCOMPARE(StoreFixture::body(login.first()),
                 (QJsonObject{{"phone", QStringLiteral(VORN_DEMO_PHONE)}, {"code", code}}));
        QCOMPARE(f.store->boot(), boot);
        // The tab is selected whether or not the sign-in worked.
        QCOMPARE(f.store->tab(), Tab::Profile);
        // A refused code must also reach the user as a toast, with the state left at LoggedOut.
        if (boot != AppState::Boot::Ready)
            QCOMPARE(f.store->toastText(), QStringLiteral("验证码错误"));
    }

    // Present counts as set, whatever the value: empty ones still wait and sign in.
    void emptyValuesCountAsSet()
    {
        StoreFixture f;
        QCoro::waitFor(f.store->bootstrap());
        f.service.clearRequestLog();
        auto task = DebugBoot::run(f.store.get(), {{kPhone, QString()}, {kCode, QString()}, {kTab, QStringLiteral("动态")}},
                                   &f.clock);
        // Differs from the phone-only row above, which finishes at once: here both keys exist, so
        // the run is waiting although their values are empty.
        QVERIFY(!task.isReady());
        QCOMPARE(f.store->tab(), Tab::Discover);
        f.clock.advance(700ms);
        QCoro::waitFor(std::move(task));
        const auto login = f.requests("POST", QStringLiteral("/api/auth/login"));
        QCOMPARE(login.size(), 1);
        // The empty strings are sent as they are, neither dropped nor replaced.
        QCOMPARE(StoreFixture::body(login.first()), (QJsonObject{{"phone", QString()}, {"code", QString()}}));
        QCOMPARE(f.store->tab(), Tab::Feed);
    }

    void keptSessionSendsNoSignIn()
    {
        StoreFixture f;
        QVERIFY(f.signIn(QStringLiteral(VORN_DEMO_PHONE)));
        // Any login sent by the fixture's sign-in must be gone from the log, or the check for no
        // login below would fail on it.
        f.service.clearRequestLog();
        auto task = DebugBoot::run(f.store.get(),
                                   {{kPhone, QStringLiteral(VORN_DEMO_PHONE)}, {kCode, QStringLiteral(VORN_DEMO_CODE)},
                                    {kTab, QStringLiteral("消息")}},
                                   &f.clock);
        // A session does not shorten the run: the 700 ms still have to pass, and only the login is
        // left out.
        QVERIFY(!task.isReady());
        f.clock.advance(700ms);
        QCoro::waitFor(std::move(task));
        QVERIFY(f.requests("POST", QStringLiteral("/api/auth/login")).isEmpty());
        QCOMPARE(f.store->tab(), Tab::Chats);
    }

    // Still unknown after the wait: the sign-in starts beside the bootstrap.
    void unknownStateStillSignsIn()
    {
        StoreFixture f;
        auto task = DebugBoot::run(f.store.get(),
                                   {{kPhone, QStringLiteral(VORN_DEMO_PHONE)}, {kCode, QStringLiteral(VORN_DEMO_CODE)}},
                                   &f.clock);
        f.clock.advance(700ms);
        QCoro::waitFor(std::move(task));
        QCOMPARE(f.requests("POST", QStringLiteral("/api/auth/login")).size(), 1);
        // Nothing in this test calls bootstrap, so it is the login that takes the store from
        // Unknown to Ready.
        QCOMPARE(f.store->boot(), AppState::Boot::Ready);
    }
};

QTEST_MAIN(TestDebugBoot)
#include "tst_debug_boot.moc"

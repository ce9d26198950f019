/*
 * Exercises LoginState, the state behind the sign-in page: which inputs enable its buttons, how
 * the code countdown runs and what a sign-in leaves behind. Each test creates a StoreFixture first
 * and a LoginState after it, edits the state through its setters and then reads back the state,
 * the store or the fixture's log of received requests. Answers come in through the event loop, so
 * tests wait for them with the QTRY macros. Countdown tests give the state the fixture's clock
 * before sendCode() and move time by hand.
 */
#include "StoreFixture.h"

#include <LoginState.h>

#include <QTcpServer>

using namespace std::chrono_literals;

class TestLoginState : public QObject
{
    Q_OBJECT

private slots:
    void firstDisplay()
    {
        StoreFixture f;
        LoginState st;
        // QStringLiteral needs a literal, so VORN_DEMO_PHONE and VORN_DEMO_CODE have to be defined
        // as quoted strings when this test is built.
        QCOMPARE(st.phone(), QStringLiteral(VORN_DEMO_PHONE));
        QVERIFY(st.phoneValid());
        QCOMPARE(st.codeButtonText(), QStringLiteral("获取验证码"));
        QVERIFY(st.codeButtonEnabled());
        QVERIFY(st.codeButtonHighlighted());
        QVERIFY(!st.signInEnabled());
        QVERIFY(!st.agreementHintVisible());
        QCOMPARE(st.demoNotice(), QStringLiteral("演示账号：%1，验证码 %2").arg(VORN_DEMO_PHONE, VORN_DEMO_CODE));
    }

    // The rule under test is exactly eleven characters, each of them numeric. Length and content
    // are varied separately, so a failing row shows which half of the rule broke.
    void phoneValidity_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("valid");
        QTest::newRow("eleven digits") << "13800138000" << true;
        QTest::newRow("ten digits") << "1380013800" << false;
        QTest::newRow("twelve digits") << "138001380001" << false;
        QTest::newRow("a space among eleven") << "1380013 800" << false;
        QTest::newRow("a letter among eleven") << "1380013a800" << false;
        QTest::newRow("full-width digits") << QStringLiteral("１３８００１３８０００") << true;
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢٣٤٥٦٧٨٩٠١") << true;
        // Any character with a Unicode numeric type passes the local check.
        QTest::newRow("Han numerals") << QStringLiteral("一三八零零一三八零零零") << true;
        QTest::newRow("superscript digits") << QStringLiteral("¹³⁸⁰⁰¹³⁸⁰⁰⁰") << true;
        QTest::newRow("a Han letter among Han numerals") << QStringLiteral("一三八零零一三八零零甲") << false;
        // U+20E3 combines with the "1" before it, so these twelve UTF-16 units are eleven
        // characters to the user. A check based on QString::size() would refuse this row.
        QTest::newRow("a keycap digit counts once") << QStringLiteral("1") + QChar(0x20E3) + QStringLiteral("3800138000") << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("eleven with a trailing blank") << "13800138000 " << false;
    }
    void phoneValidity()
    {
        QFETCH(QString, phone);
        QFETCH(bool, valid);
        StoreFixture f;
        LoginState st;
        st.setPhone(phone);
        QCOMPARE(st.phoneValid(), valid);
        QCOMPARE(st.codeButtonEnabled(), valid);
        QCOMPARE(st.codeButtonHighlighted(), valid);
        // A code of four characters and a ticked agreement meet the other sign-in conditions,
        // which leaves the phone alone to decide signInEnabled().
        st.setCode(QStringLiteral("1234"));
        st.setProperty("agreed", true);
        QCOMPARE(st.signInEnabled(), valid);
    }

    void inviteKeepsSixteenCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("17 letters") << "ABCDEFGHIJKLMNOPQ" << "ABCDEFGHIJKLMNOP";
        QTest::newRow("16 letters") << "ABCDEFGHIJKLMNOP" << "ABCDEFGHIJKLMNOP";
        QTest::newRow("Chinese") << QStringLiteral("一二三四五六七八九十甲乙丙丁戊己庚") << QStringLiteral("一二三四五六七八九十甲乙丙丁戊己");
        // Each emoji is a base plus a skin-tone modifier, four UTF-16 units in all. The 17 typed
        // take 68 units and the 16 kept take 64; a cut after 16 units would leave just four emoji.
        QTest::newRow("emoji count once") << QStringLiteral("👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽")
                                          << QStringLiteral("👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽");
    }
    void inviteKeepsSixteenCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        StoreFixture f;
        LoginState st;
        st.setInvite(typed);
        QCOMPARE(st.invite(), kept);
        // Typing on past the limit tells the field to show the kept text again.
        QSignalSpy resync(&st, &LoginState::inviteChanged);
        // The spy was created after the first setInvite(), so it counts this call alone. The kept
        // text does not change here, yet inviteChanged must fire: a signal sent only on a real
        // change would leave the extra "Z" standing in the field.
        st.setInvite(kept + QStringLiteral("Z"));
        QCOMPARE(st.invite(), kept);
        QCOMPARE(resync.count(), 1);
    }

    // Two rules meet in this table. Sign-in needs at least four code characters and the tick; the
    // hint appears when the code is long enough and just the tick is missing. With "123" the hint
    // stays hidden even when unticked, because the tick is not yet what holds the user back.
    void signInButtonAndHint_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hint");
        QTest::newRow("four characters, unticked") << "1234" << false << false << true;
        QTest::newRow("four characters, ticked") << "1234" << true << true << false;
        QTest::newRow("three characters, unticked") << "123" << false << false << false;
        QTest::newRow("three characters, ticked") << "123" << true << false << false;
        QTest::newRow("empty code, ticked") << "" << true << false << false;
        QTest::newRow("six characters, ticked") << "739164" << true << true << false;
    }
    void signInButtonAndHint()
    {
        QFETCH(QString, code);
        QFETCH(bool, agreed);
        QFETCH(bool, enabled);
        QFETCH(bool, hint);
        StoreFixture f;
        // The phone is left at the demo number it starts with, which is valid, so the code and the
        // tick decide the result.
        LoginState st;
        st.setCode(code);
        // The property is found by name at run time. If it were renamed, this line would still
        // compile but would create a dynamic property and leave the real tick untouched.
        st.setProperty("agreed", agreed);
        QCOMPARE(st.signInEnabled(), enabled);
        QCOMPARE(st.agreementHintVisible(), hint);
    }

    void toggleAgreementFlipsTheTick()
    {
        StoreFixture f;
        LoginState st;
        st.toggleAgreed();
        QVERIFY(st.agreed());
        st.toggleAgreed();
        QVERIFY(!st.agreed());
    }

    void demoCodeFillsTheCodeFieldAndCountdownRunsToZero()
    {
        StoreFixture f;
        LoginState st;
        // With the fixture's clock in place the countdown moves only through advance(), so a
        // minute passes at once and the labels can be compared exactly.
        st.setClock(&f.clock);
        // Text that differs from the demo code, so the later comparison proves that the answer
        // replaced it.
        st.setCode(QStringLiteral("typed"));
        st.sendCode();
        // Checked before the event loop runs: the countdown and the sending flag must be set by
        // the press itself, not by the answer.
        QCOMPARE(st.codeButtonText(), QStringLiteral("60s"));
        QVERIFY(st.sending());
        QVERIFY(!st.codeButtonEnabled());
        QVERIFY(!st.codeButtonHighlighted());
        QTRY_VERIFY(!st.sending());
        QCOMPARE(st.code(), QStringLiteral(VORN_DEMO_CODE));
        const auto sent = f.requests("POST", QStringLiteral("/api/auth/send_code"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(StoreFixture::body(sent.first()).value(QStringLiteral("phone")).toString(),
                 QStringLiteral(VORN_DEMO_PHONE));

        f.clock.advance(1s);
        QCOMPARE(st.codeButtonText(), QStringLiteral("59s"));
        // A second press during the countdown starts nothing.
        st.sendCode();
        QCOMPARE(f.requests("POST", QStringLiteral("/api/auth/send_code")).size(), 1);
        // 1 s and 58 s make 59 s since the press, which leaves 1 of the 60.
        f.clock.advance(58s);
        QCOMPARE(st.codeButtonText(), QStringLiteral("1s"));
        f.clock.advance(1s);
        QCOMPARE(st.counting(), 0);
        QCOMPARE(st.codeButtonText(), QStringLiteral("获取验证码"));
        QVERIFY(st.codeButtonEnabled());
        // Time going on after the end must not take the counter below zero or start it again.
        f.clock.advance(10s);
        QCOMPARE(st.counting(), 0);
    }

    void failedRequestKeepsCodeAndCountdownStillRuns()
    {
        StoreFixture f;
        LoginState st;
        st.setClock(&f.clock);
        // The service refuses this number although it passes the page's own check.
        st.setPhone(QStringLiteral("00000000000"));
        // Too short to be the demo code, so a fill after the refused request would show.
        st.setCode(QStringLiteral("12"));
        st.sendCode();
        QTRY_VERIFY(!st.sending());
        QCOMPARE(st.code(), QStringLiteral("12"));
        QVERIFY(f.store->hasToast());
        // The countdown belongs to the press and not to its success: a refused request still
        // blocks the button for the full 60 seconds.
        QCOMPARE(st.counting(), 60);
        f.clock.advance(59s);
        QCOMPARE(st.counting(), 1);
        QVERIFY(!st.codeButtonEnabled());
        f.clock.advance(1s);
        QCOMPARE(st.counting(), 0);
        QVERIFY(st.codeButtonEnabled());
    }

    void slowAnswerOutlastsCountdown()
    {
        StoreFixture f;
        // A server that accepts the connection and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        API::setHost(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
        LoginState st;
        st.setClock(&f.clock);
        st.sendCode();
        // One jump over the whole countdown. It reaches zero while the request is still open, so
        // counting() and sending() disagree, and the button has to respect both.
        f.clock.advance(60s);
        QCOMPARE(st.counting(), 0);
        QVERIFY(st.sending());
        // Waiting: the label is back, the colours follow the phone, the button stays off.
        QCOMPARE(st.codeButtonText(), QStringLiteral("获取验证码"));
        QVERIFY(st.codeButtonHighlighted());
        QVERIFY(!st.codeButtonEnabled());
    }

    void failedSignInKeepsEveryField()
    {
        StoreFixture f;

        LoginState st;
        st.setCode(QStringLiteral("000000"));
        st.setInvite(QStringLiteral("INV1"));
        st.setProperty("agreed", true);
        // Created after the fields are filled and before signIn(), so the two expected signals are
        // busy going on and going off again.
        QSignalSpy busy(&st, &LoginState::busyChanged);
        st.signIn();
        QVERIFY(st.signInLoading());
        QVERIFY(st.busy());
        QTRY_VERIFY(!st.signInLoading());
        QVERIFY(!st.busy());
        // A refused sign-in must leave the store where it started, not in a half signed-in state.
        QCOMPARE(f.store->boot(), AppState::Boot::Unknown);
        QCOMPARE(f.store->toastText(), QStringLiteral("验证码错误"));
        QCOMPARE(st.phone(), QStringLiteral(VORN_DEMO_PHONE));
        QCOMPARE(st.code(), QStringLiteral("000000"));
        QCOMPARE(st.invite(), QStringLiteral("INV1"));
        QVERIFY(st.agreed());
        // With the fields and the tick kept, the user can correct the code and press again.
        QVERIFY(st.signInEnabled());
        QCOMPARE(busy.count(), 2);
        const auto login = f.requests("POST", QStringLiteral("/api/auth/login"));
        QCOMPARE(login.size(), 1);
        QCOMPARE(StoreFixture::body(login.first()).value(QStringLiteral("invite_code")).toString(),
                 QStringLiteral("INV1"));
    }

    void signInWithDemoAccount()
    {
        StoreFixture f;
        LoginState st;
        st.setCode(QStringLiteral(VORN_DEMO_CODE));
        st.setProperty("agreed", true);
        st.signIn();
        // signIn() returns before the service has answered, so the boot state is polled until it
        // becomes Ready.
        QTRY_COMPARE(f.store->boot(), AppState::Boot::Ready);
    }

    void signInIgnoredWhileDisabled()
    {
        StoreFixture f;
        LoginState st;
        st.setCode(QStringLiteral(VORN_DEMO_CODE));
        st.signIn();   // agreement unticked
        // Gives a request that was started by mistake the chance to go out before the log is read.
        QCoreApplication::processEvents();
        QVERIFY(f.requests("POST", QStringLiteral("/api/auth/login")).isEmpty());
    }
};

// The class has Q_OBJECT inside a .cpp file, so its generated moc code is included after the
// class; without that the program does not link.
QTEST_MAIN(TestLoginState)
#include "tst_login_state.moc"

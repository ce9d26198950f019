#include "AppDriver.h"

#include <API.h>
#include <AppState.h>
#include <VornApp.h>
#include <VornService.h>

#include <ServiceStore.h>

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QProcess>
#include <QQuickWindow>
#include <QUuid>
#include <QtTest>

namespace {
const QString kNewPhone = QStringLiteral("13012345678");
// Typed as key symbols, so plain ASCII: the test display has no input method.
const QString kReaderMessage = QStringLiteral("hello from a reader 42");

// Runs one reader script against this process while the event loop keeps
// serving the bus; fails with what the reader printed.
bool runReader(const QString &script, const QStringList &args)
{
    QProcess reader;
    reader.setProcessChannelMode(QProcess::MergedChannels);
    reader.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(VORN_SOURCE_DIR "/tests/app/") + script,
                             QString::number(QCoreApplication::applicationPid())}
                     + args);
    if (!reader.waitForStarted())
        return false;
    if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 120000)) {
        reader.kill();
        reader.waitForFinished();
    }
    const QByteArray said = reader.readAll();
    qInfo().noquote() << said;
    return reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0;
}
}

// The sign-in page as a screen reader sees it: another process finds its
// controls on the AT-SPI bus by role and name and signs in by pressing them.
// Runs on Xvfb only: the offscreen platform has no accessibility bridge.
class TestA11ySignIn : public QObject
{
    Q_OBJECT

private:
    VornService m_service;

private slots:
    void initTestCase()
    {
        // A desktop session hands its display to D-Bus services at login; the
        // accessibility registry needs it to type the keys a reader sends.
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusMessage update = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
        update << QVariant::fromValue(QMap<QString, QString>{
            {QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY")}});
        QCOMPARE(QDBusConnection::sessionBus().call(update).type(), QDBusMessage::ReplyMessage);
        // It also starts the accessibility bus at login; Qt only joins a
        // running one, so start it the way a screen reader would.
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        QVERIFY(bus);
        if (!bus->isServiceRegistered(QStringLiteral("org.a11y.Bus")))
            QVERIFY(bus->startService(QStringLiteral("org.a11y.Bus")).isValid());
        QVERIFY(m_service.listen(0));
        API::setHost(m_service.baseUrl());
    }

    void signsInThroughTheAccessibilityBus()
    {
        API api(QStringLiteral("vorn-a11y-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        QCoro::waitFor(api.restoreCookies());
        VornApp app(&api);
        app.setDebugBootEnabled(false);
        QVERIFY(app.start(QStringLiteral(VORN_QML_DIR)));
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        QTRY_VERIFY(AppDriver::showing(app.window(), "LoginView"));
        // The bridge joins the accessibility bus once that bus has started.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 20000);

        // The sign-in ends with its own toast, shown after the shell's first
        // loads; it may have come and gone by the time the reader is done.
        bool signedInToast = false;
        QObject watching; // ends the watch before the flag goes
        connect(app.store(), &AppState::toastChanged, &watching,
                [&] { signedInToast |= app.store()->toastText() == QStringLiteral("登录成功"); });

        // The reader runs while this process keeps serving the bus.
        QVERIFY2(runReader(QStringLiteral("atspi_signin.py"), {kNewPhone}), "the reader could not sign in");

        // A new number: the account is new, so onboarding follows.
        QTRY_VERIFY_WITH_TIMEOUT(AppDriver::showing(app.window(), "OnboardingView"), 10000);
        QVERIFY(app.store()->me());
        QCOMPARE(app.store()->me()->phone.right(4), kNewPhone.right(4));
        QTRY_VERIFY(signedInToast);
        AppDriver::shoot(app.window(), AppDriver::screensDir(QStringLiteral("tst_a11y_signin")),
                         QStringLiteral("onboarding-after-a11y-signin"));
    }

    // Past sign-in, by accessible actions only: a conversation opened from
    // the list and a message sent, a card liked, the preferences saved.
    void usesTheMainTabsThroughTheAccessibilityBus()
    {
        AppDriver::SignedInApp app(m_service);
        QVERIFY(app.started);
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 20000);

        const int me = m_service.demoUserId();
        ServiceStore &store = m_service.store();
        const ServiceConversation *chat = nullptr;
        for (const ServiceConversation &c : std::as_const(store.conversations)) {
            if (c.hasMember(me) && store.visibleTo(c, me)) {
                chat = &c;
                break;
            }
        }
        QVERIFY(chat);
        const int chatId = chat->id;
        const QString peer = store.user(chat->peerOf(me))->nickname;
        const qsizetype likedBefore = store.user(me)->liked.size();
        m_service.clearRequestLog();

        QVERIFY2(runReader(QStringLiteral("atspi_main.py"), {peer, kReaderMessage}),
                 "the reader could not use the main tabs");

        // The message reached the conversation as the user's own.
        const ServiceConversation &sent = store.conversations[chatId];
        QVERIFY(!sent.messages.isEmpty());
        QCOMPARE(sent.messages.last().senderId, me);
        QCOMPARE(sent.messages.last().body, kReaderMessage);
        // One like recorded, for a person the deck showed.
        QTRY_COMPARE(store.user(me)->liked.size(), likedBefore + 1);
        // The preferences were saved.
        bool prefsSaved = false;
        for (const LoggedRequest &r : m_service.requestLog())
            prefsSaved |= r.method == "PUT" && r.path == QStringLiteral("/api/me/prefs");
        QVERIFY(prefsSaved);
        AppDriver::shoot(app.window(), AppDriver::screensDir(QStringLiteral("tst_a11y_signin")),
                         QStringLiteral("me-after-a11y-prefs"));
    }
};

QTEST_MAIN(TestA11ySignIn)
#include "tst_a11y_signin.moc"

#include "AppDriver.h"

#include <API.h>
#include <AppState.h>
#include <VornApp.h>
#include <VornService.h>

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

        // The reader runs while this process keeps serving the bus.
        QProcess reader;
        reader.setProcessChannelMode(QProcess::MergedChannels);
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(VORN_SOURCE_DIR "/tests/app/atspi_signin.py"),
                      QString::number(QCoreApplication::applicationPid()), kNewPhone});
        QVERIFY(reader.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(reader.state() == QProcess::NotRunning, 90000);
        const QByteArray said = reader.readAll();
        qInfo().noquote() << said;
        QVERIFY2(reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0, said.constData());

        // A new number: the account is new, so onboarding follows.
        QTRY_VERIFY_WITH_TIMEOUT(AppDriver::showing(app.window(), "OnboardingView"), 10000);
        QVERIFY(app.store()->me());
        QCOMPARE(app.store()->me()->phone.right(4), kNewPhone.right(4));
        AppDriver::shoot(app.window(), AppDriver::screensDir(QStringLiteral("tst_a11y_signin")),
                         QStringLiteral("onboarding-after-a11y-signin"));
    }
};

QTEST_MAIN(TestA11ySignIn)
#include "tst_a11y_signin.moc"

#include "AppDriver.h"

#include <API.h>
#include <AppState.h>
#include <ServiceStore.h>
#include <UpdateService.h>
#include <VornApp.h>
#include <VornService.h>

#include <QDesktopServices>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QUuid>
#include <QtTest>

#include <memory>

namespace {
const QString kNewPhone = QStringLiteral("13012345678");
}

// Drives the real application, its QML and C++, against the in-process
// stand-in: through the sign-in page's own controls, onboarding and into the
// main shell, then a restart with the kept session.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private:
    VornService m_service;
    QString m_keychain;
    QDir m_shots;

    std::unique_ptr<API> newClient()
    {
        auto api = std::make_unique<API>(m_keychain);
        QCoro::waitFor(api->restoreCookies());
        return api;
    }

    static QQuickItem *item(VornApp &app, const char *name) { return AppDriver::item(app.window(), name); }
    static bool showing(VornApp &app, const char *name) { return AppDriver::showing(app.window(), name); }
    static void click(VornApp &app, QQuickItem *target) { AppDriver::click(app.window(), target); }
    static void type(VornApp &app, const char *field, const QString &text) { AppDriver::type(app.window(), field, text); }
    void shoot(VornApp &app, const QString &name) { AppDriver::shoot(app.window(), m_shots, name); }
    // A started shell loads today's theme and the unread notices after it
    // shows; the seeded notices are unread for every new account.
    static void shellLoaded(VornApp &app)
    {
        QTRY_VERIFY(app.store()->hasToday());
        QTRY_VERIFY(showing(app, "noticeBadge"));
    }

public slots:
    // "立即更新" from a build tree hands the address to the desktop; no browser here.
    void swallowUrl(const QUrl &) {}

private slots:
    void initTestCase()
    {
        RunTimeWarnings::failOnAny();
        QVERIFY(m_service.listen(0));
        API::setHost(m_service.baseUrl());
        m_keychain = QStringLiteral("vorn-e2e-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_shots = AppDriver::screensDir(QStringLiteral("tst_end_to_end"));
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "swallowUrl");
    }

    void newUserFromSignInToMainShell()
    {
        auto api = newClient();
        VornApp app(api.get());
        app.setDebugBootEnabled(false);
        QVERIFY(app.start(QStringLiteral(VORN_QML_DIR)));
        QQuickWindow *window = app.window();
        QCOMPARE(window->title(), QStringLiteral("Vorn"));
        QCOMPARE(window->size(), QSize(1100, 760));
        QCOMPARE(window->minimumSize(), QSize(960, 640));
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QTRY_VERIFY(showing(app, "LoginView"));
        shoot(app, QStringLiteral("1-signin"));

        type(app, "phoneField", kNewPhone);
        // The invite field shows what the page keeps: the first 16 characters.
        type(app, "inviteField", QStringLiteral("ABCDEFGHIJKLMNOPQ"));
        QCOMPARE(item(app, "inviteField")->property("text").toString(), QStringLiteral("ABCDEFGHIJKLMNOP"));
        type(app, "inviteField", QString());
        click(app, item(app, "codeButton"));
        // The service's demo code lands in the code field.
        QTRY_VERIFY(!item(app, "codeField")->property("text").toString().isEmpty());
        QTRY_VERIFY(showing(app, "toast"));
        // The toast takes no input: a press on it reaches the page below.
        {
            QQuickItem *toast = item(app, "toast");
            QQuickItem *layer = item(app, "toastLayer");
            const QPoint at = toast->mapToScene(QPointF(toast->width() / 2, toast->height() / 2)).toPoint();
            QTest::mousePress(window, Qt::LeftButton, {}, at);
            QQuickItem *grabber = window->mouseGrabberItem();
            QVERIFY(grabber);
            QVERIFY(grabber != layer && !layer->isAncestorOf(grabber));
            QVERIFY(item(app, "LoginView")->isAncestorOf(grabber));
            QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        }
        // Filled in but not agreed: the hint shows, and the brand line above
        // it stays whole at the smallest window too (the layout check).
        QVERIFY(showing(app, "agreementHint"));
        shoot(app, QStringLiteral("2-signin-hint"));
        click(app, item(app, "agreementRow"));
        QVERIFY(!showing(app, "agreementHint"));
        shoot(app, QStringLiteral("2-signin-filled"));
        click(app, item(app, "signInButton"));

        QTRY_VERIFY(showing(app, "OnboardingView"));
        QCOMPARE(item(app, "stepTitle")->property("text").toString(), QStringLiteral("先认识一下你"));
        type(app, "nicknameInput", QStringLiteral("小雨"));
        type(app, "cityInput", QStringLiteral("杭州"));
        // The step shows before the sign-in's follow-up loads end; its toast
        // comes last and replaces the code's.
        QTRY_COMPARE(app.store()->toastText(), QStringLiteral("登录成功"));
        shoot(app, QStringLiteral("3-onboarding-profile"));
        click(app, item(app, "nextButton"));

        QTRY_COMPARE(item(app, "stepTitle")->property("text").toString(), QStringLiteral("让契合度更准一点"));
        shoot(app, QStringLiteral("4-onboarding-birth"));
        click(app, item(app, "skipButton"));

        QTRY_COMPARE(item(app, "stepTitle")->property("text").toString(), QStringLiteral("想看什么样的人"));
        shoot(app, QStringLiteral("5-onboarding-prefs"));
        click(app, item(app, "nextButton"));

        QTRY_VERIFY(showing(app, "mainShell"));
        QVERIFY(!showing(app, "OnboardingView"));
        QVERIFY(showing(app, "DiscoverView"));
        QTRY_COMPARE(item(app, "footerName")->property("text").toString(), QStringLiteral("小雨"));
        shoot(app, QStringLiteral("6-main-shell"));

        click(app, item(app, "tabButton_消息"));
        QTRY_VERIFY(showing(app, "ChatsView"));
        QCOMPARE(app.store()->tab(), Tab::Chats);
        // A conversation opened through the store's hook lies over the tab page:
        // one the new account has, so its first load brings the person.
        ServiceStore &service = m_service.store();
        ServiceUser &qing = service.createUser(QStringLiteral("13900001111"));
        qing.nickname = QStringLiteral("阿青");
        qing.gender = QStringLiteral("f");
        qing.age = 26;
        qing.city = QStringLiteral("杭州");
        const int tid = service.openConversation(service.userIdForPhone(kNewPhone), qing.id).id;
        QVERIFY(app.store()->openChat(tid, QStringLiteral("阿青")));
        QTRY_VERIFY(showing(app, "ChatView"));
        QCOMPARE(item(app, "ChatView")->property("title").toString(), QStringLiteral("阿青"));
        QCOMPARE(item(app, "chatTitle")->property("text").toString(), QStringLiteral("聊天"));
        // The header is the person's once the conversation's first load is in.
        QTRY_VERIFY(showing(app, "chatHeaderButtons"));
        QTRY_VERIFY(showing(app, "chatAge"));
        shoot(app, QStringLiteral("7-conversation"));
        click(app, item(app, "chatBackButton"));
        QTRY_VERIFY(!showing(app, "ChatView"));
        QVERIFY(showing(app, "ChatsView"));

        // The match sheet shows over the shell; its button leads to the messages tab.
        click(app, item(app, "tabButton_动态"));
        app.store()->setMatchPeek(MatchPeek(QStringLiteral("阿青"), 1));
        QQuickItem *greet = nullptr;
        QTRY_VERIFY((greet = item(app, "matchGreetButton")));
        QTRY_VERIFY(greet->isVisible());
        shoot(app, QStringLiteral("8-match-sheet"));
        click(app, greet);
        QTRY_VERIFY(!app.store()->hasMatchPeek());
        QCOMPARE(app.store()->tab(), Tab::Chats);
    }

    // An offered update shows its alert over whatever screen is up; either
    // button leaves no offer behind.
    void updateAlertOverTheScreen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("立即更新") << QStringLiteral("立即更新");
        QTest::newRow("稍后再说") << QStringLiteral("稍后再说");
        // Escape is the cancel button's key.
        QTest::newRow("Escape") << QString();
    }
    void updateAlertOverTheScreen()
    {
        QFETCH(QString, button);
        auto api = newClient();
        VornApp app(api.get());
        app.setDebugBootEnabled(false);
        QVERIFY(app.start(QStringLiteral(VORN_QML_DIR)));
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        QTRY_VERIFY(showing(app, "mainShell"));
        QVERIFY(!showing(app, "updateAlert"));
        QSettings().remove(QStringLiteral("vorn.mac.skipVersionCode"));
        AvailableUpdate offer;
        offer.versionName = QStringLiteral("1.1.0");
        offer.versionCode = 110;
        offer.url = QStringLiteral("https://example.com/vorn-1.1.0.dmg");
        app.updater()->setPrompt(offer);
        QQuickItem *press = nullptr;
        const QByteArray name = (QStringLiteral("updateAlertButton_") + (button.isEmpty() ? QStringLiteral("稍后再说") : button)).toUtf8();
        QTRY_VERIFY((press = item(app, name.constData())) && press->isVisible());
        shellLoaded(app);
        shoot(app, QStringLiteral("10-update-alert"));
        if (button.isEmpty())
            QTest::keyClick(app.window(), Qt::Key_Escape);
        else
            click(app, press);
        QTRY_VERIFY(!app.updater()->hasPrompt());
        QTRY_VERIFY(!item(app, name.constData()) || !item(app, name.constData())->isVisible());
        if (button != QStringLiteral("立即更新"))
            QCOMPARE(UpdateService::skippedVersionCode(), qint64(110));
    }

    // A restart with the kept session goes straight to the main shell.
    void restartWithKeptSession()
    {
        auto api = newClient();
        VornApp app(api.get());
        app.setDebugBootEnabled(false);
        QVERIFY(app.start(QStringLiteral(VORN_QML_DIR)));
        QVERIFY(showing(app, "splash"));
        QTRY_VERIFY(showing(app, "mainShell"));
        QVERIFY(!item(app, "LoginView"));
        // Closing the one window ends the application.
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
        QCOMPARE(app.store()->me()->nickname, QStringLiteral("小雨"));
        shellLoaded(app);
        shoot(app, QStringLiteral("9-restart-main-shell"));
    }

    // Signing out with a conversation open shows the sign-in page; the next
    // shell starts with no conversation open.
    void signOutWithOpenConversation()
    {
        auto api = newClient();
        VornApp app(api.get());
        app.setDebugBootEnabled(false);
        QVERIFY(app.start(QStringLiteral(VORN_QML_DIR)));
        QTRY_VERIFY(showing(app, "mainShell"));
        QVERIFY(app.store()->openChat(2, QStringLiteral("阿青")));
        QTRY_VERIFY(showing(app, "ChatView"));
        QCoro::waitFor(app.store()->logout());
        QTRY_VERIFY(showing(app, "LoginView"));
        QCoro::waitFor(app.store()->login(QStringLiteral(VORN_DEMO_PHONE), QStringLiteral(VORN_DEMO_CODE), QString()));
        QTRY_VERIFY(showing(app, "mainShell"));
        QVERIFY(!showing(app, "ChatView"));
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"

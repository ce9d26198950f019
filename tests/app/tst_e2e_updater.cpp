#include "AppDriver.h"

#include <ReleaseFacts.h>
#include <ReleaseKit.h>
#include <ManualClock.h>
#include <UpdateService.h>
#include <VornApp.h>
#include <VornService.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <functional>
#include <memory>

// A signed newer release served by the stand-in from its update folder is
// offered at start; the alert is answered twice in one run, the second time
// with "立即更新", which installs the release into a temporary install
// directory and starts it again.
class TestE2EUpdater : public QObject
{
    Q_OBJECT

private:
    VornService m_service;
    TestKey m_key;
    QTemporaryDir m_tmp;
    ManualClock m_clock;
    QProcess m_running;       // plays the running app for the install script
    int m_quits = 0;
    QList<QUrl> m_opened;
    QDir m_shots;

    QString path(const char *name) const { return m_tmp.filePath(QString::fromUtf8(name)); }

    // The installed 1.0.6 as the updater sees it; `pid` is the process the
    // install script waits for.
    UpdateEnvironment environment(qint64 pid, std::function<void()> quit)
    {
        UpdateEnvironment env;
        env.localVersion = QStringLiteral("1.0.6");
        env.localBuild = 106;
        env.publicKeys = m_key.keys();
        env.installDir = path("apps/Vorn");
        env.cacheDir = path("cache");
        env.pid = pid;
        env.clock = &m_clock;
        env.quit = std::move(quit);
        return env;
    }

    // The window as a user starts it, with a keychain entry of its own.
    struct StartedApp
    {
        std::unique_ptr<API> api;
        std::unique_ptr<VornApp> app;

        bool start(UpdateService *updater)
        {
            api = std::make_unique<API>(QStringLiteral("vorn-e2e-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
            QCoro::waitFor(api->restoreCookies());
            app = std::make_unique<VornApp>(api.get(), updater);
            app->setDebugBootEnabled(false);
            return app->start(QStringLiteral(VORN_QML_DIR)) && QTest::qWaitForWindowExposed(app->window());
        }
        QQuickWindow *window() const { return app->window(); }
    };

public slots:
    void open(const QUrl &url) { m_opened.append(url); }

private slots:
    void initTestCase()
    {
        RunTimeWarnings::failOnAny();
        QCoreApplication::setOrganizationName(QStringLiteral("VornTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_e2e_updater"));
        QSettings().clear();
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        QVERIFY(m_tmp.isValid());
        QVERIFY(m_service.listen(0));
        API::setHost(m_service.baseUrl());
        m_shots = AppDriver::screensDir(QStringLiteral("tst_e2e_updater"));

        // The release on the stand-in: archive and signed manifest in its update folder.
        const QString serve = path("serve");
        const QByteArray archive = ReleaseKit::tarXz(ReleaseKit::release(108, QStringLiteral("new"), path("marker")));
        const QString name = QStringLiteral("Vorn-1.0.8-linux-x86_64.tar.xz");
        QVERIFY(ReleaseKit::writeFile(serve + QLatin1Char('/') + name, archive));
        QVERIFY(ReleaseKit::writeFile(serve + QStringLiteral("/vorn-version.json"),
                                      ReleaseKit::manifest(ReleaseKit::signedRelease(
                                          m_key, 108, QStringLiteral("1.0.8"), m_service.baseUrl() + QLatin1Char('/') + name, archive))));
        m_service.setUpdateDir(serve);
        // The installed release the app runs from.
        QVERIFY(ReleaseKit::writeRelease(path("apps/Vorn"), 106, QStringLiteral("old"), path("marker")));
        m_running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(m_running.waitForStarted());
        m_clock.setEpochMillis(1'700'000'000'000);
    }

    void cleanupTestCase()
    {
        m_running.kill();
        m_running.waitForFinished();
    }

    void offeredSkippedOfferedAgainAndInstalled()
    {
        UpdateService updater(environment(m_running.processId(), [this] {
            ++m_quits;
            m_running.kill();
            m_running.waitForFinished();
        }));
        StartedApp app;
        QVERIFY(app.start(&updater));
        QQuickWindow *window = app.window();

        // The start-up check offers the signed release.
        QQuickItem *now = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((now = AppDriver::item(window, "updateAlertButton_立即更新")) && now->isVisible(), 10000);
        QVERIFY(AppDriver::showing(window, "updateAlertButton_稍后再说"));
        AppDriver::shoot(window, m_shots, QStringLiteral("1-update-offered"));
        // Escape answers "稍后再说".
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!updater.hasPrompt());
        QTRY_VERIFY(!AppDriver::showing(window, "updateAlertButton_立即更新"));
        QCOMPARE(UpdateService::skippedVersionCode(), qint64(108));

        // A forced check offers it again in the same window.
        QCoro::waitFor(updater.checkAndPrompt(true));
        QVERIFY(updater.hasPrompt());
        QTRY_VERIFY_WITH_TIMEOUT((now = AppDriver::item(window, "updateAlertButton_立即更新")) && now->isVisible(), 5000);
        AppDriver::shoot(window, m_shots, QStringLiteral("2-update-offered-again"));
        QSignalSpy started(&updater, &UpdateService::installStarted);
        AppDriver::click(window, now);
        QTRY_VERIFY(!AppDriver::showing(window, "updateAlertButton_立即更新"));
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 20000);
        QCOMPARE(m_quits, 0);
        m_clock.advance(std::chrono::milliseconds(1000));
        QCOMPARE(m_quits, 1);

        // The script swaps the release in and starts it.
        // The shell creates the marker before it writes the line, so the
        // line is waited for, not the file.
        const auto markerText = [this] {
            QFile marker(path("marker"));
            return marker.open(QIODevice::ReadOnly) ? marker.readAll() : QByteArray();
        };
        QTRY_COMPARE_WITH_TIMEOUT(markerText(), QByteArray("new\n"), 10000);
        QCOMPARE(ReleaseFacts::read(path("apps/Vorn")).versionCode, qint64(108));
        QTRY_COMPARE_WITH_TIMEOUT(QDir(path("apps")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                                  QStringList{QStringLiteral("Vorn")}, 5000);
        QVERIFY(m_opened.isEmpty());
    }

    // A download that fails its check is deleted, never opened, and the
    // alert says so in the app's words until its one button closes it.
    void refusedDownloadIsReported()
    {
        QSettings().clear();
        const QString name = QStringLiteral("Vorn-1.0.8-linux-x86_64.tar.xz");
        QVERIFY(ReleaseKit::writeFile(path("serve") + QLatin1Char('/') + name, "not the signed bytes"));
        UpdateService updater(environment(QCoreApplication::applicationPid(), [this] { ++m_quits; }));
        StartedApp app;
        QVERIFY(app.start(&updater));
        QQuickWindow *window = app.window();
        QQuickItem *now = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((now = AppDriver::item(window, "updateAlertButton_立即更新")) && now->isVisible(), 10000);
        QSignalSpy refused(&updater, &UpdateService::verificationFailed);
        // Return answers the alert's default button, "立即更新".
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, 20000);
        QQuickItem *ok = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((ok = AppDriver::item(window, "updateAlertButton_好")) && ok->isVisible(), 5000);
        // Clicked once the alert stands still.
        QObject *alert = window->findChild<QObject *>(QStringLiteral("updateAlert"));
        QVERIFY(alert);
        QTRY_VERIFY(alert->property("opened").toBool());
        AppDriver::shoot(window, m_shots, QStringLiteral("3-update-not-verified"));
        QVERIFY(m_opened.isEmpty());
        QVERIFY(QDir(path("cache")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        AppDriver::click(window, ok);
        QTRY_VERIFY(!AppDriver::showing(window, "updateAlertButton_好"));
        QCOMPARE(updater.notice(), QString());
    }
};

QTEST_MAIN(TestE2EUpdater)
#include "tst_e2e_updater.moc"

#include "ReleaseKit.h"

#include <ManualClock.h>
#include <ReleaseFacts.h>
#include <ServiceStore.h>
#include <SystemBell.h>
#include <UpdateAlertText.h>
#include <UpdateFetch.h>
#include <UpdateService.h>
#include <VornService.h>

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using ReleaseKit::Entry;

namespace {
const QString kArchive = QStringLiteral("Vorn-1.0.8-linux-x86_64.tar.xz");
}

// Takes what the updater hands to the desktop, so nothing opens for real.
class DesktopSink : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl &url) { opened.append(url); }
public:
    QList<QUrl> opened;
};

// An accepted offer against the in-process stand-in: what is downloaded,
// what is verified, and that nothing is replaced unless everything holds.
class TestUpdaterInstall : public QObject
{
    Q_OBJECT

private:
    TestKey m_key;
    VornService m_service;
    ManualClock m_clock;
    DesktopSink m_sink;

    struct Run
    {
        QTemporaryDir tmp;
        QString apps, dst, cache, marker;
        QProcess app;   // plays the running app
        int quits = 0;
        UpdateEnvironment env;
        std::unique_ptr<UpdateService> service;

        Run(const TestKey &key, VornService &stand, ManualClock &clock)
        {
            apps = tmp.filePath(QStringLiteral("apps"));
            dst = apps + QStringLiteral("/Vorn");
            cache = tmp.filePath(QStringLiteral("cache"));
            marker = tmp.filePath(QStringLiteral("marker"));
            ReleaseKit::writeRelease(dst, 106, QStringLiteral("old"), marker);
            app.start(QStringLiteral("sleep"), {QStringLiteral("60")});
            app.waitForStarted();
            env.localVersion = QStringLiteral("1.0.6");
            env.localBuild = 106;
            env.baseUrl = stand.baseUrl();
            env.publicKeys = key.keys();
            env.installDir = dst;
            env.cacheDir = cache;
            env.pid = app.processId();
            env.clock = &clock;
            env.quit = [this] {
                ++quits;
                app.kill();
                app.waitForFinished();
            };
            service = std::make_unique<UpdateService>(env);
        }
        // The service again, after a test changed `env`.
        void rebuild() { service = std::make_unique<UpdateService>(env); }
        ~Run()
        {
            app.kill();
            app.waitForFinished();
        }
        QStringList downloads() const
        {
            return QDir(cache).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        }
    };

    QByteArray archiveOf(qint64 code, const QString &label, QList<Entry> extra = {}, const QString &marker = QStringLiteral("/nonexistent"))
    {
        return ReleaseKit::tarXz(ReleaseKit::release(code, label, marker) + extra);
    }

    QString url() const { return m_service.baseUrl() + QLatin1Char('/') + kArchive; }

    // The stand-in offers 1.0.8, signed for these bytes, to be fetched from `at`.
    void offer108(const QByteArray &archive, const QString &at = {})
    {
        m_service.setFile(QStringLiteral("/vorn-version.json"),
                          ReleaseKit::manifest(ReleaseKit::signedRelease(m_key, 108, QStringLiteral("1.0.8"),
                                                                         at.isEmpty() ? url() : at, archive)),
                          "application/json");
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("VornTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_updater_install"));
        QVERIFY(m_service.listen(0));
        m_clock.setEpochMillis(1'700'000'000'000);
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_sink, "open");
    }

    void init()
    {
        QSettings().clear();
        m_sink.opened.clear();
    }

    // Every row but the last is offered (the signature holds) and then
    // refused after the download, before anything is replaced.
    void failsClosed_data()
    {
        QTest::addColumn<QByteArray>("signedArchive");
        QTest::addColumn<qint64>("signedCode");
        QTest::addColumn<QByteArray>("served");     // empty: nothing served (404)
        QTest::addColumn<QString>("outcome");       // "verification" or "beep"

        const QByteArray a108 = archiveOf(108, QStringLiteral("new"));
        const QByteArray a107 = archiveOf(107, QStringLiteral("older"));
        QByteArray flipped = a108;
        flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x20);
        QTest::newRow("one byte longer") << a108 << qint64(108) << a108 + 'x' << "verification";
        QTest::newRow("one byte shorter") << a108 << qint64(108) << a108.chopped(1) << "verification";
        QTest::newRow("wrong hash") << a108 << qint64(108) << flipped << "verification";
        QTest::newRow("an HTML error page") << a108 << qint64(108) << QByteArray("<html><body>502 Bad Gateway</body></html>") << "verification";
        QTest::newRow("older authentic package under the newer manifest") << a108 << qint64(108) << a107 << "verification";
        QTest::newRow("signed code is not the archive's") << a107 << qint64(108) << a107 << "verification";
        QTest::newRow("signed archive leaving its folder")
            << archiveOf(108, QStringLiteral("new"), {{QStringLiteral("Vorn/../../escaped"), Entry::File, "x"}}) << qint64(108)
            << QByteArray() << "verification";
        QList<Entry> noAppRun = ReleaseKit::release(108, QStringLiteral("new"), QStringLiteral("/nonexistent"));
        noAppRun.removeAt(1);
        QTest::newRow("no AppRun") << ReleaseKit::tarXz(noAppRun) << qint64(108) << QByteArray() << "verification";
        QTest::newRow("not found") << a108 << qint64(108) << QByteArray("404") << "beep";
    }
    void failsClosed()
    {
        QFETCH(QByteArray, signedArchive);
        QFETCH(qint64, signedCode);
        QFETCH(QByteArray, served);
        QFETCH(QString, outcome);
        Run run(m_key, m_service, m_clock);
        const QJsonObject release = ReleaseKit::signedRelease(m_key, signedCode, QStringLiteral("1.0.8"), url(), signedArchive);
        m_service.setFile(QStringLiteral("/vorn-version.json"), ReleaseKit::manifest(release), "application/json");
        if (served == "404")
            m_service.store().files.remove(QLatin1Char('/') + kArchive);
        else
            m_service.setFile(QLatin1Char('/') + kArchive, served.isEmpty() ? signedArchive : served);
        const QString before = ReleaseKit::treeOf(run.tmp.filePath(QStringLiteral("apps")));

        QCoro::waitFor(run.service->checkAndPrompt(true));
        QVERIFY(run.service->hasPrompt());
        QSignalSpy refused(run.service.get(), &UpdateService::verificationFailed);
        QSignalSpy beeped(run.service.get(), &UpdateService::downloadFailed);
        QSignalSpy started(run.service.get(), &UpdateService::installStarted);
        run.service->answerAlert(QStringLiteral("立即更新"));
        QVERIFY(run.service->isDownloading());
        QTRY_VERIFY_WITH_TIMEOUT(refused.count() + beeped.count() > 0, 20000);
        QVERIFY(!run.service->isDownloading());
        QVERIFY(!run.service->hasPrompt());
        m_clock.advance(std::chrono::seconds(2));

        QCOMPARE(started.count(), 0);
        QCOMPARE(run.quits, 0);
        QCOMPARE(ReleaseKit::treeOf(run.tmp.filePath(QStringLiteral("apps"))), before);
        // Nothing is handed to the desktop and nothing that arrived is kept;
        // the user is told in words.
        QVERIFY(m_sink.opened.isEmpty());
        QVERIFY(run.downloads().isEmpty());
        if (outcome == QLatin1String("beep")) {
            QCOMPARE(beeped.count(), 1);
            QCOMPARE(run.service->notice(), UpdateAlertText::downloadFailedNotice());
        } else {
            QCOMPARE(refused.count(), 1);
            QCOMPARE(run.service->notice(), UpdateAlertText::notVerifiedNotice());
        }
        // Its one button closes the notice.
        run.service->answerAlert(UpdateAlertText::noticeButton());
        QCOMPARE(run.service->notice(), QString());

        // The next start asks again after a failed download, so "check the
        // network and try again" can be followed; a refused release waits
        // its three hours.
        UpdateService next(run.service->environment());
        QCoro::waitFor(next.checkAndPrompt(false));
        QCOMPARE(next.hasPrompt(), outcome == QLatin1String("beep"));
    }

    // A signed entry whose address alone was changed names a file the
    // desktop would run; it is not offered, and were it downloaded anyway
    // (a stale offer) its bytes would be deleted, never opened.
    // A failed download rings the bell through Qt's Widgets library, loaded on
    // that first ring: the call must resolve in the library this system has.
    void bellResolvesWithoutLinkingWidgets() { QVERIFY(SystemBell::ring()); }

    void changedAddressIsNeverOpened()
    {
        Run run(m_key, m_service, m_clock);
        const QByteArray a108 = archiveOf(108, QStringLiteral("new"));
        QJsonObject release = ReleaseKit::signedRelease(m_key, 108, QStringLiteral("1.0.8"), url(), a108);
        const QString evil = m_service.baseUrl() + QStringLiteral("/evil.desktop");
        release.insert(QStringLiteral("url"), evil);
        m_service.setFile(QStringLiteral("/vorn-version.json"), ReleaseKit::manifest(release), "application/json");
        m_service.setFile(QStringLiteral("/evil.desktop"), "[Desktop Entry]\nExec=sh -c 'touch /tmp/owned'\n");
        QCoro::waitFor(run.service->checkAndPrompt(true));
        QVERIFY(!run.service->hasPrompt());

        AvailableUpdate offer;
        offer.versionCode = 108;
        offer.url = evil;
        offer.bytes = a108.size();
        offer.sha256 = release.value(QStringLiteral("sha256")).toString();
        QSignalSpy refused(run.service.get(), &UpdateService::verificationFailed);
        run.service->download(offer);
        QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, 20000);
        QVERIFY(m_sink.opened.isEmpty());
        QVERIFY(run.downloads().isEmpty());
        QCOMPARE(run.service->notice(), UpdateAlertText::notVerifiedNotice());
    }

    // A server that sends a byte now and then never trips the idle timeout;
    // the deadline from the signed length ends the download, the user is
    // told, and a later "立即更新" works.
    void tricklingServerMeetsTheDeadline()
    {
        Run run(m_key, m_service, m_clock);
        const QByteArray a108 = archiveOf(108, QStringLiteral("new"), {}, run.marker);
        QTcpServer trickle;
        QVERIFY(trickle.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> clients;
        connect(&trickle, &QTcpServer::newConnection, &trickle, [&] {
            while (QTcpSocket *c = trickle.nextPendingConnection()) {
                clients.append(c);
                c->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(a108.size()) + "\r\n\r\n"
                         + a108.left(1));
            }
        });
        const QString slowUrl = QStringLiteral("http://127.0.0.1:%1/%2").arg(trickle.serverPort()).arg(kArchive);
        offer108(a108, slowUrl);
        QCoro::waitFor(run.service->checkAndPrompt(true));
        QVERIFY(run.service->hasPrompt());
        QSignalSpy failed(run.service.get(), &UpdateService::downloadFailed);
        run.service->answerAlert(QStringLiteral("立即更新"));
        QTRY_COMPARE_WITH_TIMEOUT(clients.size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(run.downloads().size(), 1, 10000);
        const auto deadline = UpdateFetch::deadlineFor(a108.size());
        m_clock.advance(deadline - std::chrono::milliseconds(1));
        QVERIFY(run.service->isDownloading());
        m_clock.advance(std::chrono::milliseconds(1));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QVERIFY(!run.service->isDownloading());
        QCOMPARE(run.service->notice(), UpdateAlertText::downloadFailedNotice());
        QVERIFY(run.downloads().isEmpty());

        m_service.setFile(QLatin1Char('/') + kArchive, a108);
        offer108(a108);
        QCoro::waitFor(run.service->checkAndPrompt(true));
        QVERIFY(run.service->hasPrompt());
        QSignalSpy started(run.service.get(), &UpdateService::installStarted);
        run.service->answerAlert(QStringLiteral("立即更新"));
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 20000);
        QCOMPARE(run.service->notice(), QString());
        m_clock.advance(std::chrono::seconds(1));
        QTRY_COMPARE_WITH_TIMEOUT(ReleaseFacts::read(run.dst).versionCode, qint64(108), 10000);
        qDeleteAll(clients);
    }

    void deadlineGrowsWithTheSignedLength()
    {
        using namespace std::chrono;
        QCOMPARE(UpdateFetch::deadlineFor(0), milliseconds(seconds(91)));
        QCOMPARE(UpdateFetch::deadlineFor(50 * 1024 * 1024), milliseconds(seconds(90 + 3200 + 1)));
        QVERIFY(UpdateFetch::deadlineFor(std::numeric_limits<qint64>::max()) > hours(24));
    }

    // A cache "updates" folder that is a link could lead the download
    // anywhere: nothing is written through it.
    void linkedCacheFolderIsRefused()
    {
        Run run(m_key, m_service, m_clock);
        const QString elsewhere = run.tmp.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::link(elsewhere, run.cache));
        const QByteArray a108 = archiveOf(108, QStringLiteral("new"));
        m_service.setFile(QLatin1Char('/') + kArchive, a108);
        offer108(a108);
        QCoro::waitFor(run.service->checkAndPrompt(true));
        QVERIFY(run.service->hasPrompt());
        QSignalSpy notice(run.service.get(), &UpdateService::noticeChanged);
        run.service->answerAlert(QStringLiteral("立即更新"));
        QTRY_COMPARE_WITH_TIMEOUT(run.service->notice(), UpdateAlertText::notInstalledNotice(), 10000);
        QVERIFY(!run.service->isDownloading());
        QVERIFY(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QVERIFY(m_sink.opened.isEmpty());
    }

    // Someone who could rename a folder above the download swaps it, between
    // the download's check and its unpacking, for a folder of their own with
    // their archive at the same path: the release installed is still the one
    // whose bytes were verified.
    void swappedDownloadFolderIsNotInstalled()
    {
        Run run(m_key, m_service, m_clock);
        const QByteArray a108 = archiveOf(108, QStringLiteral("new"), {}, run.marker);
        const QByteArray planted = archiveOf(108, QStringLiteral("planted"), {}, run.marker);
        m_service.setFile(QLatin1Char('/') + kArchive, a108);
        offer108(a108);
        int swaps = 0;
        run.env.beforeUnpack = [&](const QString &archive) {
            const QString folder = QFileInfo(archive).absolutePath();
            QVERIFY(QDir().rename(folder, run.tmp.filePath(QStringLiteral("moved"))));
            QVERIFY(ReleaseKit::writeFile(archive, planted));
            ++swaps;
        };
        run.rebuild();
        QCoro::waitFor(run.service->checkAndPrompt(true));
        QVERIFY(run.service->hasPrompt());
        QSignalSpy started(run.service.get(), &UpdateService::installStarted);
        run.service->answerAlert(QStringLiteral("立即更新"));
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 20000);
        QCOMPARE(swaps, 1);
        m_clock.advance(std::chrono::milliseconds(1000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(run.marker), 10000);
        QFile markerFile(run.marker);
        QVERIFY(markerFile.open(QIODevice::ReadOnly));
        QCOMPARE(markerFile.readAll(), QByteArray("new\n"));
        QFile appRun(run.dst + QStringLiteral("/AppRun"));
        QVERIFY(appRun.open(QIODevice::ReadOnly));
        const QByteArray text = appRun.readAll();
        QVERIFY(text.contains("new") && !text.contains("planted"));
    }

    // A cache below a folder that another user may change is no place for
    // a download: nothing is fetched into it.
    void sharedFolderAboveTheCacheIsRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<uint>("owner"); // 0: this user
        QTest::addColumn<bool>("viaLink"); // reached through a link in that folder
        QTest::newRow("writable by others") << 0777 << 0u << false;
        QTest::newRow("writable by another group") << 0775 << 0u << false;
        QTest::newRow("owned by another user") << 0755 << 4242u << false;
        QTest::newRow("a link in a folder writable by others") << 0777 << 0u << true;
    }
    void sharedFolderAboveTheCacheIsRefused()
    {
        QFETCH(int, mode);
        QFETCH(uint, owner);
        QFETCH(bool, viaLink);
        Run run(m_key, m_service, m_clock);
        const QString shared = run.tmp.filePath(QStringLiteral("shared"));
        if (viaLink) {
            QVERIFY(QDir().mkpath(run.tmp.filePath(QStringLiteral("private/user"))));
            QVERIFY(QDir().mkpath(shared));
            QVERIFY(QFile::link(run.tmp.filePath(QStringLiteral("private/user")), shared + QStringLiteral("/user")));
        } else {
            QVERIFY(QDir().mkpath(shared + QStringLiteral("/user")));
        }
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), mode_t(mode)) == 0);
        if (owner || mode == 0775) {
            if (::geteuid() != 0)
                QSKIP("only root may give a folder away");
            QVERIFY(::chown(QFile::encodeName(shared).constData(), owner ? owner : uid_t(-1),
                            mode == 0775 ? gid_t(4242) : gid_t(-1)) == 0);
        }
        run.env.cacheDir = shared + QStringLiteral("/user/cache");
        run.rebuild();
        const QByteArray a108 = archiveOf(108, QStringLiteral("new"));
        m_service.setFile(QLatin1Char('/') + kArchive, a108);
        offer108(a108);
        QCoro::waitFor(run.service->checkAndPrompt(true));
        QVERIFY(run.service->hasPrompt());
        const QString before = ReleaseKit::treeOf(run.apps);
        run.service->answerAlert(QStringLiteral("立即更新"));
        QTRY_COMPARE_WITH_TIMEOUT(run.service->notice(), UpdateAlertText::notInstalledNotice(), 10000);
        QVERIFY(!run.service->isDownloading());
        // Judged before anything was made there: not even the cache folder.
        QVERIFY(!QFileInfo::exists(run.env.cacheDir));
        QCOMPARE(ReleaseKit::treeOf(run.apps), before);
    }

    // The stage is made beside the install; where others may write there,
    // they could swap it or put a folder of their own in the way, a sticky
    // folder included. Such an install is treated like one the user cannot
    // write: "立即更新" opens the download address.
    void sharedInstallParentOpensTheAddress_data()
    {
        QTest::addColumn<QString>("folder"); // "parent" or "install"
        QTest::addColumn<int>("mode");
        QTest::addColumn<uint>("owner");
        QTest::newRow("parent writable by others") << "parent" << 0777 << 0u;
        QTest::newRow("parent owned by another user") << "parent" << 0777 << 4242u;
        QTest::newRow("sticky parent") << "parent" << 01777 << 0u;
        QTest::newRow("sticky install folder") << "install" << 01777 << 0u;
    }
    void sharedInstallParentOpensTheAddress()
    {
        QFETCH(QString, folder);
        QFETCH(int, mode);
        QFETCH(uint, owner);
        Run run(m_key, m_service, m_clock);
        const QString changed = folder == QLatin1String("parent") ? run.apps : run.dst;
        QVERIFY(::chmod(QFile::encodeName(changed).constData(), mode_t(mode)) == 0);
        if (owner) {
            if (::geteuid() != 0)
                QSKIP("only root may give a folder away");
            QVERIFY(::chown(QFile::encodeName(changed).constData(), owner, gid_t(-1)) == 0);
        }
        QVERIFY(!run.service->installsInPlace());
        const QByteArray a108 = archiveOf(108, QStringLiteral("new"));
        m_service.setFile(QLatin1Char('/') + kArchive, a108);
        offer108(a108);
        QCoro::waitFor(run.service->checkAndPrompt(true));
        QVERIFY(run.service->hasPrompt());
        QVERIFY(!run.service->prompt()->inPlace);
        QSignalSpy started(run.service.get(), &UpdateService::installStarted);
        run.service->answerAlert(QStringLiteral("立即更新"));
        QCOMPARE(m_sink.opened, QList<QUrl>{QUrl(url())});
        QCOMPARE(started.count(), 0);
        QVERIFY(!QFileInfo::exists(run.cache));
        QCOMPARE(QDir(run.apps).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Vorn")});
    }

    // The release is swapped in only by the atomic exchange of the running
    // release's helper. Where that cannot run (no helper, a filesystem
    // without the exchange, a helper that cannot start) nothing is replaced:
    // "立即更新" opens the download address.
    void noExchangeOpensTheAddress_data()
    {
        QTest::addColumn<QByteArray>("helper"); // the running release's bin/vorn-exchange; empty: none
        QTest::addColumn<bool>("executable");
        QTest::newRow("a release without the helper") << QByteArray() << true;
        // As the real helper answers on a filesystem without the exchange.
        QTest::newRow("a filesystem without the exchange") << QByteArray("#!/bin/sh\nexit 3\n") << true;
        QTest::newRow("a helper that cannot start") << QByteArray("#!/bin/sh\nexit 0\n") << false;
        QTest::newRow("a helper that knows no probe") << QByteArray("#!/bin/sh\n[ \"$1\" = --probe ] && exit 2\nexit 0\n") << true;
    }
    void noExchangeOpensTheAddress()
    {
        QFETCH(QByteArray, helper);
        QFETCH(bool, executable);
        Run run(m_key, m_service, m_clock);
        const QString path = run.dst + QStringLiteral("/bin/vorn-exchange");
        QVERIFY(run.service->installsInPlace());
        QVERIFY(QFile::remove(path));
        if (!helper.isEmpty()) {
            QVERIFY(ReleaseKit::writeFile(path, helper));
            QVERIFY(QFile(path).setPermissions(executable ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                          : QFileDevice::ReadOwner));
        }
        QVERIFY(!run.service->installsInPlace());
        const QByteArray a108 = archiveOf(108, QStringLiteral("new"));
        m_service.setFile(QLatin1Char('/') + kArchive, a108);
        offer108(a108);
        QCoro::waitFor(run.service->checkAndPrompt(true));
        QVERIFY(run.service->hasPrompt());
        QVERIFY(!run.service->prompt()->inPlace);
        QVERIFY(UpdateAlertText::message(*run.service->prompt()).contains(QStringLiteral("打开下载地址")));
        const QString before = ReleaseKit::treeOf(run.apps);
        QSignalSpy started(run.service.get(), &UpdateService::installStarted);
        run.service->answerAlert(QStringLiteral("立即更新"));
        QCOMPARE(m_sink.opened, QList<QUrl>{QUrl(url())});
        QCOMPARE(started.count(), 0);
        QVERIFY(!run.service->isDownloading());
        QVERIFY(!QFileInfo::exists(run.cache));
        QCOMPARE(ReleaseKit::treeOf(run.apps), before);
    }

    // Where the install cannot be replaced, the offer says so and
    // "立即更新" opens the download address instead.
    void readOnlyInstallOpensTheAddress()
    {
        Run run(m_key, m_service, m_clock);
        const QFile::Permissions open = QFileInfo(run.apps).permissions();
        QVERIFY(QFile(run.apps).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const auto restore = qScopeGuard([&] { QFile(run.apps).setPermissions(open); });
        if (::access(QFile::encodeName(run.apps).constData(), W_OK) == 0)
            QSKIP("this user may write to any folder (root)");
        const QByteArray a108 = archiveOf(108, QStringLiteral("new"));
        offer108(a108);
        QCoro::waitFor(run.service->checkAndPrompt(true));
        QVERIFY(run.service->hasPrompt());
        QVERIFY(!run.service->prompt()->inPlace);
        QVERIFY(UpdateAlertText::message(*run.service->prompt()).contains(QStringLiteral("打开下载地址")));
        run.service->answerAlert(QStringLiteral("立即更新"));
        QCOMPARE(m_sink.opened, QList<QUrl>{QUrl(url())});
        QVERIFY(!run.service->isDownloading());
        QVERIFY(!QFileInfo::exists(run.cache));
    }

    // What interrupted or refused updates left behind is removed at start;
    // folders of a live process, links and the user's own things stay.
    void leftoversAreRemovedAtStart()
    {
        Run run(m_key, m_service, m_clock);
        QProcess alive;
        alive.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(alive.waitForStarted());
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForFinished());
        const QString livePid = QString::number(alive.processId());
        const QString deadPid = QString::number(gone.processId());
        const QString target = run.tmp.filePath(QStringLiteral("target"));
        QVERIFY(ReleaseKit::writeFile(target + QStringLiteral("/keep"), "x"));

        const QStringList stale{
            run.cache + QStringLiteral("/vorn-download-Ab12Cd"),
            run.cache + QStringLiteral("/vorn-download-") + deadPid + QStringLiteral("-Ab12Cd"),
            run.apps + QStringLiteral("/.vorn-update-Zz9Yy8"),
            run.apps + QStringLiteral("/.vorn-update-") + deadPid + QStringLiteral("-Zz9Yy8"),
        };
        for (const QString &dir : stale) {
            QVERIFY(ReleaseKit::writeRelease(dir + QStringLiteral("/old"), 106, QStringLiteral("old"), run.marker));
            QVERIFY(QFile::link(target, dir + QStringLiteral("/link")));
        }
        const QStringList kept{
            run.cache + QStringLiteral("/vorn-download-") + livePid + QStringLiteral("-Ab12Cd"),
            run.apps + QStringLiteral("/.vorn-update-") + livePid + QStringLiteral("-Zz9Yy8"),
            run.cache + QStringLiteral("/vorn-download-my-notes"),
            run.apps + QStringLiteral("/.vorn-update-settings"),
            run.apps + QStringLiteral("/Other"),
        };
        for (const QString &dir : kept)
            QVERIFY(QDir().mkpath(dir));
        QVERIFY(ReleaseKit::writeFile(run.cache + QStringLiteral("/vorn-download-Ab12Ce"), "a file of the user's"));
        QVERIFY(QFile::link(target, run.apps + QStringLiteral("/.vorn-update-Ab12Cf")));

        QStringList removed = run.service->removeLeftovers();
        removed.sort();
        QStringList expected = stale;
        expected.sort();
        QCOMPARE(removed, expected);
        for (const QString &dir : stale)
            QVERIFY(!QFileInfo::exists(dir));
        for (const QString &dir : kept)
            QVERIFY(QFileInfo(dir).isDir());
        QVERIFY(QFileInfo(run.cache + QStringLiteral("/vorn-download-Ab12Ce")).isFile());
        QVERIFY(QFileInfo(run.apps + QStringLiteral("/.vorn-update-Ab12Cf")).isSymLink());
        QVERIFY(QFileInfo::exists(target + QStringLiteral("/keep")));
        QCOMPARE(ReleaseFacts::read(run.dst).versionCode, qint64(106));
        alive.kill();
        alive.waitForFinished();
    }

    // A refused archive of an older build could leave a stage deeper than
    // any path names: the start-up clean-up removes it all the same, and
    // what its links point to stays.
    void deepLeftoversAreRemoved_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("nameLength");
        QTest::newRow("past 4,096 bytes in long names") << 40 << 200;
        QTest::newRow("thousands of short names deep") << 5000 << 1;
    }
    void deepLeftoversAreRemoved()
    {
        QFETCH(int, depth);
        QFETCH(int, nameLength);
        Run run(m_key, m_service, m_clock);
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForFinished());
        const QString stage = run.apps + QStringLiteral("/.vorn-update-") + QString::number(gone.processId())
            + QStringLiteral("-Zz9Yy8");
        const QString target = run.tmp.filePath(QStringLiteral("target"));
        QVERIFY(ReleaseKit::writeFile(target + QStringLiteral("/keep"), "x"));
        QVERIFY(QDir().mkpath(stage));
        // Made through descriptors: no path reaches that deep.
        int fd = ::open(QFile::encodeName(stage).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(fd >= 0);
        const QByteArray name(nameLength, 'd');
        qint64 length = stage.size();
        for (int i = 0; i < depth; ++i) {
            QCOMPARE(::mkdirat(fd, name.constData(), 0755), 0);
            const int file = ::openat(fd, "f", O_WRONLY | O_CREAT, 0644);
            QVERIFY(file >= 0);
            ::close(file);
            if (i % 10 == 0)
                QCOMPARE(::symlinkat(QFile::encodeName(target).constData(), fd, "link"), 0);
            const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
            QVERIFY(next >= 0);
            ::close(fd);
            fd = next;
            length += 1 + nameLength;
        }
        // The deepest folder is closed to its owner too, as an archive may leave it.
        QCOMPARE(::mkdirat(fd, "closed", 0755), 0);
        const int file = ::openat(fd, "closed/f", O_WRONLY | O_CREAT, 0644);
        QVERIFY(file >= 0);
        ::close(file);
        QCOMPARE(::fchmodat(fd, "closed", 0500, 0), 0);
        ::close(fd);
        QVERIFY(length > 4096);

        QCOMPARE(run.service->removeLeftovers(), QStringList{stage});
        QVERIFY(!QFileInfo::exists(stage));
        QVERIFY(QFileInfo::exists(target + QStringLiteral("/keep")));
        QCOMPARE(QDir(run.apps).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Vorn")});
    }

    // An offer the running build already has is refused even when handed
    // straight to download.
    void notNewerThanTheRunningBuild()
    {
        Run run(m_key, m_service, m_clock);
        const QByteArray a106 = archiveOf(106, QStringLiteral("same"));
        m_service.setFile(QLatin1Char('/') + kArchive, a106);
        AvailableUpdate offer;
        offer.versionCode = 106;
        offer.url = url();
        offer.bytes = a106.size();
        offer.sha256 = QString::fromLatin1(QCryptographicHash::hash(a106, QCryptographicHash::Sha256).toHex());
        const QString before = ReleaseKit::treeOf(run.apps);
        QSignalSpy refused(run.service.get(), &UpdateService::verificationFailed);
        run.service->download(offer);
        QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, 20000);
        QCOMPARE(ReleaseKit::treeOf(run.apps), before);
    }

    void installsAndRelaunches()
    {
        Run run(m_key, m_service, m_clock);
        const QByteArray a108 = archiveOf(108, QStringLiteral("new"), {}, run.marker);
        m_service.setFile(QLatin1Char('/') + kArchive, a108);
        offer108(a108);
        // A file of the user's with the archive's name is none of the update's business.
        const QString mine = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + QLatin1Char('/') + kArchive;
        QVERIFY(ReleaseKit::writeFile(mine, "mine"));

        QCoro::waitFor(run.service->checkAndPrompt(false));
        QVERIFY(run.service->hasPrompt());
        QSignalSpy started(run.service.get(), &UpdateService::installStarted);
        run.service->answerAlert(QStringLiteral("立即更新"));
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 20000);
        // The app quits one second after the script started, not before.
        m_clock.advance(std::chrono::milliseconds(999));
        QCOMPARE(run.quits, 0);
        m_clock.advance(std::chrono::milliseconds(1));
        QCOMPARE(run.quits, 1);

        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(run.marker), 10000);
        QFile markerFile(run.marker);
        QVERIFY(markerFile.open(QIODevice::ReadOnly));
        QCOMPARE(markerFile.readAll(), QByteArray("new\n"));
        QCOMPARE(ReleaseFacts::read(run.dst).versionCode, qint64(108));
        QTRY_COMPARE_WITH_TIMEOUT(QDir(run.apps).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                                  QStringList{QStringLiteral("Vorn")}, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(run.downloads().isEmpty(), 5000);
        QFile kept(mine);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("mine"));
    }
};

QTEST_MAIN(TestUpdaterInstall)
#include "tst_updater_install.moc"

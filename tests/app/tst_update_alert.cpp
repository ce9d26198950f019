/*
 * Checks how an update offer is worded and what answering or closing it does. Offers built by one
 * helper go to the text functions or to a service set up as if run from a build tree; the cases
 * then compare the wording, the prompt, the stored skipped version code and the addresses opened.
 * For the whole run, https addresses go to a recording object instead of the desktop. That record
 * and the stored settings outlive a single case, so the cases that compare them clear them first.
 */
#include <UpdateAlertText.h>
#include <UpdateService.h>

#include <QDesktopServices>
#include <QSignalSpy>
#include <QtTest>

// Takes the addresses the updater hands to the desktop, so no browser starts.
class UrlSink : public QObject
{
    Q_OBJECT
public slots:
    // Looked up by name at run time, from the string passed to setUrlHandler, so it must stay a
    // slot called open that takes one QUrl.
    void open(const QUrl &url) { opened.append(url); }
public:
    QList<QUrl> opened;
};

class TestUpdateAlert : public QObject
{
    Q_OBJECT

private:
    // Leaves id and inPlace as AvailableUpdate sets them. The code 120 is above the local build
    // 100 and comes back as the expected skipped version.
    static AvailableUpdate offer(bool force, QStringList notes = {})
    {
        AvailableUpdate u;
        u.versionName = QStringLiteral("1.2.0");
        u.versionCode = 120;
        u.url = QStringLiteral("https://example.com/vorn.tar.xz");
        u.notes = std::move(notes);
        u.force = force;
        return u;
    }

    // QDesktopServices keeps only a pointer to this object and does not own it, so the handler is
    // unset in cleanupTestCase, while the sink still exists.
    UrlSink m_sink;

    // Run from a build tree: no release directory to install into.
    static UpdateEnvironment buildTree()
    {
        UpdateEnvironment env;
        env.localVersion = QStringLiteral("1.0.0");
        env.localBuild = 100;
        env.baseUrl = QStringLiteral("https://example.com");
        return env;
    }

private slots:
    void initTestCase()
    {
        // Both names choose the store that a plain QSettings() opens, so the clear() calls below
        // empty this test's settings and no other application's.
        QCoreApplication::setOrganizationName(QStringLiteral("VornTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_update_alert"));
        // Handlers are registered per scheme, so an http or file address would not reach the sink.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_sink, "open");
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    void texts_data()
    {
        QTest::addColumn<bool>("force");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("buttons");
        // Starts with a blank line, so the expected message is the notes, a gap, then the
        // instruction. The last row spells out its own ending because it cannot install in place.
        const QString tail = QStringLiteral("\n\n点「立即更新」将自动下载并安装，安装期间应用会短暂关闭后自动重新打开。");
        QTest::newRow("no notes, may wait") << false << QStringList{} << true
                                            << QStringLiteral("修复已知问题，优化使用体验。") + tail
                                            << QStringList{QStringLiteral("立即更新"), QStringLiteral("稍后再说")};
        QTest::newRow("two notes, forced") << true << QStringList{QStringLiteral("新增 A"), QStringLiteral("修复 B")} << true
                                           << QStringLiteral("新增 A\n修复 B") + tail
                                           << QStringList{QStringLiteral("立即更新")};
        QTest::newRow("cannot install here") << false << QStringList{} << false
                                             << QStringLiteral("修复已知问题，优化使用体验。\n\n点「立即更新」将打开下载地址，请下载后手动安装。")
                                             << QStringList{QStringLiteral("立即更新"), QStringLiteral("稍后再说")};
    }
    void texts()
    {
        QFETCH(bool, force);
        QFETCH(QStringList, notes);
        QFETCH(bool, inPlace);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        AvailableUpdate u = offer(force, notes);
        u.inPlace = inPlace;
        QCOMPARE(UpdateAlertText::title(u), QStringLiteral("发现新版本 1.2.0"));
        QCOMPARE(UpdateAlertText::message(u), message);
        QCOMPARE(UpdateAlertText::buttons(u), buttons);
    }

    void eachOfferHasItsOwnId()
    {
        // Both calls pass the same arguments, so the difference can only come from building the
        // offer.
        QVERIFY(offer(false).id != offer(false).id);
    }

    void buttonsClearThePrompt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("downloads");
        QTest::addColumn<qint64>("skipped");
        QTest::newRow("立即更新") << QStringLiteral("立即更新") << 1 << qint64(0);
        QTest::newRow("稍后再说") << QStringLiteral("稍后再说") << 0 << qint64(120);
    }
    void buttonsClearThePrompt()
    {
        QFETCH(QString, button);
        QFETCH(int, downloads);
        QFETCH(qint64, skipped);
        // Settings last between rows and between runs; a 120 left by an earlier skip would break
        // the row that expects 0.
        QSettings().clear();
        m_sink.opened.clear();
        UpdateService service(buildTree());
        // A spy counts only what is emitted after it is made, so it has to exist before the alert
        // is answered.
        QSignalSpy download(&service, &UpdateService::addressOpened);
        service.setPrompt(offer(false));
        QVERIFY(service.hasPrompt());
        service.answerAlert(button);
        QVERIFY(!service.hasPrompt());
        QCOMPARE(download.count(), downloads);
        QCOMPARE(UpdateService::skippedVersionCode(), skipped);
        // From a build tree the browser fetches the release.
        QCOMPARE(m_sink.opened, downloads ? QList<QUrl>{QUrl(QStringLiteral("https://example.com/vorn.tar.xz"))} : QList<QUrl>{});
    }

    // Escape closes the alert like its cancel button; a forced offer has no
    // cancel button, so it stays.
    void closingWithoutAButton_data()
    {
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<qint64>("skipped");
        QTest::newRow("may wait") << false << false << qint64(120);
        QTest::newRow("forced") << true << true << qint64(0);
    }
    void closingWithoutAButton()
    {
        QFETCH(bool, force);
        QFETCH(bool, stays);
        QFETCH(qint64, skipped);
        // The first row stores 120, which the forced row would otherwise read where it expects 0.
        QSettings().clear();
        UpdateService service(buildTree());
        QSignalSpy download(&service, &UpdateService::addressOpened);
        service.setPrompt(offer(force));
        service.cancelAlert();
        QCOMPARE(service.hasPrompt(), stays);
        QCOMPARE(UpdateService::skippedVersionCode(), skipped);
        QCOMPARE(download.count(), 0);
        // With no offer left, a late close changes nothing.
        service.setPrompt(std::nullopt);
        // The skipped code must hold its value from the first close: still 120 for the offer that
        // may wait, still 0 for the forced one.
        service.cancelAlert();
        QCOMPARE(UpdateService::skippedVersionCode(), skipped);
    }

    // Not an address the updater may fetch: nothing happens at all.
    void unusableUrlDownloadsNothing_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("not a url") << QStringLiteral("not a url");
        QTest::newRow("empty") << QString();
        // Differs from the address in offer() by its scheme alone, so the scheme is what must get
        // it refused.
        QTest::newRow("plain http elsewhere") << QStringLiteral("http://example.com/vorn.tar.xz");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
    }
    void unusableUrlDownloadsNothing()
    {
        QFETCH(QString, url);
        UpdateService service(buildTree());
        QSignalSpy opened(&service, &UpdateService::addressOpened);
        AvailableUpdate u = offer(true);
        u.url = url;
        // Called directly, without a prompt or a button, so the address check has to hold inside
        // download itself.
        service.download(u);
        QCOMPARE(opened.count(), 0);
        QVERIFY(!service.isDownloading());
    }
};

QTEST_MAIN(TestUpdateAlert)
#include "tst_update_alert.moc"

#include <UpdateAlertText.h>
#include <UpdateService.h>

#include <QSignalSpy>
#include <QtTest>

class TestUpdateAlert : public QObject
{
    Q_OBJECT

private:
    static AvailableUpdate offer(bool force, QStringList notes = {})
    {
        AvailableUpdate u;
        u.versionName = QStringLiteral("1.2.0");
        u.versionCode = 120;
        u.url = QStringLiteral("https://example.com/vorn.dmg");
        u.notes = std::move(notes);
        u.force = force;
        return u;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("VornTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_update_alert"));
    }

    void texts_data()
    {
        QTest::addColumn<bool>("force");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("buttons");
        const QString tail = QStringLiteral("\n\n点「立即更新」将自动下载并安装，安装期间应用会短暂关闭后自动重新打开。");
        QTest::newRow("no notes, may wait") << false << QStringList{}
                                            << QStringLiteral("修复已知问题，优化使用体验。") + tail
                                            << QStringList{QStringLiteral("立即更新"), QStringLiteral("稍后再说")};
        QTest::newRow("two notes, forced") << true << QStringList{QStringLiteral("新增 A"), QStringLiteral("修复 B")}
                                           << QStringLiteral("新增 A\n修复 B") + tail
                                           << QStringList{QStringLiteral("立即更新")};
    }
    void texts()
    {
        QFETCH(bool, force);
        QFETCH(QStringList, notes);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        const AvailableUpdate u = offer(force, notes);
        QCOMPARE(UpdateAlertText::title(u), QStringLiteral("发现新版本 1.2.0"));
        QCOMPARE(UpdateAlertText::message(u), message);
        QCOMPARE(UpdateAlertText::buttons(u), buttons);
    }

    void eachOfferHasItsOwnId()
    {
        QVERIFY(offer(false).id != offer(false).id);
    }

    void checkOffersNothing()
    {
        UpdateService service;
        QCoro::waitFor(service.checkAndPrompt(true));
        QVERIFY(!service.hasPrompt());
    }

    void buttonsClearThePrompt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("downloads");
        QTest::addColumn<int>("skipped");
        QTest::newRow("立即更新") << QStringLiteral("立即更新") << 1 << 0;
        QTest::newRow("稍后再说") << QStringLiteral("稍后再说") << 0 << 120;
    }
    void buttonsClearThePrompt()
    {
        QFETCH(QString, button);
        QFETCH(int, downloads);
        QFETCH(int, skipped);
        QSettings().clear();
        UpdateService service;
        QSignalSpy download(&service, &UpdateService::downloadRequested);
        service.setPrompt(offer(false));
        QVERIFY(service.hasPrompt());
        service.answerAlert(button);
        QVERIFY(!service.hasPrompt());
        QCOMPARE(download.count(), downloads);
        QCOMPARE(UpdateService::skippedVersionCode(), skipped);
    }

    // Escape closes the alert like its cancel button; a forced offer has no
    // cancel button, so it stays.
    void closingWithoutAButton_data()
    {
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<int>("skipped");
        QTest::newRow("may wait") << false << false << 120;
        QTest::newRow("forced") << true << true << 0;
    }
    void closingWithoutAButton()
    {
        QFETCH(bool, force);
        QFETCH(bool, stays);
        QFETCH(int, skipped);
        QSettings().clear();
        UpdateService service;
        QSignalSpy download(&service, &UpdateService::downloadRequested);
        service.setPrompt(offer(force));
        service.cancelAlert();
        QCOMPARE(service.hasPrompt(), stays);
        QCOMPARE(UpdateService::skippedVersionCode(), skipped);
        QCOMPARE(download.count(), 0);
        // With no offer left, a late close changes nothing.
        service.setPrompt(std::nullopt);
        service.cancelAlert();
        QCOMPARE(UpdateService::skippedVersionCode(), skipped);
    }

    void invalidUrlDownloadsNothing()
    {
        UpdateService service;
        QSignalSpy download(&service, &UpdateService::downloadRequested);
        AvailableUpdate u = offer(true);
        u.url = QStringLiteral("not a url");
        service.download(u);
        QCOMPARE(download.count(), 0);
    }
};

QTEST_MAIN(TestUpdateAlert)
#include "tst_update_alert.moc"

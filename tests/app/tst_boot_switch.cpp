/*
 * Checks how the boot state and the onboarding text together choose the screen, first as a plain
 * mapping through static calls, then on live BootSwitch objects. The live tests create a
 * StoreFixture before the BootSwitch, which is handed no store yet follows the fixture's one as it
 * signs in, finishes onboarding and logs out. Each test builds its own objects, so none relies on
 * what another left behind.
 */
#include "StoreFixture.h"

#include <BootSwitch.h>

#include <QFile>
#include <QSet>

class TestBootSwitch : public QObject
{
    Q_OBJECT

private slots:
    void table_data()
    {
        QTest::addColumn<AppState::Boot>("boot");
        QTest::addColumn<QString>("onboarding");
        QTest::addColumn<BootSwitch::Screen>("screen");
        const QList<QPair<AppState::Boot, QByteArray>> boots{
            {AppState::Boot::Unknown, "unknown"}, {AppState::Boot::LoggedOut, "loggedOut"}, {AppState::Boot::Ready, "ready"}};
        for (const auto &[boot, name] : boots) {
            // Only the exact text "done" may open the main shell; the capital letter, the trailing
            // blank and the empty string are near misses. Three boot states by five texts give 15
            // rows.
            for (const QString &onboarding : {QStringLiteral("done"), QStringLiteral("Done"), QString(),
                                              QStringLiteral("done "), QStringLiteral("social")}) {
                // The onboarding text counts only for Ready: LoggedOut with "done" still expects
                // SignIn, and Unknown keeps the Splash set here.
                BootSwitch::Screen screen = BootSwitch::Splash;
                if (boot == AppState::Boot::LoggedOut)
                    screen = BootSwitch::SignIn;
                else if (boot == AppState::Boot::Ready)
                    screen = onboarding == QLatin1String("done") ? BootSwitch::MainShell : BootSwitch::Onboarding;
                QTest::addRow("%s / \"%s\"", name.constData(), qPrintable(onboarding)) << boot << onboarding << screen;
            }
        }
    }
    void table()
    {
        QFETCH(AppState::Boot, boot);
        QFETCH(QString, onboarding);
        QFETCH(BootSwitch::Screen, screen);
        QCOMPARE(BootSwitch::screenFor(boot, onboarding), screen);
    }

    // The literal rows, so the table above cannot drift from the rule it checks.
    void fixedRows()
    {
        QCOMPARE(BootSwitch::screenFor(AppState::Boot::Ready, QStringLiteral("done")), BootSwitch::MainShell);
        QCOMPARE(BootSwitch::screenFor(AppState::Boot::Ready, QStringLiteral("Done")), BootSwitch::Onboarding);
        QCOMPARE(BootSwitch::screenFor(AppState::Boot::Ready, QString()), BootSwitch::Onboarding);
        QCOMPARE(BootSwitch::screenFor(AppState::Boot::Unknown, QStringLiteral("done")), BootSwitch::Splash);
        QCOMPARE(BootSwitch::screenFor(AppState::Boot::LoggedOut, QStringLiteral("done")), BootSwitch::SignIn);
    }

    // Each screen names its own page file, so the root view loads only the
    // types of the screen it shows.
    void eachScreenHasItsOwnPage()
    {
        QSet<QUrl> pages;
        for (const auto screen : {BootSwitch::Splash, BootSwitch::SignIn, BootSwitch::Onboarding, BootSwitch::MainShell}) {
            const QUrl page = BootSwitch::pageFor(screen);
            // A colon before the URL's path makes a Qt resource name, so qrc:/a/B.qml is looked up
            // as :/a/B.qml.
            QVERIFY2(QFile::exists(QLatin1Char(':') + page.path()), qPrintable(page.toString()));
            pages.insert(page);
        }
        // The set drops duplicates, so two screens sharing a page would leave fewer than 4.
        QCOMPARE(pages.size(), 4);
    }

    void startRunsBootstrapOnce()
    {
        StoreFixture f;
        BootSwitch boot;
        QCOMPARE(boot.screen(), BootSwitch::Splash);
        boot.start();
        // The repeated call must send nothing more: the log below may hold only one GET of
        // /api/me.
        boot.start();
        QTRY_COMPARE(boot.screen(), BootSwitch::SignIn);
        QCOMPARE(f.requests("GET", QStringLiteral("/api/me")).size(), 1);
        QVERIFY(!f.store->hasToast());
    }

    void screenFollowsTheStore()
    {
        StoreFixture f;
        BootSwitch boot;
        QSignalSpy changed(&boot, &BootSwitch::screenChanged);
        QVERIFY(f.signIn(QStringLiteral("13512345678")));
        QCOMPARE(boot.screen(), BootSwitch::Onboarding);
        QVERIFY(QCoro::waitFor(f.store->finishOnboarding(22, 38, true, true)));
        QCOMPARE(boot.screen(), BootSwitch::MainShell);
        QCoro::waitFor(f.store->logout());
        QCOMPARE(boot.screen(), BootSwitch::SignIn);
        // One change each for Onboarding, MainShell and SignIn; extra signals in between are
        // tolerated.
        QVERIFY(changed.count() >= 3);
    }
};

QTEST_MAIN(TestBootSwitch)
#include "tst_boot_switch.moc"

#include "AppDriver.h"

#include <API.h>
#include <AppState.h>
#include <CaretRest.h>
#include <UpdateService.h>
#include <VornApp.h>
#include <VornService.h>

#include <QDesktopServices>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QStyleHints>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace AppDriver;

// The shared ground of every screen, driven through the real window: the
// keyboard alone from sign-in through the wizard, the update alert offered
// again in one run, the toast over a sheet, sheets at the window's minimum.
class TestE2eKit : public QObject
{
    Q_OBJECT

private:
    VornService m_service;
    QDir m_shots;

    static QQuickItem *focused(QQuickWindow *w) { return w->activeFocusItem(); }

    static void typeKeys(QQuickWindow *w, const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(w, *c);
    }

    // Presses Tab until `name` (or a control inside it) has the focus.
    static bool tabTo(QQuickWindow *w, const char *name, int most = 30)
    {
        for (int i = 0; i < most; ++i) {
            QQuickItem *target = item(w, name);
            QQuickItem *now = focused(w);
            if (target && now && (now == target || target->isAncestorOf(now)))
                return true;
            QTest::keyClick(w, Qt::Key_Tab);
        }
        return false;
    }

    static AvailableUpdate offer(int code)
    {
        AvailableUpdate u;
        u.versionName = QStringLiteral("1.%1.0").arg(code);
        u.versionCode = code;
        u.url = QStringLiteral("https://example.com/vorn.tar.xz");
        return u;
    }

public slots:
    // "立即更新" from a build tree hands the address to the desktop; no browser here.
    void swallowUrl(const QUrl &) {}

private slots:
    void initTestCase()
    {
        RunTimeWarnings::failOnAny();
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "swallowUrl");
        QVERIFY(m_service.listen(0));
        API::setHost(m_service.baseUrl());
        m_shots = screensDir(QStringLiteral("tst_e2e_kit"));
    }

    // A new user signs in and passes the wizard with keys only.
    void keyboardOnlySignInAndWizard()
    {
        const QString keychain = QStringLiteral("vorn-e2e-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        API api(keychain);
        QCoro::waitFor(api.restoreCookies());
        VornApp app(&api);
        app.setDebugBootEnabled(false);
        QVERIFY(app.start(QStringLiteral(VORN_QML_DIR)));
        QQuickWindow *w = app.window();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->requestActivate();
        QTRY_VERIFY(showing(w, "LoginView"));
        // The phone field has the focus from the start.
        QTRY_VERIFY(focused(w) == item(w, "phoneField"));
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        typeKeys(w, "13012345670");
        QTRY_COMPARE(item(w, "phoneField")->property("text").toString(), QStringLiteral("13012345670"));
        QVERIFY(tabTo(w, "codeButton"));
        QVERIFY(item(w, "codeButton")->property("visualFocus").toBool());
        shoot(w, m_shots, QStringLiteral("1-signin-code-button-focused"));
        QTest::keyClick(w, Qt::Key_Space);
        QTRY_VERIFY(!item(w, "codeField")->property("text").toString().isEmpty());
        QVERIFY(tabTo(w, "agreementRow"));
        QTest::keyClick(w, Qt::Key_Space);
        QTRY_VERIFY(item(w, "agreementRow")->property("checked").toBool());
        // Return in the invite field, the form's last, signs in.
        QVERIFY(tabTo(w, "inviteField"));
        shoot(w, m_shots, QStringLiteral("2-signin-by-keys"));
        QTest::keyClick(w, Qt::Key_Return);

        QTRY_VERIFY(showing(w, "OnboardingView"));
        QTRY_VERIFY(focused(w) == item(w, "nicknameInput"));
        typeKeys(w, "Yu");
        QTRY_COMPARE(item(w, "nicknameInput")->property("text").toString(), QStringLiteral("Yu"));
        QVERIFY(tabTo(w, "genderChips_f"));
        shoot(w, m_shots, QStringLiteral("3-wizard-chip-focused"));
        QTest::keyClick(w, Qt::Key_Space);
        QTRY_VERIFY(item(w, "genderChips_f")->property("checked").toBool());
        QVERIFY(tabTo(w, "cityInput"));
        typeKeys(w, "Hangzhou");
        QTest::keyClick(w, Qt::Key_Return);
        QTRY_COMPARE(item(w, "stepTitle")->property("text").toString(), QStringLiteral("让契合度更准一点"));
        QTRY_VERIFY(focused(w) == item(w, "birthDateInput"));
        QTest::keyClick(w, Qt::Key_Return);
        QTRY_COMPARE(item(w, "stepTitle")->property("text").toString(), QStringLiteral("想看什么样的人"));
        QVERIFY(tabTo(w, "ageMinStepper"));
        const int before = item(w, "ageMinStepper")->property("value").toInt();
        QTest::keyClick(w, Qt::Key_Up);
        QTRY_COMPARE(item(w, "ageMinStepper")->property("value").toInt(), before + 1);
        QVERIFY(tabTo(w, "cityPrioritySwitch"));
        shoot(w, m_shots, QStringLiteral("4-wizard-prefs-by-keys"));
        QVERIFY(tabTo(w, "nextButton"));
        QTest::keyClick(w, Qt::Key_Return);
        QTRY_VERIFY(showing(w, "mainShell"));
        QCOMPARE(app.store()->me()->nickname, QStringLiteral("Yu"));
        QCOMPARE(app.store()->me()->gender, QStringLiteral("f"));
        QCOMPARE(app.store()->prefs().ageMin, qint64(before + 1));
        // The sidebar's tabs are reached and pressed by keys too.
        QVERIFY(tabTo(w, "tabButton_动态"));
        QTest::keyClick(w, Qt::Key_Space);
        QTRY_COMPARE(app.store()->tab(), Tab::Feed);
    }

    // The sign-in page left alone with the focus in its phone field: the
    // caret stops blinking and stays drawn, and the window draws nothing until
    // the next key.
    void signInPageAtRestDrawsNothing()
    {
        QGuiApplication::styleHints()->setCursorFlashTime(400);
        const QString keychain = QStringLiteral("vorn-e2e-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        API api(keychain);
        QCoro::waitFor(api.restoreCookies());
        VornApp app(&api);
        app.setDebugBootEnabled(false);
        QVERIFY(app.start(QStringLiteral(VORN_QML_DIR)));
        QVERIFY(app.caretRest());
        QCOMPARE(app.caretRest()->restInterval(), CaretRest::kDefaultRestMs);
        app.caretRest()->setRestInterval(800);
        QQuickWindow *w = app.window();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->requestActivate();
        QTRY_VERIFY(showing(w, "LoginView"));
        QTRY_VERIFY(focused(w) == item(w, "phoneField"));
        int frames = 0;
        connect(w, &QQuickWindow::frameSwapped, this, [&frames] { ++frames; });

        QTRY_VERIFY_WITH_TIMEOUT(app.caretRest()->resting(), 10000);
        // The page's own fade-in may still be ending: let it, for at most 10 s.
        for (int quiet = 0; quiet < 20; ++quiet) {
            frames = 0;
            QTest::qWait(500);
            if (frames == 0)
                break;
        }
        frames = 0;
        QTest::qWait(1500);
        QCOMPARE(frames, 0);

        QTest::keyClick(w, Qt::Key_End);
        QVERIFY(!app.caretRest()->resting());
        frames = 0;
        QTRY_VERIFY2(frames >= 2, "the caret should blink again after a key");
        QCOMPARE(focused(w), item(w, "phoneField"));
        QGuiApplication::styleHints()->setCursorFlashTime(1000);
    }

    // The update alert offered, closed, offered again (a crash under xcb
    // once), its default answering Return; Escape and "稍后再说" each close it.
    void updateAlertTwice()
    {
        SignedInApp app(m_service);
        QVERIFY(app.started);
        QQuickWindow *w = app.window();
        QSignalSpy downloads(app.app->updater(), &UpdateService::addressOpened);
        for (int round = 0; round < 2; ++round) {
            QSettings().remove(QStringLiteral("vorn.mac.skipVersionCode"));
            app.app->updater()->setPrompt(offer(110 + round));
            QPointer<QQuickItem> later;
            QTRY_VERIFY((later = item(w, "updateAlertButton_稍后再说")) && later->isVisible());
            QQuickItem *now = item(w, "updateAlertButton_立即更新");
            QCOMPARE(now->property("background").value<QQuickItem *>()->property("color").value<QColor>().rgb(),
                     QColor::fromRgb(169, 105, 74).rgb() /* C.brand */);
            if (round == 0) {
                shoot(w, m_shots, QStringLiteral("5-update-alert"));
                QTest::keyClick(w, Qt::Key_Escape);
            } else {
                click(w, later);
            }
            QTRY_VERIFY(!app.app->updater()->hasPrompt());
            // The buttons go with the offer.
            QTRY_VERIFY(!later || !later->isVisible());
        }
        QCOMPARE(downloads.count(), 0);
        app.app->updater()->setPrompt(offer(130));
        QTRY_VERIFY(showing(w, "updateAlertButton_立即更新"));
        QTest::keyClick(w, Qt::Key_Return);
        QTRY_COMPARE(downloads.count(), 1);
        QTRY_VERIFY(!showing(w, "updateAlertButton_立即更新"));
    }

    // A toast keeps its text while it fades out: its text and its presence
    // change together, and the capsule must not be drawn empty meanwhile.
    void toastFadesWithItsText()
    {
        SignedInApp app(m_service);
        QVERIFY(app.started);
        QQuickWindow *w = app.window();
        QTRY_VERIFY(!app.store()->hasToast());
        QString shownWhileFading;
        bool ended = false;
        // Connected after the window's own bindings, so it sees what they left.
        connect(app.store(), &AppState::toastChanged, this, [&] {
            if (!app.store()->hasToast() && !ended) {
                ended = true;
                shownWhileFading = item(w, "toast")->property("message").toString();
            }
        });
        app.store()->showToast(QStringLiteral("已保存"));
        QTRY_VERIFY(showing(w, "toast"));
        QTRY_VERIFY_WITH_TIMEOUT(ended, 10000);
        QCOMPARE(shownWhileFading, QStringLiteral("已保存"));
    }

    // At the window's minimum size a tall sheet fits the window and scrolls;
    // a toast shown meanwhile is drawn above it, undimmed.
    void sheetAtMinimumSizeWithToast()
    {
        SignedInApp app(m_service);
        QVERIFY(app.started);
        QQuickWindow *w = app.window();
        w->resize(960, 640);
        QTRY_COMPARE(w->height(), 640);
        app.store()->setMatchPeek(MatchPeek(QStringLiteral("阿青"), 1));
        QTRY_VERIFY(showing(w, "matchGreetButton"));
        for (int round = 0; round < 2; ++round) {
            app.store()->showToast(QStringLiteral("保存失败：这是一条很长的提示，").repeated(6));
            QTRY_VERIFY(showing(w, "toast"));
            QTRY_COMPARE(item(w, "toastLayer")->opacity(), 1.0);
            QQuickItem *toast = item(w, "toast");
            QVERIFY(toast->width() <= 960 * 0.7 + 1);
            // The toast's own label: the page beneath has capsules of its own.
            QVERIFY(find(toast, QStringLiteral("capsuleLabel"))->property("lineCount").toInt() > 1);
            // The pixel just inside the capsule's left edge is the capsule's own colour.
            const QPointF inside = toast->mapToScene(QPointF(6, toast->height() / 2));
            const QImage shot = w->grabWindow();
            const QColor seen = shot.pixelColor((inside * shot.devicePixelRatio()).toPoint());
            QVERIFY2(qAbs(seen.red() - 0x2B) < 24 && qAbs(seen.green() - 0x26) < 24,
                     qPrintable(seen.name()));
            shoot(w, m_shots, QStringLiteral("6-toast-over-sheet-%1").arg(round));
            QTest::keyClick(w, Qt::Key_Escape);
            QTRY_VERIFY(!app.store()->hasMatchPeek());
            if (round == 0) {
                app.store()->setMatchPeek(MatchPeek(QStringLiteral("阿青"), 1));
                QTRY_VERIFY(showing(w, "matchGreetButton"));
            }
        }
    }

    // The tallest page the me tab opens, at the window's minimum: the sheet
    // stays inside the window, and "保存" scrolled into view saves.
    void profileEditingAtMinimumSize()
    {
        SignedInApp app(m_service);
        QVERIFY(app.started);
        QQuickWindow *w = app.window();
        w->resize(960, 640);
        QTRY_COMPARE(w->height(), 640);
        click(w, item(w, "tabButton_我的"));
        QTRY_VERIFY(showing(w, "MeView"));
        QQuickItem *edit = item(w, "meEditButton");
        reveal(edit);
        // A toast already up when the sheet opens moves clear of its footer
        // and of "昵称", which takes the focus once the page is built.
        app.store()->showToast(QStringLiteral("已保存"));
        QTRY_VERIFY(showing(w, "toast"));
        click(w, edit);
        QTRY_VERIFY(showing(w, "ProfileEditPage"));
        QQuickItem *page = item(w, "ProfileEditPage");
        QQuickItem *sheet = page->parentItem();
        while (sheet && sheet->objectName() != QLatin1String("sheetFrame"))
            sheet = sheet->parentItem();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->height() > 0);
        const QRectF frame = sheet->mapRectToScene(QRectF(0, 0, sheet->width(), sheet->height()));
        QVERIFY2(frame.top() >= 0 && frame.bottom() <= 640, qPrintable(QString::number(frame.bottom())));
        // The page gets the room there is and scrolls itself: its title stays
        // in view and one bar shows, the page's own.
        QVERIFY(page->height() <= frame.height());
        QVERIFY(!showing(w, "sheetScrollBar"));
        QQuickItem *title = find(page, QStringLiteral("subPageTitle"));
        QVERIFY(title && title->isVisible());
        QVERIFY(title->mapRectToScene(QRectF(0, 0, title->width(), title->height())).top() >= frame.top());
        QTRY_VERIFY2(app.store()->hasToast()
                         && !item(w, "toast")->mapRectToScene(QRectF(0, 0, item(w, "toast")->width(), item(w, "toast")->height()))
                                 .intersects(QRectF(frame.left(), frame.bottom() - 72, frame.width(), 72)),
                     "the toast lies over the sheet's footer");
        auto *editor = find(page, QStringLiteral("nicknameInput"))->property("editor").value<QQuickItem *>();
        QVERIFY(editor);
        QTRY_COMPARE(focused(w), editor);
        QTRY_VERIFY2(app.store()->hasToast()
                         && !item(w, "toast")->mapRectToScene(QRectF(0, 0, item(w, "toast")->width(), item(w, "toast")->height()))
                                 .intersects(editor->mapRectToScene(QRectF(0, 0, editor->width(), editor->height()))),
                     "the toast lies over the focused field");
        shoot(w, m_shots, QStringLiteral("7-profile-edit-at-minimum"));

        editor->setProperty("text", QStringLiteral("小满满"));
        QVERIFY(QMetaObject::invokeMethod(editor, "textEdited"));
        QQuickItem *save = find(page, QStringLiteral("saveButton"));
        reveal(save);
        QTRY_VERIFY(save->mapRectToScene(QRectF(0, 0, save->width(), save->height())).bottom() <= frame.bottom());
        shoot(w, m_shots, QStringLiteral("8-profile-edit-save-in-view"));
        click(w, save);
        QTRY_COMPARE(app.store()->me().value_or(Profile()).nickname, QStringLiteral("小满满"));
    }
};

QTEST_MAIN(TestE2eKit)
#include "tst_e2e_kit.moc"

// The me tab in the running application: its page, every page its rows and
// buttons open (each opened and closed twice, by "关闭" and by Escape), the
// notification centre, and signing out through the alert.
#include "AppDriver.h"

#include <ServiceStore.h>

#include <QFontMetricsF>
#include <QtTest>

namespace {

struct Opening
{
    const char *control;   // what is clicked on the me page
    const char *page;      // objectName of the page the sheet shows
    const char *title;     // the title a placeholder page shows, "" for a built page
    const char *closer = "subPageClose";   // the page's own close button
};

// Every control of the me page that leads to a page.
const Opening kOpenings[] = {
    {"meEditButton", "ProfileEditPage", ""},
    {"rowEditProfile", "ProfileEditPage", ""},
    {"meCheckinEntry", "CheckinPage", ""},
    {"memberButton", "MemberCenterPage", ""},
    {"rowCompat", "CompatProfileView", ""},
    {"rowPrefs", "PrefsView", "", "prefsClose"},
    {"rowPrivacy", "PrivacyView", ""},
    {"rowRealname", "RealnameView", ""},
    {"rowAvatarVerify", "AvatarVerifyView", ""},
    {"rowBlocks", "BlocksView", ""},
    {"rowCabinet", "CabinetView", ""},
    {"rowBirthday", "BirthdayView", ""},
    {"rowSettings", "SettingsPage", ""},
};

} // namespace

class TestE2eMe : public QObject
{
    Q_OBJECT

    VornService m_service;
    QDir m_shots;

    void clickRevealed(QQuickWindow *window, const char *name)
    {
        QQuickItem *target = AppDriver::item(window, name);
        QVERIFY2(target, name);
        AppDriver::reveal(target);
        AppDriver::click(window, target);
    }

    // Closes the page a sheet shows: its own close button in the first
    // round, Escape in the second (and for a page without a known button).
    static void closePage(QQuickWindow *window, QQuickItem *page, int round)
    {
        QQuickItem *closer = nullptr;
        for (const char *name : {"subPageClose", "noticesClose", "prefsClose"}) {
            if (!closer)
                closer = AppDriver::find(page, QString::fromUtf8(name));
        }
        if (round == 0 && closer) {
            AppDriver::click(window, closer);
        } else {
            window->requestActivate();
            QTest::keyClick(window, Qt::Key_Escape);
        }
    }

    // The page the named sheet of the named page shows, or null.
    static QQuickItem *sheetPage(QQuickWindow *window, const char *owner, const char *sheet)
    {
        QQuickItem *ownerItem = AppDriver::item(window, owner);
        QObject *sheetObject = ownerItem ? ownerItem->findChild<QObject *>(QString::fromUtf8(sheet)) : nullptr;
        return sheetObject ? sheetObject->property("pageItem").value<QQuickItem *>() : nullptr;
    }

    static QQuickItem *toggleIn(QQuickWindow *window, const char *row)
    {
        QQuickItem *found = AppDriver::item(window, row);
        return found ? AppDriver::find(found, QStringLiteral("privacySwitchToggle")) : nullptr;
    }

private slots:
    void initTestCase()
    {
        RunTimeWarnings::failOnAny();
        QVERIFY(m_service.listen(0));
        m_service.setMembership(m_service.demoUserId(), 12, QStringLiteral("monthly"));
        m_shots = AppDriver::screensDir(QStringLiteral("tst_e2e_me"));
    }

    void meTab()
    {
        AppDriver::SignedInApp app(m_service);
        QVERIFY(app.started);
        QQuickWindow *window = app.window();
        using AppDriver::item;
        using AppDriver::showing;

        AppDriver::click(window, item(window, "tabButton_我的"));
        QTRY_VERIFY(showing(window, "MeView"));
        QTRY_VERIFY(showing(window, "meProfileCard"));
        QTRY_COMPARE(item(window, "memberLine")->property("text").toString(), QStringLiteral("已开通 · 月度会员"));
        QCOMPARE(item(window, "meName")->property("text").toString(), QStringLiteral("小满"));
        AppDriver::shoot(window, m_shots, QStringLiteral("1-me-page"));

        for (const Opening &o : kOpenings) {
            for (int round = 0; round < 2; ++round) {
                clickRevealed(window, o.control);
                QTRY_VERIFY2(showing(window, o.page), o.control);
                if (*o.title) {
                    QCOMPARE(item(window, "subPageTitle")->property("text").toString(), QString::fromUtf8(o.title));
                } else if (round == 0) {
                    AppDriver::shoot(window, m_shots, QStringLiteral("2-") + QLatin1String(o.control));
                }
                // "关闭" the first time, Escape the second.
                if (round == 0) {
                    AppDriver::click(window, item(window, o.closer));
                } else {
                    window->requestActivate();
                    QTest::keyClick(window, Qt::Key_Escape);
                }
                QTRY_VERIFY2(!showing(window, o.page), o.control);
            }
        }

        // The settings page: a switch flipped, every page its rows open
        // (twice each, over the settings page), the preferences saved from
        // there, and its sign-out alert opened and cancelled twice.
        clickRevealed(window, "rowSettings");
        QTRY_VERIFY(showing(window, "SettingsPage"));
        AppDriver::shoot(window, m_shots, QStringLiteral("7-settings"));
        QQuickItem *matchToggle = toggleIn(window, "settingsNotifyMatch");
        QVERIFY(matchToggle);
        QVERIFY(matchToggle->property("checked").toBool());
        AppDriver::click(window, matchToggle);
        QVERIFY(!app.store()->privacy().notifyMatch);
        QTRY_COMPARE(app.store()->toastText(), QStringLiteral("已保存"));
        QVERIFY(!matchToggle->property("checked").toBool());
        QCOMPARE(m_service.store().user(m_service.demoUserId())->notifyMatch, false);
        AppDriver::shoot(window, m_shots, QStringLiteral("8-settings-switch-off"));
        AppDriver::click(window, matchToggle);
        QTRY_VERIFY(m_service.store().user(m_service.demoUserId())->notifyMatch);

        // Each row's page, and what it shows once its first load is in ("" when
        // the kit's own spinner says so).
        const struct { const char *row; const char *loaded; } settingsRows[] = {
            {"settingsNotices", ""},  {"settingsBubble", ""},   {"settingsAgreement", "legalDocCard"},
            {"settingsPrefs", ""},    {"settingsBlocks", ""},   {"settingsGiftShop", ""},
            {"settingsRank", ""},     {"settingsInvite", ""},   {"settingsFeedback", ""},
            {"settingsDeactivate", ""}};
        for (const auto &[row, loaded] : settingsRows) {
            for (int round = 0; round < 2; ++round) {
                clickRevealed(window, row);
                QQuickItem *page = nullptr;
                QTRY_VERIFY2((page = sheetPage(window, "SettingsPage", "settingsSheet")), row);
                QTRY_VERIFY2(page->isVisible(), row);
                if (round == 0) {
                    if (*loaded)
                        QTRY_VERIFY2(showing(window, loaded), row);
                    // Everything fits: no bar for the last card's room below it.
                    if (QLatin1String(row) == QLatin1String("settingsDeactivate"))
                        QVERIFY(!item(window, "deactivateScroll")->property("barShown").toBool());
                    // The body's lines keep 4 of room over the font's own pitch.
                    if (QLatin1String(row) == QLatin1String("settingsAgreement")) {
                        QQuickItem *body = item(window, "legalDocBody");
                        const QFontMetricsF metrics(body->property("font").value<QFont>());
                        QVERIFY(body->property("lineHeight").toReal() >= metrics.height() + 4 - 0.01);
                    }
                    AppDriver::shoot(window, m_shots, QStringLiteral("9-settings-") + QLatin1String(row));
                }
                closePage(window, page, round);
                QTRY_VERIFY2(!sheetPage(window, "SettingsPage", "settingsSheet"), row);
                QVERIFY(showing(window, "SettingsPage"));
            }
        }

        // "去赠送" in the gift shop opened from the settings page: the
        // conversations tab is chosen under the settings page, which stays
        // open; only the shop closes. The me tab shows it again.
        clickRevealed(window, "settingsGiftShop");
        QTRY_VERIFY(showing(window, "GiftShopView"));
        QQuickItem *give = nullptr;
        QTRY_VERIFY([&] {
            for (QQuickItem *b : AppDriver::items(window, "giftGiveButton")) {
                if (b->isEnabled())
                    give = b;
            }
            return give != nullptr;
        }());
        AppDriver::reveal(give);
        QVERIFY(AppDriver::drawFrame(window));
        AppDriver::click(window, give);
        QTRY_VERIFY(!showing(window, "GiftShopView"));
        QCOMPARE(app.store()->tab(), Tab::Chats);
        QTRY_VERIFY(showing(window, "ChatsView"));
        QVERIFY(showing(window, "SettingsPage"));
        app.store()->setTab(Tab::Profile);
        QTRY_VERIFY(showing(window, "MeView"));
        QVERIFY(showing(window, "SettingsPage"));

        clickRevealed(window, "settingsPrefs");
        QTRY_VERIFY(showing(window, "PrefsView"));
        QTRY_COMPARE(item(window, "prefsAgeMin")->property("text").toString(), QStringLiteral("22"));
        AppDriver::type(window, "prefsAgeMin", QStringLiteral("40"));
        AppDriver::type(window, "prefsAgeMax", QStringLiteral("25"));
        // The same-city switch ends its row at the card's edge, as every switch row does.
        {
            QQuickItem *toggle = item(window, "prefsCityPriority");
            QQuickItem *save = item(window, "prefsSave");
            const qreal toggleEnd = toggle->mapToScene(QPointF(toggle->width(), 0)).x();
            const qreal cardEnd = save->mapToScene(QPointF(save->width(), 0)).x() - 16;
            QVERIFY2(qAbs(toggleEnd - cardEnd) <= 1, qPrintable(QStringLiteral("switch ends at %1, card content at %2").arg(toggleEnd).arg(cardEnd)));
        }
        AppDriver::shoot(window, m_shots, QStringLiteral("10-prefs-typed"));
        AppDriver::click(window, item(window, "prefsSave"));
        QTRY_VERIFY(!showing(window, "PrefsView"));
        QCOMPARE(app.store()->prefs().ageMin, 25);
        QCOMPARE(app.store()->prefs().ageMax, 40);
        QVERIFY(showing(window, "SettingsPage"));

        for (int round = 0; round < 2; ++round) {
            clickRevealed(window, "settingsLogout");
            QTRY_VERIFY(showing(window, "settingsLogoutAlertButton_取消"));
            if (round == 0) {
                AppDriver::shoot(window, m_shots, QStringLiteral("11-settings-logout-alert"));
                AppDriver::click(window, item(window, "settingsLogoutAlertButton_取消"));
            } else {
                window->requestActivate();
                QTest::keyClick(window, Qt::Key_Escape);
            }
            QTRY_VERIFY(!showing(window, "settingsLogoutAlertButton_取消"));
            QCOMPARE(app.store()->boot(), AppState::Boot::Ready);
        }
        AppDriver::click(window, item(window, "subPageClose"));
        QTRY_VERIFY(!showing(window, "SettingsPage"));
        QTRY_COMPARE(item(window, "rowPrefs")->property("subtitle").toString(), QStringLiteral("25-40 岁"));

        // The privacy page: its switches open once loaded, and the block list
        // over it, twice.
        clickRevealed(window, "rowPrivacy");
        QTRY_VERIFY(showing(window, "PrivacyView"));
        QTRY_VERIFY(item(window, "privacyHideActiveToggle")->isEnabled());
        AppDriver::shoot(window, m_shots, QStringLiteral("12-privacy"));
        for (int round = 0; round < 2; ++round) {
            clickRevealed(window, "privacyManageBlocks");
            QQuickItem *page = nullptr;
            QTRY_VERIFY((page = sheetPage(window, "PrivacyView", "privacySheet")));
            if (round == 0)
                AppDriver::shoot(window, m_shots, QStringLiteral("13-privacy-blocks"));
            closePage(window, page, round);
            QTRY_VERIFY(!sheetPage(window, "PrivacyView", "privacySheet"));
            QVERIFY(showing(window, "PrivacyView"));
        }
        AppDriver::click(window, item(window, "privacyHideActiveToggle"));
        QTRY_VERIFY(m_service.store().user(m_service.demoUserId())->hideActive);
        QTRY_COMPARE(item(window, "rowPrivacy")->property("subtitle").toString(), QStringLiteral("隐藏活跃"));
        AppDriver::shoot(window, m_shots, QStringLiteral("14-privacy-hidden"));
        AppDriver::click(window, item(window, "subPageClose"));
        QTRY_VERIFY(!showing(window, "PrivacyView"));

        // The notification centre. The me page has no row for it; the
        // settings page and the conversation list open it by this route.
        QObject *meState = item(window, "MeView")->findChild<QObject *>(QStringLiteral("meState"));
        QVERIFY(meState);
        for (int round = 0; round < 2; ++round) {
            meState->setProperty("sheet", QStringLiteral("notices"));
            QTRY_VERIFY(showing(window, "NoticesView"));
            QTRY_VERIFY(!AppDriver::items(window, "noticeRow").isEmpty());
            if (round == 0) {
                QTRY_COMPARE(AppDriver::items(window, "noticeDot").size(), 3);
                AppDriver::shoot(window, m_shots, QStringLiteral("3-notices"));
                AppDriver::click(window, item(window, "noticesMarkAll"));
                QTRY_COMPARE(AppDriver::items(window, "noticeDot").size(), 0);
                QCOMPARE(app.store()->noticeUnread(), 0);
                QTRY_VERIFY(showing(window, "toast"));
                AppDriver::shoot(window, m_shots, QStringLiteral("4-notices-all-read"));
                AppDriver::click(window, item(window, "noticesClose"));
            } else {
                window->requestActivate();
                QTest::keyClick(window, Qt::Key_Escape);
            }
            QTRY_VERIFY(!showing(window, "NoticesView"));
            QTRY_COMPARE(meState->property("sheet").toString(), QString());
        }

        // Signing out: "取消" twice, then "退出".
        for (int round = 0; round < 2; ++round) {
            clickRevealed(window, "rowLogout");
            QTRY_VERIFY(showing(window, "logoutAlertButton_取消"));
            if (round == 0) {
                AppDriver::shoot(window, m_shots, QStringLiteral("5-logout-alert"));
                AppDriver::click(window, item(window, "logoutAlertButton_取消"));
            } else {
                window->requestActivate();
                QTest::keyClick(window, Qt::Key_Escape);
            }
            QTRY_VERIFY(!showing(window, "logoutAlertButton_取消"));
            QCOMPARE(app.store()->boot(), AppState::Boot::Ready);
        }
        clickRevealed(window, "rowLogout");
        QTRY_VERIFY(showing(window, "logoutAlertButton_退出"));
        AppDriver::click(window, item(window, "logoutAlertButton_退出"));
        QTRY_VERIFY(showing(window, "LoginView"));
        QCOMPARE(app.store()->boot(), AppState::Boot::LoggedOut);
        AppDriver::shoot(window, m_shots, QStringLiteral("6-signed-out"));
    }
};

QTEST_MAIN(TestE2eMe)
#include "tst_e2e_me.moc"

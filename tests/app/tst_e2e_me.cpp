// The me tab in the running application: its page, every page its rows and
// buttons open (each opened and closed twice, by "关闭" and by Escape), the
// notification centre, and signing out through the alert.
#include "AppDriver.h"

#include <QtTest>

namespace {

struct Opening
{
    const char *control;   // what is clicked on the me page
    const char *page;      // objectName of the page the sheet shows
    const char *title;     // the title a placeholder page shows, "" for a built page
};

// Every control of the me page that leads to a page.
const Opening kOpenings[] = {
    {"meEditButton", "ProfileEditPage", ""},
    {"rowEditProfile", "ProfileEditPage", ""},
    {"meCheckinEntry", "CheckinPage", ""},
    {"memberButton", "MemberCenterPage", ""},
    {"rowCompat", "CompatProfileView", ""},
    {"rowPrefs", "placeholderPage", "匹配偏好"},
    {"rowPrivacy", "placeholderPage", "隐私与安全"},
    {"rowRealname", "RealnameView", ""},
    {"rowAvatarVerify", "AvatarVerifyView", ""},
    {"rowBlocks", "BlocksView", ""},
    {"rowCabinet", "CabinetView", ""},
    {"rowSettings", "placeholderPage", "设置"},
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

private slots:
    void initTestCase()
    {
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
                    AppDriver::click(window, item(window, "subPageClose"));
                } else {
                    window->requestActivate();
                    QTest::keyClick(window, Qt::Key_Escape);
                }
                QTRY_VERIFY2(!showing(window, o.page), o.control);
            }
        }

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

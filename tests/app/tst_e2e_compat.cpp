// The compatibility and membership pages in the running application: the
// own compatibility profile from the meet tab (with and without birth data,
// and the profile editor it opens), the report from a profile page as a
// non-member (paywall, member centre over the report) and as a member
// (rebuild), and the member centre from the me tab; every sheet opened and
// closed twice, each screen kept as a screenshot.
#include "AppDriver.h"

#include <ServiceStore.h>

#include <QtTest>

using namespace AppDriver;

class TestE2eCompat : public QObject
{
    Q_OBJECT

    VornService m_service;
    QDir m_shots;
    std::unique_ptr<SignedInApp> m_app;

    QQuickWindow *window() const { return m_app->window(); }
    void shoot(const QString &name) { AppDriver::shoot(window(), m_shots, name); }

    // A named control inside one page (stacked pages share names).
    QQuickItem *in(const char *page, const char *name) const
    {
        return find(item(window(), page), QString::fromUtf8(name));
    }

    // A click where the user sees the control: scrolled into view, after a drawn frame.
    void press(QQuickItem *target)
    {
        clickSeen(window(), target);
    }

    // Closes the topmost page: by its "关闭" on the first round, by Escape on the second.
    void closePage(const char *page, int round, const char *closeButton = "subPageClose")
    {
        if (round == 0) {
            press(in(page, closeButton));
        } else {
            window()->requestActivate();
            QTest::keyClick(window(), Qt::Key_Escape);
        }
        QTRY_VERIFY2(!showing(window(), page), page);
    }

    QObject *reportState() const
    {
        QQuickItem *page = item(window(), "CompatReportPage");
        return page ? page->property("report").value<QObject *>() : nullptr;
    }

private slots:
    void initTestCase()
    {
        RunTimeWarnings::failOnAny();
        QVERIFY(m_service.listen(0));
        m_shots = screensDir(QStringLiteral("tst_e2e_compat"));
        m_app = std::make_unique<SignedInApp>(m_service);
        QVERIFY(m_app->started);
    }

    void cleanupTestCase() { m_app.reset(); }

    // 契合档案 from the meet tab: the demo account's profile, then, without
    // birth data, the card that leads to the profile editor.
    void compatProfileFromTheMeetTab()
    {
        QQuickWindow *w = window();
        press(item(w, "tabButton_遇见"));
        QTRY_VERIFY(showing(w, "DiscoverView"));
        for (int round = 0; round < 2; ++round) {
            press(item(w, "compatButton"));
            QTRY_VERIFY(showing(w, "CompatProfileView"));
            QTRY_VERIFY(showing(w, "compatAnalysisCard"));
            QVERIFY(showing(w, "compatEnergyCard"));
            QTRY_VERIFY(!items(w, "matchCard").isEmpty());
            if (round == 0)
                shoot(QStringLiteral("1-compat-profile"));
            closePage("CompatProfileView", round);
        }

        m_service.store().user(m_service.demoUserId())->birthDate.clear();
        press(item(w, "compatButton"));
        QTRY_VERIFY(showing(w, "compatNoProfileCard"));
        QVERIFY(!showing(w, "compatAnalysisCard"));
        {
            // The button lines up with the card above it.
            QQuickItem *card = item(w, "compatNoProfileCard");
            QQuickItem *button = item(w, "compatEditButton");
            QCOMPARE(button->mapToScene(QPointF()).x(), card->mapToScene(QPointF()).x());
        }
        shoot(QStringLiteral("2-compat-no-profile"));
        for (int round = 0; round < 2; ++round) {
            press(item(w, "compatEditButton"));
            QTRY_VERIFY(showing(w, "ProfileEditPage"));
            if (round == 0)
                shoot(QStringLiteral("3-compat-edit-profile"));
            closePage("ProfileEditPage", round);
            // Back on the profile, read again for the birth data just edited.
            QVERIFY(showing(w, "CompatProfileView"));
            QTRY_VERIFY(showing(w, "compatEditButton"));
        }
        closePage("CompatProfileView", 0);
        m_service.store().user(m_service.demoUserId())->birthDate = QStringLiteral("1999-04-18");
    }

    // The report from a profile page, as a non-member: the preview with its
    // locked dimensions and the paywall, whose button opens the member
    // centre over the report; closing that leaves the report open.
    void reportAsNonMember()
    {
        QQuickWindow *w = window();
        press(item(w, "tabButton_遇见"));
        press(item(w, "profileButton"));
        QTRY_VERIFY(showing(w, "userDetailView"));
        QTRY_VERIFY(showing(w, "userCompatButton"));
        for (int round = 0; round < 2; ++round) {
            press(item(w, "userCompatButton"));
            QTRY_VERIFY(showing(w, "CompatReportPage"));
            QTRY_VERIFY(showing(w, "reportPaywall"));
            QCOMPARE(item(w, "reportPill")->property("text").toString(), QStringLiteral("预览"));
            QCOMPARE(items(w, "reportDimBadge").size(), 4);
            QVERIFY(!showing(w, "reportRebuildButton"));
            if (round == 0)
                shoot(QStringLiteral("4-report-preview"));

            for (int inner = 0; inner < 2; ++inner) {
                press(item(w, "reportMemberButton"));
                QTRY_VERIFY(showing(w, "MemberCenterPage"));
                QTRY_COMPARE(in("MemberCenterPage", "headerTitle")->property("text").toString(),
                             QStringLiteral("会员权益"));
                if (round == 0 && inner == 0)
                    shoot(QStringLiteral("5-report-member-centre"));
                closePage("MemberCenterPage", inner);
                QVERIFY(showing(w, "CompatReportPage"));
                QVERIFY(showing(w, "reportPaywall"));
            }
            closePage("CompatReportPage", round);
            QVERIFY(showing(w, "userDetailView"));
        }
        closePage("userDetailView", 1);
    }

    // "联系在线客服" in the member centre over the report: the me tab is
    // chosen under the sheets, only the member centre closes, and the report
    // (with the profile page it came from) stays open over the new tab.
    // Closed later, they leave the me tab with the focus on a control.
    void contactFromTheReportKeepsTheReport()
    {
        QQuickWindow *w = window();
        press(item(w, "tabButton_遇见"));
        QTRY_VERIFY(showing(w, "DiscoverView"));
        press(item(w, "profileButton"));
        QTRY_VERIFY(showing(w, "userCompatButton"));
        press(item(w, "userCompatButton"));
        QTRY_VERIFY(showing(w, "reportPaywall"));
        press(item(w, "reportMemberButton"));
        QTRY_VERIFY(showing(w, "memberContactButton"));
        press(item(w, "memberContactButton"));
        QTRY_VERIFY(!showing(w, "MemberCenterPage"));
        QCOMPARE(m_app->store()->tab(), Tab::Profile);
        QTRY_VERIFY(showing(w, "MeView"));
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QVERIFY(showing(w, "CompatReportPage"));
        QVERIFY(showing(w, "reportPaywall"));
        QVERIFY(showing(w, "userDetailView"));
        QTRY_VERIFY(item(w, "CompatReportPage")->window()->activeFocusItem());
        shoot(QStringLiteral("10-report-after-contact"));

        closePage("CompatReportPage", 1);
        QVERIFY(showing(w, "userDetailView"));
        closePage("userDetailView", 1);
        // The page the sheets came from has gone with them.
        QTRY_VERIFY(!item(w, "DiscoverView"));
        QVERIFY(showing(w, "MeView"));
        QQuickItem *focused = nullptr;
        QTRY_VERIFY((focused = w->activeFocusItem()) && focused->activeFocusOnTab() && focused->isVisible());
        press(item(w, "tabButton_遇见"));
        QTRY_VERIFY(showing(w, "DiscoverView"));
    }

    // As a member (the service's flag): the full report and its rebuild.
    void reportAsMember()
    {
        QQuickWindow *w = window();
        m_service.setMembership(m_service.demoUserId(), 30, QStringLiteral("monthly"));
        press(item(w, "profileButton"));
        QTRY_VERIFY(showing(w, "userCompatButton"));
        press(item(w, "userCompatButton"));
        QTRY_VERIFY(showing(w, "reportRebuildButton"));
        QCOMPARE(item(w, "reportPill")->property("text").toString(), QStringLiteral("完整报告"));
        QVERIFY(!showing(w, "reportPaywall"));
        QVERIFY(!showing(w, "reportDimBadge"));
        QCOMPARE(items(w, "reportDimScore").size(), 6);
        shoot(QStringLiteral("6-report-member"));

        const int before = int(m_service.requestLog().size());
        press(item(w, "reportRebuildButton"));
        QTRY_VERIFY(!reportState()->property("refreshing").toBool());
        bool rebuilt = false;
        const QList<LoggedRequest> log = m_service.requestLog();
        for (qsizetype i = before; i < log.size(); ++i)
            rebuilt = rebuilt || (log[i].path.endsWith(QStringLiteral("/compat-report")) && log[i].query == "refresh=1");
        QVERIFY(rebuilt);
        QVERIFY(showing(w, "reportHeadCard"));
        shoot(QStringLiteral("7-report-rebuilt"));
        closePage("CompatReportPage", 0);
        closePage("userDetailView", 0, "userDetailClose");
    }

    // The member centre from the me tab: the member's texts; "联系在线客服"
    // lands on the me tab with the sheet closed.
    void memberCentreFromTheMeTab()
    {
        QQuickWindow *w = window();
        press(item(w, "tabButton_我的"));
        QTRY_VERIFY(showing(w, "MeView"));
        for (int round = 0; round < 2; ++round) {
            press(item(w, "memberButton"));
            QTRY_VERIFY(showing(w, "MemberCenterPage"));
            QTRY_COMPARE(in("MemberCenterPage", "headerTitle")->property("text").toString(), QStringLiteral("Vorn 会员"));
            QCOMPARE(item(w, "memberStateLine")->property("text").toString(), QStringLiteral("已开通 · 月度会员"));
            if (round == 0)
                shoot(QStringLiteral("8-member-centre"));
            closePage("MemberCenterPage", round);
        }
        press(item(w, "memberButton"));
        QTRY_VERIFY(showing(w, "memberContactButton"));
        press(item(w, "memberContactButton"));
        QTRY_VERIFY(!showing(w, "MemberCenterPage"));
        QCOMPARE(m_app->store()->tab(), Tab::Profile);
        QVERIFY(showing(w, "MeView"));
        shoot(QStringLiteral("9-after-contact"));
    }
};

QTEST_MAIN(TestE2eCompat)
#include "tst_e2e_compat.moc"

// The compatibility report and the member centre: the report state against
// canned answers (paths, one-step updates, failures, the rebuild's guard, a
// page gone before its answer), and both pages as drawn against the
// stand-in, for a member and a non-member, with the member centre opened
// over the report.
#include "CompatQml.h"
#include "JsonFixture.h"
#include "StoreTestCase.h"

#include <MemberCenterState.h>
#include <MemberReportService.h>
#include <ReportPageState.h>
#include <ServiceStore.h>

#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString reportTarget = QStringLiteral("GET /api/users/5/compat-report");
// The query is part of the target, so a rebuild counts as a route of its own and can be answered,
// held and counted apart from a plain load.
const QString rebuildTarget = QStringLiteral("GET /api/users/5/compat-report?refresh=1");

QJsonObject memberReport(const QString &name)
{
    // An unlocked answer with a single dimension: enough to be taken as a member's report, with a
    // name that tells one answer from another.
    return QJsonObject{{"locked", false},
                       {"target", QJsonObject{{"nickname", name}}},
                       {"report", QJsonObject{{"dimensions", QJsonArray{QJsonObject{{"key", "a"}, {"score", 80}}}}}}};
}

// Hosts the report page in a sheet, the way the profile page presents it.
const char *kReportHost = R"(
Item {
    id: host
    anchors.fill: parent
    property int uid: 0
    property alias sheet: sheet
    Sheet {
        id: sheet
        objectName: "reportSheet"
        page: Component { CompatReportPage { uid: host.uid; name: "备用名" } }
    }
}
)";
} // namespace

// The slots differ in what they need, so each starts its own server or service instead of leaving
// it to init(). The window is a member so that cleanup() can destroy it even when a check has
// ended the slot early.
class TestCompatReport : public StoreTestCase
{
    Q_OBJECT

    std::unique_ptr<CompatQml> m_qml;

    // Someone the demo account may see a report of.
    int someone() const
    {
        // The demo account itself is skipped, and so are users without a nickname, because the
        // report's title is checked against that name.
        for (const ServiceUser &u : m_service->store().users) {
            if (u.id != m_service->demoUserId() && !u.nickname.isEmpty())
                return u.id;
        }
        // Zero means that no user qualified.
        return 0;
    }
    int reportRequests(int uid) const
    {
        // The list counts whole strings, so the plain and the refresh form are counted separately
        // and added: one load and one rebuild give 2.
        const QString path = QStringLiteral("GET /api/users/%1/compat-report").arg(uid);
        return int(serviceTargets().count(path) + serviceTargets().count(path + QStringLiteral("?refresh=1")));
    }

    // The report of `uid` in its sheet, once loaded.
    QObject *openReport(int uid)
    {
        m_qml = std::make_unique<CompatQml>();
        if (!m_qml->load(QString::fromUtf8(kReportHost)))
            return nullptr;
        // The uid is set before the sheet opens, so that the page's first load already asks for
        // the right person.
        m_qml->root->setProperty("uid", uid);
        QObject *sheet = m_qml->root->property("sheet").value<QObject *>();
        QMetaObject::invokeMethod(sheet, "open");
        // Either outcome ends the wait, so a failed load gets to the caller's own checks instead
        // of running into the timeout. Null is returned only when the host does not load or
        // neither item appears.
        if (!QTest::qWaitFor([this] { return m_qml->item("reportHeadCard") || m_qml->item("reportError"); }))
            return nullptr;
        return sheet;
    }

private slots:
    void initTestCase() { keepSettingsApart(); }
    // The service is shared by the whole process, so a membership read in one test would otherwise
    // still be there in the next.
    void init() { MemberReportService::shared().reset(); }
    void cleanup()
    {
        // The window goes first because its pages use the current store; then the pointer is
        // cleared, and only after that is the store itself destroyed.
        m_qml.reset();
        AppState::setCurrent(nullptr);
        stopAll();
        MemberReportService::shared().reset();
    }

    // ---- The report state against canned answers ----

    // Every field of an answer lands in one change; a failure keeps the
    // report and says why; a later success clears the failure.
    void loadAndFailure()
    {
        startCanned();
        AppState::setCurrent(m_rig->store.get());
        m_server->answer(reportTarget, memberReport("小林"));
        ReportPageState st;
        // The uid has to match the 5 in the two target constants, or the server would answer 404.
        st.setUid(5);
        QSignalSpy changed(&st, &ReportPageState::reportChanged);
        QVERIFY(st.loading());
        QVERIFY(!st.showReport());
        QCoro::waitFor(st.load(false));
        // One signal covers the name, the membership and the dimensions, so a page bound to them
        // never draws a half-updated report.
        QCOMPARE(changed.size(), 1);
        QVERIFY(!st.loading());
        QVERIFY(st.isMember());
        QCOMPARE(st.targetName(), QStringLiteral("小林"));
        QCOMPARE(st.dims().size(), 1);
        QCOMPARE(m_server->targets(), QStringList{reportTarget});

        // Only the refresh target fails; the plain one keeps its good answer.
        m_server->answer(rebuildTarget, 502, R"({"detail": "服务繁忙"})");
        QCoro::waitFor(st.load(true));
        QCOMPARE(changed.size(), 2);
        // The message is a fixed lead-in followed by the detail from the body. The failure, too,
        // has arrived as a single change.
        QCOMPARE(st.err(), QStringLiteral("报告暂时打不开：服务繁忙"));
        QVERIFY(st.isMember());
        QCOMPARE(st.targetName(), QStringLiteral("小林"));
        QCOMPARE(st.dims().size(), 1);
        // The report's data is kept but not shown: while there is an error, both the report and
        // the rebuild button are hidden.
        QVERIFY(!st.showReport());
        QVERIFY(!st.showRebuild());

        m_server->answer(reportTarget, QJsonObject());
        QCoro::waitFor(st.load(false));
        QCOMPARE(st.err(), QString());
        // An empty object is a success like any other and replaces the report with a default one;
        // nothing of the earlier report is merged in.
        QCOMPARE(st.report(), ReportData());
        QCOMPARE(m_server->targets(), (QStringList{reportTarget, rebuildTarget, reportTarget}));
    }

    void firstLoadFails()
    {
        startCanned();
        AppState::setCurrent(m_rig->store.get());
        m_server->answer(reportTarget, 404, QByteArray());
        ReportPageState st;
        st.setUid(5);
        QCoro::waitFor(st.load(false));
        QVERIFY(!st.loading());
        // With an empty body the status code takes the place of the detail, behind the same
        // lead-in.
        QCOMPARE(st.err(), QStringLiteral("报告暂时打不开：请求失败(404)"));
        QCOMPARE(st.report(), ReportData());
    }

    // Two taps on "重建报告" send one rebuild; the title says so meanwhile.
    void oneRebuildAtATime()
    {
        startCanned();
        AppState::setCurrent(m_rig->store.get());
        m_server->answer(reportTarget, memberReport("小林"));
        m_server->answer(rebuildTarget, memberReport("小林（新）"));
        ReportPageState st;
        st.setUid(5);
        QCoro::waitFor(st.load(false));
        QCOMPARE(st.rebuildTitle(), QStringLiteral("重建报告"));

        // The hold keeps the first rebuild unfinished for as long as the test needs to try a
        // second one.
        m_server->hold(rebuildTarget);
        auto first = st.rebuild();
        QVERIFY(st.refreshing());
        QCOMPARE(st.rebuildTitle(), QStringLiteral("重建中…"));
        // This call has to end while the first is still held. Had it sent a request of its own, it
        // would wait for an answer that comes only after release().
        QCoro::waitFor(st.rebuild());
        // The first request travels through the event loop, so its arrival has to be waited for; a
        // second one would raise the count above 1.
        QTRY_COMPARE(m_server->targets().count(rebuildTarget), 1);
        // The report on screen stays while the rebuild runs.
        QCOMPARE(st.targetName(), QStringLiteral("小林"));
        // A rebuild is reported by refreshing(), not by loading(), which is what lets the old
        // report stay on screen.
        QVERIFY(!st.loading());
        m_server->release();
        QCoro::waitFor(std::move(first));
        QVERIFY(!st.refreshing());
        QCOMPARE(st.targetName(), QStringLiteral("小林（新）"));
        // Counted again after the answer, in case a second rebuild had merely been put off until
        // the first was done.
        QCOMPARE(m_server->targets().count(rebuildTarget), 1);
    }

    // The page gone while its answer waits: nothing is touched when it lands.
    void stateGoneBeforeTheAnswer()
    {
        startCanned();
        AppState::setCurrent(m_rig->store.get());
        m_server->answer(reportTarget, memberReport("小林"));
        m_server->answer(rebuildTarget, memberReport("小林"));
        m_server->hold(reportTarget);
        auto st = std::make_unique<ReportPageState>();
        st->setUid(5);
        auto task = st->load(false);
        // Only once the request is in the log is the answer known to be waiting; destroying the
        // state earlier would test something else.
        QTRY_COMPARE(m_server->targets(), QStringList{reportTarget});
        st.reset();
        m_server->release();
        QCoro::waitFor(std::move(task));

        // The same again for rebuild(), which has its own flag to put back after the answer and so
        // its own chance to touch a state that is gone.
        m_server->hold(rebuildTarget);
        st = std::make_unique<ReportPageState>();
        st->setUid(5);
        auto rebuild = st->rebuild();
        // The log still holds the request of the first half, so only the rebuild target is
        // counted.
        QTRY_COMPARE(m_server->targets().count(rebuildTarget), 1);
        st.reset();
        m_server->release();
        QCoro::waitFor(std::move(rebuild));
    }

    // ---- The pages against the stand-in ----

    void nonMemberReport()
    {
        startSignedIn();
        AppState::setCurrent(m_rig->store.get());
        const int uid = someone();
        QVERIFY(openReport(uid));
        CompatQml &q = *m_qml;
        QCOMPARE(q.text("reportPill"), QStringLiteral("预览"));
        // Two of the six dimensions are open to a non-member, which is why two scores and two
        // texts are expected below, and four badges.
        QCOMPARE(q.text("reportUnlocked"), QStringLiteral("已解锁 2 / 6 维，其余维度开通会员后可见。"));
        QVERIFY(!q.item("reportGenerated"));
        QVERIFY(!q.item("reportRebuildButton"));
        QVERIFY(q.item("reportPaywall"));
        QCOMPARE(q.text("reportPaywallTitle"), QStringLiteral("开通会员解锁完整契合度报告"));
        QCOMPARE(q.text("reportHeadTitle"),
                 QStringLiteral("与 %1 的契合度").arg(m_service->store().users.value(uid).nickname));
        QCOMPARE(q.all("reportDim").size(), 6);
        QCOMPARE(q.all("reportDimScore").size(), 2);
        QCOMPARE(q.all("reportDimText").size(), 2);
        // Four locked ones, each out of focus under its badge; the service
        // sent no text for them, so the fallback lies under the blur.
        QCOMPARE(q.all("reportDimBadge").size(), 4);
        const QList<QQuickItem *> blurs = q.all("reportDimBlur");
        QCOMPARE(blurs.size(), 4);
        for (QQuickItem *b : blurs) {
            QCOMPARE(b->property("text").toString(), QStringLiteral("开通会员后可见完整分析内容。"));
            // A height of more than 10 shows that the text really was laid out and is not an empty
            // item under the blur.
            QVERIFY(b->implicitHeight() > 10);
        }
        QVERIFY(q.item("reportFootnote"));
        QCOMPARE(reportRequests(uid), 1);
        // Laid out one below the other across the card.
        const QList<QQuickItem *> entries = q.all("reportDim");
        // Before the first layout every entry sits at y 0, so the positions can be compared only
        // once the last one has moved down.
        QTRY_VERIFY(entries.last()->y() > 0);
        for (qsizetype i = 1; i < entries.size(); ++i) {
            // Each entry has to begin at or below the bottom edge of the one before it, so that
            // none overlap.
            QVERIFY(entries[i]->y() >= entries[i - 1]->y() + entries[i - 1]->height());
            QCOMPARE(entries[i]->width(), entries[0]->width());
        }
        // Equal widths alone would also hold if all of them were zero.
        QVERIFY(entries[0]->width() > 400);
    }

    void memberReportPage()
    {
        startSignedIn();
        AppState::setCurrent(m_rig->store.get());
        // The membership is set before the report opens, so that the very first answer is already
        // the unlocked one.
        m_service->setMembership(m_service->demoUserId(), 30, QStringLiteral("monthly"));
        const int uid = someone();
        QVERIFY(openReport(uid));
        CompatQml &q = *m_qml;
        QCOMPARE(q.text("reportPill"), QStringLiteral("完整报告"));
        // The generation time differs from run to run, so only the text before it is compared.
        QVERIFY(q.text("reportGenerated").startsWith(QStringLiteral("共 6 维 · 生成时间 ")));
        QCOMPARE(q.text("reportRebuildNote"), QStringLiteral("报告由双方资料与互动记录生成，可随时重建。"));
        QVERIFY(!q.item("reportUnlocked"));
        QVERIFY(!q.item("reportPaywall"));
        QCOMPARE(q.all("reportDimScore").size(), 6);
        QVERIFY(!q.item("reportDimBadge"));
        QCOMPARE(q.item("reportRebuildButton")->property("title").toString(), QStringLiteral("重建报告"));

        // A rebuild asks the service to rebuild, and the report stays a member's.
        q.click("reportRebuildButton");
        QTRY_VERIFY(serviceTargets().contains(QStringLiteral("GET /api/users/%1/compat-report?refresh=1").arg(uid)));
        // The title reads the same before the click, so the request is waited for first; after
        // that, this title means the rebuild has finished.
        QTRY_COMPARE(q.item("reportRebuildButton")->property("title").toString(), QStringLiteral("重建报告"));
        QVERIFY(q.item("reportHeadCard"));

        // A rebuild that fails: only the failure, and no way to rebuild again.
        m_service->failRoute("GET", QStringLiteral("/api/users/%1/compat-report").arg(uid), 500,
                             QStringLiteral("报告生成失败"));
        // The failing route was given without a query, yet the rebuild with refresh=1 is expected
        // to fail as well: the service matches this route by path alone.
        q.click("reportRebuildButton");
        QTRY_VERIFY(q.item("reportError"));
        QCOMPARE(q.item("reportError")->property("text").toString(), QStringLiteral("报告暂时打不开：报告生成失败"));
        QVERIFY(!q.item("reportRebuildButton"));
        QVERIFY(!q.item("reportHeadCard"));
        QVERIFY(!q.item("reportDimsCard"));
        QVERIFY(!q.item("reportFootnote"));
    }

    // "查看会员权益" opens the member centre over the report; its "关闭"
    // leaves the report open and not asked for again, and so does
    // "联系在线客服", which also turns the shell to the me tab.
    void memberCentreOverTheReport()
    {
        startSignedIn();
        AppState::setCurrent(m_rig->store.get());
        const int uid = someone();
        QObject *reportSheet = openReport(uid);
        QVERIFY(reportSheet);
        CompatQml &q = *m_qml;
        // The page exposes its state object as a property, which lets the test read
        // showMemberCenter directly.
        QObject *st = q.item("CompatReportPage")->property("report").value<QObject *>();
        QVERIFY(st);
        // The second round shows that closing resets the flag; if it stayed true, another click
        // would change nothing and the centre would not open again.
        for (int round = 0; round < 2; ++round) {
            q.click("reportMemberButton");
            QTRY_VERIFY(q.item("MemberCenterPage"));
            QVERIFY(st->property("showMemberCenter").toBool());
            QTRY_COMPARE(q.text("memberStatusPill"), QStringLiteral("未开通"));
            // The report under the member centre may have a close button of the same name, so the
            // search is limited to the centre.
            q.click(CompatQml::in(q.item("MemberCenterPage"), "subPageClose"));
            QTRY_VERIFY(!q.item("MemberCenterPage"));
            QVERIFY(!st->property("showMemberCenter").toBool());
            QVERIFY(q.item("CompatReportPage"));
            QVERIFY(reportSheet->property("visible").toBool());
        }
        // The shell is put on another tab first, so that ending up on the profile tab can only
        // come from the contact button.
        m_rig->store->setTab(Tab::Discover);
        q.click("reportMemberButton");
        QTRY_VERIFY(q.item("memberContactButton"));
        q.click("memberContactButton");
        QTRY_VERIFY(!q.item("MemberCenterPage"));
        QCOMPARE(m_rig->store->tab(), Tab::Profile);
        QVERIFY(q.item("CompatReportPage"));
        QVERIFY(reportSheet->property("visible").toBool());
        // The centre was opened three times over the report, and still only the load from opening
        // the report is in the log.
        QCOMPARE(reportRequests(uid), 1);
    }

    // The report closed while its first load is held, then the answer lands.
    void pageClosedWhileLoading()
    {
        startSignedIn();
        AppState::setCurrent(m_rig->store.get());
        const int uid = someone();
        const QString path = QStringLiteral("/api/users/%1/compat-report").arg(uid);
        // The hold has to be in place before the sheet opens, because opening it sends the
        // request.
        m_service->holdRoute("GET", path);
        m_qml = std::make_unique<CompatQml>();
        QVERIFY(m_qml->load(QString::fromUtf8(kReportHost)));
        m_qml->root->setProperty("uid", uid);
        QObject *sheet = m_qml->root->property("sheet").value<QObject *>();
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(m_qml->item("reportLoading"));
        QTRY_COMPARE(m_service->heldCount("GET", path), 1);
        // The guarded pointer turns null when the page is destroyed, so the wait below ends with
        // the real destruction and not just with the sheet being hidden.
        QPointer<QQuickItem> page = m_qml->item("CompatReportPage");
        QMetaObject::invokeMethod(sheet, "close");
        QTRY_VERIFY(!page);
        m_service->releaseRoute("GET", path);
        // Twenty rounds of at least 5 ms give the late answer about a tenth of a second to arrive.
        // A QML warning in that time fails the test.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
        QVERIFY(!m_qml->item("CompatReportPage"));
    }

    // ---- The member centre ----

    void memberCentreTexts_data()
    {
        QTest::addColumn<MemberInfo>("member");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("line");
        // The plan "month" is given a readable name in the state line.
        QTest::newRow("monthly") << MemberInfo(true, "month", "2026-03-01T15:59:59", "active", 10) << "Vorn 会员"
                                 << "已开通" << "已开通 · 月度会员";
        // A plan without a name of its own is shown as it was sent, here "VIP".
        QTest::newRow("other plan") << MemberInfo(true, "VIP", "", "", 0) << "Vorn 会员" << "已开通" << "已开通 · VIP";
        // The first field decides: with false there, the plan and the 10 days left are ignored.
        QTest::newRow("not a member") << MemberInfo(false, "month", "", "", 10) << "会员权益" << "未开通"
                                      << "尚未开通会员";
    }
    void memberCentreTexts()
    {
        QFETCH(MemberInfo, member);
        // The three texts are static functions of the member data, so this test needs no server,
        // store or page.
        QTEST(MemberCenterState::title(member), "title");
        QTEST(MemberCenterState::pillText(member), "pill");
        QTEST(MemberCenterState::stateLine(member), "line");
    }

    // A member's centre from the service, then "联系在线客服" from the me
    // tab's sheet: the me tab, and the sheet closed.
    void memberCentrePage()
    {
        startSignedIn();
        AppState::setCurrent(m_rig->store.get());
        m_service->setMembership(m_service->demoUserId(), 10, QStringLiteral("month"));
        m_qml = std::make_unique<CompatQml>();
        QVERIFY(m_qml->load(QStringLiteral(
            "Item { anchors.fill: parent; property alias sheet: sheet\n"
            "Sheet { id: sheet; page: Component { MemberCenterPage {} } } }")));
        QObject *sheet = m_qml->root->property("sheet").value<QObject *>();
        CompatQml &q = *m_qml;
        // The first round leaves through the contact button, the second through the close button;
        // both have to close the sheet.
        for (int round = 0; round < 2; ++round) {
            QMetaObject::invokeMethod(sheet, "open");
            QTRY_VERIFY(q.item("MemberCenterPage"));
            QTRY_COMPARE(q.text("headerTitle"), QStringLiteral("Vorn 会员"));
            QCOMPARE(q.text("memberStatusPill"), QStringLiteral("已开通"));
            QCOMPARE(q.text("memberStateLine"), QStringLiteral("已开通 · 月度会员"));
            // The full line is compared with the shared service's own text because it depends on
            // the date; the check after it pins down the 10 days set above.
            QCOMPARE(q.text("memberRemainLine"), MemberReportService::shared().member().remainText());
            QVERIFY(q.text("memberRemainLine").endsWith(QStringLiteral(" · 剩余 10 天")));
            if (round == 0) {
                m_rig->store->setTab(Tab::Feed);
                q.click("memberContactButton");
                QTRY_VERIFY(!q.item("MemberCenterPage"));
                QCOMPARE(m_rig->store->tab(), Tab::Profile);
            } else {
                q.click("subPageClose");
                QTRY_VERIFY(!q.item("MemberCenterPage"));
                // The tab is still the one from the first round: closing the centre does not
                // change it.
                QCOMPARE(m_rig->store->tab(), Tab::Profile);
            }
            QVERIFY(!sheet->property("visible").toBool());
        }
        // Each opening asked for the membership.
        QCOMPARE(serviceTargets().count(QStringLiteral("GET /api/membership/me")), 2);
    }

    // Before any load has succeeded and with the service failing: the
    // non-member texts, nothing else.
    void memberCentreWhenTheLoadFails()
    {
        startCanned();
        AppState::setCurrent(m_rig->store.get());
        m_server->answer(QStringLiteral("GET /api/membership/me"), 500, R"({"detail": "x"})");
        m_qml = std::make_unique<CompatQml>();
        QVERIFY(m_qml->load(QStringLiteral("MemberCenterPage {}")));
        // The texts are the same before and after a failed load, so the test waits for loaded(),
        // which turns true after a failure as well, to be sure the answer was handled.
        QTRY_VERIFY(MemberReportService::shared().loaded());
        CompatQml &q = *m_qml;
        QCOMPARE(q.text("headerTitle"), QStringLiteral("会员权益"));
        QCOMPARE(q.text("memberStatusPill"), QStringLiteral("未开通"));
        QCOMPARE(q.text("memberStateLine"), QStringLiteral("尚未开通会员"));
        QCOMPARE(q.text("memberRemainLine"), QStringLiteral("解锁完整 6 维契合度报告与相处建议"));
        // The failure stays silent: no toast tells the user about it.
        QVERIFY(!m_rig->store->hasToast());
    }
};

// As the class is declared in this .cpp, its moc output is included after it.
QTEST_MAIN(TestCompatReport)
#include "tst_compat_report.moc"

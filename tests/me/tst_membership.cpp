// The membership record, its two texts and the shared membership state: the
// answer shapes it reads, one request at a time, silent failures, and a
// sign-out that forgets the previous account's status.
#include "JsonFixture.h"
#include "StoreTestCase.h"

#include <MemberInfo.h>
#include <MemberReportService.h>

#include <QSignalSpy>
#include <QTest>

namespace {
// Tests the membership record and the service that loads it. The text and parsing cases work on
// plain values, while the loading cases call loadMember() on the shared service, count the
// requests that reached the server and read member(), loaded() and loading() afterwards. Canned
// answers, which can be held back, fix the shape and timing of a reply; the sign-out case runs
// against a signed-in service instead. The service is one object for the whole process, so it is
// reset before and after every case, and each loading case makes the rig's store current before
// its first load.
const QString memberTarget = QStringLiteral("GET /api/membership/me");
}

class TestMembership : public StoreTestCase
{
    Q_OBJECT

    MemberReportService &svc() { return MemberReportService::shared(); }

    // A running total for the whole case, not the number since the last call: a second load that
    // really sends brings it to 2.
    int memberRequests() const
    {
        return int(m_server->targets().count(QStringLiteral("GET /api/membership/me")));
    }

private slots:
    void initTestCase() { keepSettingsApart(); }

    void init()
    {
        svc().reset();
    }

    void cleanup()
    {
        // The current store belongs to the rig, so it is let go before everything is stopped; the
        // shared service is emptied last.
        AppState::setCurrent(nullptr);
        stopAll();
        svc().reset();
    }

    void texts_data()
    {
        QTest::addColumn<bool>("isMember");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("expireAt");
        QTest::addColumn<qint64>("daysLeft");
        QTest::addColumn<QString>("planLabel");
        QTest::addColumn<QString>("remainText");

        const QString sales = QStringLiteral("解锁完整 6 维契合度报告与相处建议");
        // Plan, expiry and days are all filled in, yet isMember being false decides both texts.
        QTest::newRow("not a member") << false << "monthly" << "2025-07-01T00:00:00" << qint64(12) << "未开通" << sales;
        QTest::newRow("monthly, 12 days") << true << "monthly" << "2025-07-01T00:00:00" << qint64(12) << "月度会员"
                                          << "有效期至 2025-07-01 · 剩余 12 天";
        // An empty expiry wins over the day count: 30 days are left, but the text names neither a
        // date nor days.
        QTest::newRow("no expiry") << true << "monthly" << "" << qint64(30) << "月度会员" << "长期有效";
        // The remaining days are added only above zero, so 0 here and -3 in the next row leave the
        // bare date.
        QTest::newRow("0 days") << true << "year" << "2025-07-01" << qint64(0) << "年度会员" << "有效期至 2025-07-01";
        QTest::newRow("negative days") << true << "year" << "2025-07-01" << qint64(-3) << "年度会员"
                                       << "有效期至 2025-07-01";
        QTest::newRow("date without dashes") << true << "year" << "20250701" << qint64(2) << "年度会员"
                                             << "有效期至 20250701 · 剩余 2 天";
        QTest::newRow("manual") << true << "manual" << "" << qint64(0) << "官方开通" << "长期有效";
        QTest::newRow("month") << true << "month" << "" << qint64(0) << "月度会员" << "长期有效";
        // Plan names match whatever their case, as "QUARTERLY" and "Forever" below show too.
        QTest::newRow("Monthly") << true << "Monthly" << "" << qint64(0) << "月度会员" << "长期有效";
        QTest::newRow("quarter") << true << "quarter" << "" << qint64(0) << "季度会员" << "长期有效";
        QTest::newRow("QUARTERLY") << true << "QUARTERLY" << "" << qint64(0) << "季度会员" << "长期有效";
        QTest::newRow("annual") << true << "annual" << "" << qint64(0) << "年度会员" << "长期有效";
        QTest::newRow("yearly") << true << "yearly" << "" << qint64(0) << "年度会员" << "长期有效";
        QTest::newRow("lifetime") << true << "lifetime" << "" << qint64(0) << "长期会员" << "长期有效";
        QTest::newRow("forever") << true << "Forever" << "" << qint64(0) << "长期会员" << "长期有效";
        // An unknown plan is shown as the server sent it, case included; only an empty one gets
        // the general label.
        QTest::newRow("other plan as sent") << true << "VIP" << "" << qint64(0) << "VIP" << "长期有效";
        QTest::newRow("empty plan") << true << "" << "" << qint64(0) << "Vorn 会员" << "长期有效";
    }
    void texts()
    {
        QFETCH(bool, isMember);
        QFETCH(QString, plan);
        QFETCH(QString, expireAt);
        QFETCH(qint64, daysLeft);
        // The status is the same in every row, so the expected texts rest on the other four
        // values.
        const MemberInfo info(isMember, plan, expireAt, QStringLiteral("active"), daysLeft);
        QTEST(info.planLabel(), "planLabel");
        QTEST(info.remainText(), "remainText");
    }

    // The text is cut to ten characters only if one of those ten is a dash; otherwise it comes
    // back whole. Characters are counted, not UTF-16 units: in the last row each of the eight
    // digits takes two units, so the day is 18 units long, and a cut after ten units would split
    // the fifth digit.
    void isoDay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("day");
        QTest::newRow("date-time") << "2025-07-01T00:00:00" << "2025-07-01";
        QTest::newRow("ten characters") << "2025-07-01" << "2025-07-01";
        QTest::newRow("nine characters") << "2025-07-1" << "2025-07-1";
        QTest::newRow("eight digits") << "20250701" << "20250701";
        // The first ten characters are "20250701T0". The only dash is the eleventh, so nothing is
        // cut.
        QTest::newRow("dash after the tenth") << "20250701T0-00" << "20250701T0-00";
        QTest::newRow("empty") << "" << "";
        // Ten characters as a reader counts them, though more in UTF-16.
        QTest::newRow("wide characters") << QStringLiteral("𝟐𝟎𝟐𝟓-𝟎𝟕-𝟎𝟏 later") << QStringLiteral("𝟐𝟎𝟐𝟓-𝟎𝟕-𝟎𝟏");
    }
    void isoDay()
    {
        QFETCH(QString, text);
        // The leading :: is needed because this test method has the same name as the free function
        // and would hide it.
        QTEST(::isoDay(text), "day");
    }

    void toMember_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<MemberInfo>("expected");
        QTest::newRow("nested") << obj(R"({"membership": {"is_member": true, "plan": "monthly",
                                            "expire_at": "2025-07-01T00:00:00", "status": "active", "days_left": 12}})")
                                << MemberInfo(true, "monthly", "2025-07-01T00:00:00", "active", 12);
        // Only is_member and days_left are looked up at the root when the nested object lacks
        // them; the nested "year" beats the root's "month". The days arrive as the text "7" and
        // are read as the number 7.
        QTest::newRow("nested falls back to the root for two keys")
            << obj(R"({"membership": {"plan": "year"}, "is_member": true, "days_left": "7", "plan": "month"})")
            << MemberInfo(true, "year", "", "", 7);
        // With neither key at either level, the record falls back to a non-member with 0 days.
        QTest::newRow("nested, neither present") << obj(R"({"membership": {"plan": "year"}})")
                                                 << MemberInfo(false, "year", "", "", 0);
        // Loose types are accepted: 1 counts as true, and the number 20250701 becomes the text
        // "20250701".
        QTest::newRow("root only") << obj(R"({"is_member": 1, "plan": "VIP", "expire_at": 20250701, "days_left": 3})")
                                   << MemberInfo(true, "VIP", "20250701", "", 3);
        // A membership that is not an object is ignored, and the root is read as if the key were
        // absent.
        QTest::newRow("membership not an object") << obj(R"({"membership": "yes", "is_member": true})")
                                                  << MemberInfo(true, "", "", "", 0);
        QTest::newRow("empty") << QJsonObject() << MemberInfo();
    }
    void toMember()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(MemberInfo, expected);
        QCOMPARE(::toMember(answer), expected);
    }

    // A second load while the first waits sends nothing; both callers see the
    // first one's answer; once the mark has cleared, a load sends again.
    void oneLoadAtATime()
    {
        startCanned();
        AppState::setCurrent(m_rig->store.get());
        m_server->answer(memberTarget, obj(R"({"membership": {"is_member": true, "plan": "monthly", "days_left": 5}})"));
        m_server->hold(memberTarget);

        auto first = svc().loadMember();
        // The mark is set before loadMember() first suspends, so a second call made right after it
        // already sees a load under way.
        QVERIFY(svc().loading());
        QTRY_COMPARE(memberRequests(), 1);
        // The answer is still held here, so this wait can end only because the second call returns
        // without waiting for it.
        QCoro::waitFor(svc().loadMember());
        QCOMPARE(memberRequests(), 1);

        m_server->release();
        QCoro::waitFor(std::move(first));
        QVERIFY(svc().member().isMember);
        QVERIFY(svc().loaded());
        // The mark may clear a little after the task ends. Loading again before that would send
        // nothing, and the count below would stay at 1.
        QTRY_VERIFY(!svc().loading());

        QCoro::waitFor(svc().loadMember());
        QCOMPARE(memberRequests(), 2);
    }

    // A failure shows nothing and keeps what was there; the first failure
    // leaves the non-member record.
    void failureKeepsTheRecord()
    {
        startCanned();
        AppState::setCurrent(m_rig->store.get());
        m_server->answer(memberTarget, 500, R"({"detail": "down"})");
        QCoro::waitFor(svc().loadMember());
        // loaded() tells that an attempt has finished, not that it succeeded.
        QVERIFY(svc().loaded());
        QCOMPARE(svc().member(), MemberInfo());
        QVERIFY(!m_rig->store->hasToast());

        QTRY_VERIFY(!svc().loading());
        // A good record goes in between the two failures, so that the second one has something it
        // could wrongly wipe.
        m_server->answer(memberTarget, obj(R"({"is_member": true, "plan": "year", "days_left": 40})"));
        QCoro::waitFor(svc().loadMember());
        QTRY_VERIFY(!svc().loading());
        m_server->answer(memberTarget, 502, QByteArray());
        QCoro::waitFor(svc().loadMember());
        QCOMPARE(svc().member(), MemberInfo(true, "year", "", "", 40));
        QVERIFY(!m_rig->store->hasToast());
    }

    // Signing out forgets the status: the next account starts as a non-member.
    void signOutForgetsTheMembership()
    {
        startSignedIn();
        AppState::setCurrent(m_rig->store.get());
        m_service->setMembership(m_service->demoUserId(), 12, QStringLiteral("monthly"));
        QCoro::waitFor(svc().loadMember());
        QCOMPARE(svc().member().planLabel(), QStringLiteral("月度会员"));
        QCOMPARE(svc().member().daysLeft, 12);

        QCoro::waitFor(m_rig->store->logout());
        QCOMPARE(svc().member(), MemberInfo());
        // The loaded mark goes together with the record; otherwise the next account would seem to
        // have been answered already.
        QVERIFY(!svc().loaded());
        QVERIFY(!svc().loading());
    }

    // The answer to a load sent before the sign-out never lands, and it does
    // not hold up the next account's first load.
    void lateAnswerAfterSignOutIsDropped()
    {
        startCanned();
        AppState::setCurrent(m_rig->store.get());
        m_server->answer(QStringLiteral("POST /api/auth/logout"), QJsonObject());
        m_server->answer(memberTarget, obj(R"({"is_member": true, "plan": "monthly", "days_left": 5})"));
        m_server->hold(memberTarget);

        auto late = svc().loadMember();
        // The request must have reached the server before the sign-out, or no late answer would
        // exist to drop.
        QTRY_COMPARE(memberRequests(), 1);
        QCoro::waitFor(m_rig->store->logout());
        // The sign-out clears the mark although the old request is still held; this is what lets
        // the next account's load go out.
        QVERIFY(!svc().loading());

        // Created after the sign-out, so that the change the sign-out itself makes is not counted;
        // only the late answer could raise this count.
        QSignalSpy changes(&svc(), &MemberReportService::memberChanged);
        m_server->release();
        // The old load still runs to its end, so its caller is not left waiting; only its result
        // is thrown away.
        QCoro::waitFor(std::move(late));
        QCoreApplication::processEvents();
        QCOMPARE(svc().member(), MemberInfo());
        QVERIFY(!svc().loaded());
        QCOMPARE(changes.count(), 0);

        m_server->answer(memberTarget, obj(R"({"is_member": false})"));
        QCoro::waitFor(svc().loadMember());
        // One request from before the sign-out and one after it: the dropped load did not swallow
        // the new one.
        QCOMPARE(memberRequests(), 2);
        QVERIFY(svc().loaded());
    }
};

QTEST_GUILESS_MAIN(TestMembership)
#include "tst_membership.moc"

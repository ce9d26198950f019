// The check-in page's state against the stand-in on a fixed day, and against
// canned answers for the shapes the stand-in never sends.
#include "PointsTestCase.h"

#include <CheckinPageState.h>

#include <QJsonArray>
#include <QSignalSpy>

namespace {
// Wednesday 16 December 2026, noon in China.
QDateTime fixedNow()
{
    // 04:00 UTC is 12:00 in China (UTC+8). The date is the 16th in both zones, so the expected
    // week does not hang on which of them is used.
    return QDateTime(QDate(2026, 12, 16), QTime(4, 0), Qt::UTC);
}

// A cell without a marker adds an empty string, so the list has one entry for each cell and a gap
// shows up in the comparison.
QStringList markers(const CheckinPageState &st)
{
    QStringList out;
    for (const QVariant &cell : st.days())
        out.append(cell.toMap().value(QStringLiteral("marker")).toString());
    return out;
}
} // namespace

// The reward and streak tests run on m_service with its clock fixed by startOnFixedDay(); tests
// that need odd answers or exact timing use m_server. Calling checkin() starts the sequence and
// returns, as a tap does, while run(checkinNow()) waits for its end.
class TestCheckinPage : public PointsTestCase
{
    Q_OBJECT

    void startOnFixedDay(int daysBefore)
    {
        startSignedInCurrent();
        // A failed check inside a helper returns from that helper alone, so the test has to be
        // asked whether the start went wrong before m_service is used.
        if (QTest::currentTestFailed())
            return;
        // The clock is set before the history, and the user is loaded last, so that the store
        // holds a user who fits both.
        m_service->setClock(fixedNow);
        m_service->setCheckinHistory(m_service->demoUserId(), daysBefore);
        run(store().loadMe());
    }

private slots:
    void initTestCase() { keepSettingsApart(); }
    void cleanup() { stopCurrent(); }

    void weekShowsDoneTodayAndPlainDays()
    {
        startOnFixedDay(2);
        CheckinPageState st;
        m_service->clearRequestLog();
        run(st.loadNow());
        // The week first, then the user.
        QCOMPARE(serviceTargets(), (QStringList{"GET /api/checkin", "GET /api/me"}));
        // With two days of history before Wednesday, Monday and Tuesday are done, Wednesday is
        // today and the other four are plain.
        QCOMPARE(markers(st), (QStringList{"done", "done", "today", "plain", "plain", "plain", "plain"}));
        QCOMPARE(st.days().first().toMap().value("label").toString(), QStringLiteral("周一"));
        // A cell's id joins its date and its label with a bar.
        QCOMPARE(st.days().first().toMap().value("id").toString(), QStringLiteral("2026-12-14|周一"));

        run(st.checkinNow());
        // Today is both done and today now: the checkmark wins.
        QCOMPARE(markers(st), (QStringList{"done", "done", "done", "plain", "plain", "plain", "plain"}));
    }

    void checkinToastsAndButton_data()
    {
        // The history stops the day before, so today's check-in makes the streak daysBefore + 1.
        // With 2 days before, it is the third day: 10 points and a bonus of 5 give 15. With 6
        // before, it is the seventh: 10 + 20 = 30.
        QTest::addColumn<int>("daysBefore");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("gained");
        QTest::newRow("first day") << 0 << QStringLiteral("签到成功，积分 +10") << 10;
        QTest::newRow("third day in a row") << 2 << QStringLiteral("签到成功，积分 +10（连续签到奖励 +5）") << 15;
        QTest::newRow("seventh day in a row") << 6 << QStringLiteral("签到成功，积分 +10（连续签到奖励 +20）") << 30;
    }
    void checkinToastsAndButton()
    {
        QFETCH(int, daysBefore);
        QFETCH(QString, expected);
        QFETCH(int, gained);
        startOnFixedDay(daysBefore);
        CheckinPageState st;
        run(st.loadNow());
        // Read now, because the check-in loads the user again and changes the points in the store.
        const qint64 before = store().me()->points;
        QCOMPARE(st.buttonTitle(), QStringLiteral("签到领积分"));
        QVERIFY(st.buttonEnabled());
        QCOMPARE(st.todayLine(), QStringLiteral("今天还没签到"));

        QSignalSpy busy(&st, &CheckinPageState::busyChanged);
        m_service->clearRequestLog();
        run(st.checkinNow());
        // One change to busy and one back. The check-in and the reloads after it count as a single
        // busy stretch, so the button does not flicker between requests.
        QCOMPARE(busy.count(), 2);
        QVERIFY(!st.busy());
        QCOMPARE(toast(), expected);
        // After a successful POST the user is loaded once, and then comes the same week-and-user
        // pair that loadNow() asks for. A refused check-in has just that pair.
        QCOMPARE(serviceTargets(),
                 (QStringList{"POST /api/checkin", "GET /api/me", "GET /api/checkin", "GET /api/me"}));
        QCOMPARE(st.pointsText(), QString::number(before + gained));
        QCOMPARE(st.streakLine(), QStringLiteral("已连续 %1 天").arg(daysBefore + 1));
        QCOMPARE(st.todayLine(), QStringLiteral("今天次数用完，明天 0 点重置"));
        QCOMPARE(st.buttonTitle(), QStringLiteral("今天次数用完"));
        QVERIFY(!st.buttonEnabled());
    }

    void secondCheckinTheSameDayIsRefused()
    {
        startOnFixedDay(0);
        CheckinPageState st;
        run(st.checkinNow());
        // The balance after the first check-in; the refused second one must leave it alone.
        const qint64 points = store().me()->points;
        clearToast();
        m_service->clearRequestLog();
        run(st.checkinNow());
        QCOMPARE(toast(), QStringLiteral("今天已经签到过了"));
        // The week and the user are loaded again all the same.
        QCOMPARE(serviceTargets(), (QStringList{"POST /api/checkin", "GET /api/checkin", "GET /api/me"}));
        QVERIFY(!st.busy());
        QCOMPARE(store().me()->points, points);
        QCOMPARE(st.buttonTitle(), QStringLiteral("今天次数用完"));
        QVERIFY(!st.buttonEnabled());
    }

    // With gained at 0 the toast leaves out the numbers altogether, and the bonus of 3 is not
    // mentioned either.
    void nothingGainedSaysSuccessAlone()
    {
        startCannedCurrent();
        m_server->answer("POST /api/checkin", QJsonObject{{"gained", 0}, {"bonus", 3}});
        // The week in this test is an empty object, so checked_in_today on the user is what turns
        // the button off.
        m_server->answer("GET /api/me", QJsonObject{{"user", QJsonObject{{"id", 5}, {"checked_in_today", true}}}});
        m_server->answer("GET /api/checkin", QJsonObject{});
        CheckinPageState st;
        run(st.checkinNow());
        QCOMPARE(toast(), QStringLiteral("签到成功"));
        QVERIFY(!st.buttonEnabled());
    }

    void withoutUserOrWeek()
    {
        startCannedCurrent();
        m_server->answer("GET /api/checkin", 500, "{}");
        // An answer without a user object leaves the store with no user. The texts then fall back
        // to zeros, and the button remains usable.
        m_server->answer("GET /api/me", QJsonObject{{"nothing", 1}});
        CheckinPageState st;
        run(st.loadNow());
        QVERIFY(!store().me());
        QCOMPARE(st.pointsText(), QStringLiteral("0"));
        QCOMPARE(st.streakLine(), QStringLiteral("已连续 0 天"));
        QVERIFY(!st.checkedInToday());
        QCOMPARE(st.todayLine(), QStringLiteral("今天还没签到"));
        QCOMPARE(st.buttonTitle(), QStringLiteral("签到领积分"));
        QVERIFY(st.buttonEnabled());
        // A failed week load leaves no cells; the page says it is loading.
        QVERIFY(st.days().isEmpty());
    }

    void busyWhileTheSequenceRunsAndASecondTapDoesNothing()
    {
        startCannedCurrent();
        m_server->answer("POST /api/checkin", 409, R"({"detail":"今天已经签到过了"})");
        m_server->answer("GET /api/checkin", QJsonObject{{"days", QJsonArray{QJsonObject{{"label", "周一"}, {"state", "today"}}}}});
        m_server->answer("GET /api/me", QJsonObject{{"user", QJsonObject{{"id", 5}, {"points", 1234567}}}});
        m_server->hold("POST /api/checkin");
        CheckinPageState st;
        st.checkin();
        // Waits until the POST has reached the server, so that the second tap falls in the middle
        // of the first check-in.
        QTRY_COMPARE(cannedCount("POST /api/checkin"), 1);
        QVERIFY(st.busy());
        st.checkin();
        m_server->release();
        QTRY_VERIFY(!st.busy());
        // Counted after the sequence has ended, when a POST from the second tap would have had its
        // chance to go out.
        QCOMPARE(cannedCount("POST /api/checkin"), 1);
        QCOMPARE(toast(), QStringLiteral("今天已经签到过了"));
        // Plain digits, never grouped.
        QCOMPARE(st.pointsText(), QStringLiteral("1234567"));
        QCOMPARE(markers(st), QStringList{"today"});
    }

    void aPageClosedDuringTheCheckinIsLeftAlone()
    {
        startCannedCurrent();
        m_server->answer("POST /api/checkin", QJsonObject{{"gained", 10}});
        m_server->answer("GET /api/checkin", QJsonObject{});
        m_server->answer("GET /api/me", QJsonObject{{"user", QJsonObject{{"id", 5}}}});
        m_server->hold("POST /api/checkin");
        // Held by pointer so that the page can be destroyed while its request is still open.
        auto st = std::make_unique<CheckinPageState>();
        st->checkin();
        QTRY_COMPARE(cannedCount("POST /api/checkin"), 1);
        // The page goes before the answer is let through, so whatever handles that answer must no
        // longer touch the page.
        st.reset();
        m_server->release();
        // The store still finishes its sequence and reports it.
        QTRY_COMPARE(cannedCount("GET /api/checkin"), 1);
        QTRY_COMPARE(toast(), QStringLiteral("签到成功，积分 +10"));
    }
};

QTEST_MAIN(TestCheckinPage)
#include "tst_checkin_page.moc"

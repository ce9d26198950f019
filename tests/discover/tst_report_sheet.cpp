// The report sheet: the reasons by kind, the text and path sent, the note's
// limit, and the form kept after every outcome.
#include "PeopleView.h"
#include "StoreTestCase.h"

#include <ReportFormState.h>

#include <QSignalSpy>
#include <QTest>

namespace {
// Appends whole units, so a unit may be longer than one QChar: 👍🏽 takes four UTF-16 code units,
// and two repeats give eight code units but two visible characters. With n at zero or below the
// result is empty.
QString repeated(const QString &unit, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += unit;
    return out;
}
} // namespace

// The tests fill a ReportFormState, directly or through the QML sheet, submit it to the service
// that init() starts, and read back through sent() what arrived. The outcome is checked on the
// form, on the done signal and on the store's toast text.
class TestReportSheet : public StoreTestCase
{
    Q_OBJECT

    AppState *store() const { return m_rig->store.get(); }

    // What the service received in the one report request.
    QPair<QString, QString> sent() const
    {
        // The first matching request wins, so a test that reported twice would still see the
        // earlier one. The search relies on init() having emptied the log.
        for (const LoggedRequest &r : m_service->requestLog()) {
            if (r.path.endsWith(QLatin1String("/report")))
                return {r.path, jsonOf(r.body).value(QStringLiteral("reason")).toString()};
        }
        // With no report logged, both strings are empty; sheetCarriesSixtyFourBitIds() polls for
        // that to end.
        return {};
    }

private Q_SLOTS:
    void initTestCase() { keepSettingsApart(); }
    void init()
    {
        // The store exists only after the sign-in, so it is made current second. Clearing the log
        // last leaves just the requests that the test itself causes.
        startSignedIn();
        AppState::setCurrent(m_rig->store.get());
        m_service->clearRequestLog();
    }
    void cleanup()
    {
        // The current pointer is dropped before stopAll(), so nothing can reach the store through
        // it during the teardown.
        AppState::setCurrent(nullptr);
        stopAll();
    }

    void kindChoosesReasonsAndPath_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("firstReason");
        QTest::addColumn<QString>("pathPrefix");
        QTest::newRow("user") << "user" << "骚扰辱骂" << "/api/users/";
        QTest::newRow("chat") << "chat" << "骚扰辱骂" << "/api/chats/";
        QTest::newRow("post") << "post" << "不友善内容" << "/api/daily/";
    }
    void kindChoosesReasonsAndPath()
    {
        QFETCH(QString, kind);
        QFETCH(QString, firstReason);
        QFETCH(QString, pathPrefix);
        qint64 target = 5;
        // A chat report needs the id of a conversation the store really holds, so it is read from
        // there; users and posts use fixed ids.
        if (kind == QLatin1String("chat"))
            target = store()->threads().first().id;
        else if (kind == QLatin1String("post"))
            target = 1;
        ReportFormState st;
        st.setKind(kind);
        st.setTargetId(target);
        QCOMPARE(st.options().size(), 6);
        QCOMPARE(st.options().first(), firstReason);
        QCOMPARE(st.options().last(), QStringLiteral("其他"));
        // A target alone is not enough to submit; a reason must be chosen first.
        QVERIFY(!st.canSubmit());
        st.setReason(st.options().at(1));
        QVERIFY(run(st.submitNow()));
        // With no note the text is the bare reason. For the user row the path is "/api/users/" +
        // "5" + "/report".
        QCOMPARE(sent(), qMakePair(pathPrefix + QString::number(target) + QStringLiteral("/report"), st.options().at(1)));
    }

    void textSent_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty note: the reason alone") << "虚假资料" << "" << "虚假资料";
        QTest::newRow("其他 with a note") << "其他" << "总是发广告链接" << "其他｜总是发广告链接";
        // 3 + 199 characters: the last emoji goes whole, never half of it.
        QTest::newRow("over 200 together, emoji")
            << "其他" << repeated(QStringLiteral("👍🏽"), 199) << QStringLiteral("其他｜") + repeated(QStringLiteral("👍🏽"), 197);
        // The reason has 5 characters and the separator 1, so 194 of the 200 note characters fit.
        // The note is within its own limit here; it is the joined text that gets cut.
        QTest::newRow("over 200 together, Chinese")
            << "诈骗与索财" << repeated(QStringLiteral("骗"), 200) << QStringLiteral("诈骗与索财｜") + repeated(QStringLiteral("骗"), 194);
    }
    void textSent()
    {
        QFETCH(QString, reason);
        QFETCH(QString, note);
        QFETCH(QString, expected);
        ReportFormState st;
        // The kind is left at its default, which reports a user.
        st.setTargetId(5);
        st.setReason(reason);
        st.setNote(note);
        QVERIFY(run(st.submitNow()));
        QCOMPARE(sent().second, expected);
    }

    void noteKeepsTwoHundredCharacters()
    {
        ReportFormState st;
        QSignalSpy changed(&st, &ReportFormState::noteChanged);
        st.setNote(repeated(QStringLiteral("字"), 250));
        QCOMPARE(st.note(), repeated(QStringLiteral("字"), 200));
        // Typing past the limit again keeps the text and tells the field to show it.
        changed.clear();
        // These 201 characters are cut back to the same 200, so the stored value does not change.
        // A setter that signalled only on a real change would stay silent here.
        st.setNote(st.note() + QStringLiteral("多"));
        QCOMPARE(st.note(), repeated(QStringLiteral("字"), 200));
        QCOMPARE(changed.count(), 1);
    }

    void formStaysAfterSuccess()
    {
        ReportFormState st;
        st.setTargetId(5);
        QSignalSpy done(&st, &ReportFormState::done);
        st.setReason(QStringLiteral("其他"));
        st.setNote(QStringLiteral("说明"));
        st.submit();
        // submit() returns before the answer arrives, so the sending state can be seen here; the
        // next line runs the event loop until it ends.
        QVERIFY(st.sending());
        QTRY_VERIFY(!st.sending());
        // Compared without waiting: done must have been emitted by the time sending() turns false.
        QCOMPARE(done.count(), 1);
        QCOMPARE(st.reason(), QStringLiteral("其他"));
        QCOMPARE(st.note(), QStringLiteral("说明"));
        // The kept reason makes the form ready to submit again at once.
        QVERIFY(st.canSubmit());
        QCOMPARE(store()->toastText(), QStringLiteral("已提交，我们会尽快处理"));
    }

    void formStaysAfterFailure()
    {
        ReportFormState st;
        st.setKind(QStringLiteral("chat"));
        // No conversation has this id, so the service refuses the report and its message ends up
        // in the toast.
        st.setTargetId(999);
        QSignalSpy done(&st, &ReportFormState::done);
        st.setReason(QStringLiteral("骚扰辱骂"));
        st.setNote(QStringLiteral("说明"));
        QVERIFY(!run(st.submitNow()));
        QCOMPARE(done.count(), 0);
        QVERIFY(!st.sending());
        QCOMPARE(st.reason(), QStringLiteral("骚扰辱骂"));
        QCOMPARE(st.note(), QStringLiteral("说明"));
        QCOMPARE(store()->toastText(), QStringLiteral("会话不存在"));
    }

    void userReportForAPeerNotLoaded()
    {
        // Sent for id 0 as the presenter gave it; the service refuses and the form stays.
        ReportFormState st;
        // The target id is never set and stays 0. The form does not stop such a report itself: the
        // request goes out.
        st.setReason(QStringLiteral("骚扰辱骂"));
        QVERIFY(!run(st.submitNow()));
        QCOMPARE(sent().first, QStringLiteral("/api/users/0/report"));
    }

    void sheetOnScreen()
    {
        PeopleView view;
        QVERIFY(view.load("import Vorn.UI\nReportReasonSheet { kind: \"post\"; targetId: \"1\" }"));
        // The sheet exposes its form object, so clicks can be checked against the state behind the
        // rows.
        auto *st = view.root()->property("form").value<ReportFormState *>();
        QVERIFY(st);
        QCOMPARE(view.visibleItems(QStringLiteral("reportReasonMark")).size(), 6);
        // The rows start where the title does; their focus rings get room outside.
        const qreal titleX = view.item(QStringLiteral("subPageTitle"))->mapToScene(QPointF()).x();
        QCOMPARE(view.item(QStringLiteral("reportReason_0"))->mapToScene(QPointF()).x(), titleX);
        // The named item wraps the real button, and the enabled state is read from the inner
        // control.
        QVERIFY(!view.item(QStringLiteral("reportSubmit"))->findChild<QQuickItem *>(QStringLiteral("brandButtonControl"))->isEnabled());
        view.click(QStringLiteral("reportReason_2"));
        QCOMPARE(st->reason(), QStringLiteral("虚假信息"));
        view.click(QStringLiteral("reportReason_4"));
        QCOMPARE(st->reason(), QStringLiteral("侵权"));
        int marked = 0;
        // The chosen row is known by its filled icon. A count of one after two clicks shows that
        // the second choice cleared the first.
        for (QQuickItem *mark : view.visibleItems(QStringLiteral("reportReasonMark")))
            marked += mark->property("name").toString() == QLatin1String("largecircle.fill.circle");
        QCOMPARE(marked, 1);
        // The sheet's type is declared in QML, so there is no C++ member pointer to connect to and
        // the signal is named as text.
        QSignalSpy done(view.root(), SIGNAL(done()));
        view.click(QStringLiteral("reportSubmit"));
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(sent(), qMakePair(QStringLiteral("/api/daily/1/report"), QStringLiteral("侵权")));
        QCOMPARE(st->reason(), QStringLiteral("侵权"));
    }

    // Ids are 64-bit in the records; the sheet carries one past 2^31 unchanged.
    void sheetCarriesSixtyFourBitIds()
    {
        PeopleView view;
        QVERIFY(view.load("import Vorn.UI\nReportReasonSheet { kind: \"user\"; targetId: \"3000000000\" }"));
        auto *st = view.root()->property("form").value<ReportFormState *>();
        QVERIFY(st);
        // The id is above 2147483647, the largest 32-bit signed value, and is handed over as a
        // string; the state must hold it as a qint64.
        QCOMPARE(st->targetId(), Q_INT64_C(3000000000));
        view.click(QStringLiteral("reportReason_1"));
        view.click(QStringLiteral("reportSubmit"));
        // Waits for the request to arrive, not for its outcome, as the path alone is what matters
        // here.
        QTRY_VERIFY(!sent().first.isEmpty());
        QCOMPARE(sent().first, QStringLiteral("/api/users/3000000000/report"));
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestReportSheet)
#include "tst_report_sheet.moc"

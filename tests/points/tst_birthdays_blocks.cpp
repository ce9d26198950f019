// Birthday reminders and the block list: their rows, "去祝福", and lifting a
// block through its confirmation against the stand-in and refusals.
#include "PointsTestCase.h"
#include "FailedLoads.h"

#include <BirthdayState.h>
#include <BlocksState.h>

#include <QJsonArray>
#include <QSignalSpy>

namespace {
// An index past the end gives an empty map instead of an assertion, so a missing row shows up as a
// failed comparison on its fields.
QVariantMap row(const QVariantList &rows, int i)
{
    return rows.value(i).toMap();
}

// Builds one entry as the block list answer carries it. With no third argument, reason is
// QJsonValue(), which is Null and not Undefined, so block(5, "乔安") still has the key, as "reason":
// null.
QJsonObject block(const QJsonValue &id, const QString &nickname, const QJsonValue &reason = QJsonValue())
{
    QJsonObject o{{"id", id}, {"user", QJsonObject{{"nickname", nickname}, {"avatar", ""}}}};
    if (!reason.isUndefined())
        o["reason"] = reason;
    return o;
}

// Titles in row order, so comparing the whole list also checks how many rows there are.
QStringList buttons(const BlocksState &st)
{
    QStringList out;
    for (const QVariant &r : st.rows())
        out.append(r.toMap().value("buttonTitle").toString());
    return out;
}
} // namespace

// Tests of odd or refused answers run on the canned server (m_server), where each reply is written
// out in the test. Those that need a real block or birthday run signed in to m_service, whose
// request log shows what was sent.
class TestBirthdaysBlocks : public PointsTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { keepSettingsApart(); }
    // Runs after each test function and data row, failed ones included, so no store stays current
    // for the next. dateLine starts none, and stopCurrent has to cope with that too.
    void cleanup() { stopCurrent(); }

    // ---- Birthdays ----

    void dateLine_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("line");
        QTest::newRow("birthday") << QJsonObject{{"birthday", "12-17"}, {"when", "今天"}} << "生日 12-17";
        QTest::newRow("only when") << QJsonObject{{"birthday", ""}, {"when", "今天"}} << "生日 今天";
        QTest::newRow("neither") << QJsonObject{} << "今天生日";
        QTest::newRow("both empty") << QJsonObject{{"birthday", ""}, {"when", ""}} << "今天生日";
        // A number is turned into text, while the array in the next row counts as no text and
        // falls through to the fixed line.
        QTest::newRow("birthday as a number") << QJsonObject{{"birthday", 1217}} << "生日 1217";
        QTest::newRow("when of another kind") << QJsonObject{{"when", QJsonArray{1}}} << "今天生日";
    }
    void dateLine()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(QString, line);
        // The order is birthday, then when, then the fixed text; an empty string counts as
        // missing. With "12-17" and "今天" both given, only the birthday is shown.
        QCOMPARE(BirthdayState::dateLine(entry), line);
    }

    void birthdayRowsAndFailure()
    {
        startCannedCurrent();
        // Three entries give two rows: "x" is not an object and is dropped. The numeric nickname
        // 520 is kept as text, and 小满 has neither birthday nor when.
        m_server->answer("GET /api/birthdays",
                         QJsonObject{{"friends", QJsonArray{QJsonObject{{"nickname", 520}, {"birthday", "12-17"}}, "x",
                                                            QJsonObject{{"nickname", "小满"}, {"avatar", "http://a/b.png"}}}}});
        BirthdayState st;
        // Loading is already true on a new state, before any request has been started.
        QVERIFY(st.loading());
        run(st.loadNow());
        QVERIFY(!st.loading());
        QCOMPARE(st.friendRows().size(), 2);
        QCOMPARE(row(st.friendRows(), 0).value("nickname").toString(), QStringLiteral("520"));
        QCOMPARE(row(st.friendRows(), 1).value("avatar").toString(), QStringLiteral("http://a/b.png"));
        QCOMPARE(row(st.friendRows(), 1).value("dateLine").toString(), QStringLiteral("今天生日"));

        // With an empty body there is no message to show, so the error is made from the status
        // code. The two rows of the first load stay.
        m_server->answer("GET /api/birthdays", 502, "");
        run(st.loadNow());
        QCOMPARE(st.err(), QStringLiteral("请求失败(502)"));
        QCOMPARE(st.friendRows().size(), 2);
    }

    void greetingGoesToTheConversations()
    {
        startSignedInCurrent();
        // Starts on another tab, so finding Chats later proves that greet() switched it.
        store().setTab(Tab::Profile);
        BirthdayState st;
        run(st.loadNow());
        // The stand-in names only today's birthdays: the demo has one.
        QCOMPARE(st.friendRows().size(), 1);
        QVERIFY(row(st.friendRows(), 0).value("dateLine").toString().startsWith(QStringLiteral("生日 ")));
        // Drops the sign-in and load requests, so the empty log at the end speaks for greet()
        // alone.
        m_service->clearRequestLog();
        QSignalSpy closed(&st, &BirthdayState::closeRequested);
        st.greet();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(store().tab(), Tab::Chats);
        QCOMPARE(toast(), QStringLiteral("在消息里给 TA 送上生日祝福"));
        QVERIFY(serviceTargets().isEmpty());
    }

    // ---- Block list ----

    void blockRows()
    {
        startCannedCurrent();
        // Of five entries three become rows: the fourth has no id and 12 is not an object.
        m_server->answer("GET /api/blocks",
                         QJsonObject{{"list", QJsonArray{block(3, "阿澈", "骚扰"), block(4, "小满", ""), block(5, "乔安"),
                                                         QJsonObject{{"user", 9}}, 12}}});
        BlocksState st;
        run(st.loadNow());
        const QVariantList rows = st.rows();
        // No id: an entry that could not be lifted is not shown.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(row(rows, 0).value("reasonLine").toString(), QStringLiteral("原因：骚扰"));
        QCOMPARE(row(rows, 1).value("reasonLine").toString(), QString());
        QCOMPARE(row(rows, 2).value("reasonLine").toString(), QString());
        QCOMPARE(buttons(st), (QStringList{"解除", "解除", "解除"}));
        // Every row's "解除" says whose block it lifts.
        QStringList names;
        for (const QVariant &r : rows)
            names.append(r.toMap().value("buttonName").toString());
        QCOMPARE(names, (QStringList{"解除 阿澈", "解除 小满", "解除 乔安"}));
        // Ids of zero or below are refused, since a confirmTarget of 0 means that nothing is being
        // asked.
        st.ask(0);
        st.ask(-2);
        QCOMPARE(st.confirmTarget(), 0);
    }

    // A failed first load is not an empty list: no placeholder, a way to try again.
    void aFailedFirstLoadIsNotAnEmptyList_data() { addFailedLoadRows(R"({"list":[{"id":0},{"id":"x"}]})"); }
    void aFailedFirstLoadIsNotAnEmptyList()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        startCannedCurrent();
        m_server->answer("GET /api/blocks", status, body);
        BlocksState st;
        // Before the first answer both flags are false, which tells "not loaded yet" from "failed"
        // and from "loaded but empty".
        QVERIFY(!st.hasLoaded() && !st.firstLoadFailed());
        run(st.loadNow());
        QVERIFY(!st.hasLoaded());
        QVERIFY(st.firstLoadFailed());
        QVERIFY(!st.err().isEmpty());
        m_server->answer("GET /api/blocks", QJsonObject{{"list", QJsonArray{}}});
        run(st.loadNow());
        QVERIFY(st.hasLoaded());
        QVERIFY(!st.firstLoadFailed());
        QVERIFY(st.rows().isEmpty());
    }

    void cancellingSendsNothing()
    {
        startSignedInCurrent();
        BlocksState st;
        run(st.loadNow());
        QCOMPARE(st.rows().size(), 1);
        const qint64 id = row(st.rows(), 0).value("id").toLongLong();
        m_service->clearRequestLog();
        st.ask(id);
        QCOMPARE(st.confirmTarget(), id);
        st.cancel();
        QCOMPARE(st.confirmTarget(), 0);
        // Gives a request that was wrongly queued the chance to reach the log before it is
        // checked.
        settle();
        QVERIFY(serviceTargets().isEmpty());
        QCOMPARE(st.busyId(), 0);
    }

    void confirmingLiftsTheBlock()
    {
        startSignedInCurrent();
        // A second block, so another row is there while the first is lifted.
        const int peer = m_service->store().users.lastKey() - 1;
        // Put straight into the service's data before the load, so the list arrives with two rows.
        m_service->store().user(m_service->demoUserId())->blocked.insert(peer, QString());
        BlocksState st;
        run(st.loadNow());
        QCOMPARE(st.rows().size(), 2);
        const qint64 id = row(st.rows(), 0).value("id").toLongLong();
        const qint64 otherId = row(st.rows(), 1).value("id").toLongLong();
        const QString path = QStringLiteral("/api/blocks/%1").arg(id);
        // Holding the one DELETE keeps the lift unfinished, so the busy row can be looked at.
        m_service->holdRoute("DELETE", path, 1);
        m_service->clearRequestLog();
        st.ask(id);
        st.confirm();
        // The question closes at once; from here busyId marks the row.
        QCOMPARE(st.confirmTarget(), 0);
        QTRY_COMPARE(m_service->heldCount("DELETE", path), 1);
        QCOMPARE(st.busyId(), id);
        QCOMPARE(buttons(st), (QStringList{"处理中…", "解除"}));
        QVERIFY(row(st.rows(), 0).value("busy").toBool());
        QVERIFY(!row(st.rows(), 1).value("busy").toBool());
        // The other row still asks, but confirming it while one runs does nothing.
        st.ask(otherId);
        QCOMPARE(st.confirmTarget(), otherId);
        st.confirm();
        m_service->releaseRoute("DELETE", path);
        QTRY_COMPARE(st.busyId(), 0);
        // One DELETE only, so the second confirm() sent nothing. The GET after it is the reload
        // that removes the lifted row.
        QCOMPARE(serviceTargets(), (QStringList{"DELETE " + path, "GET /api/blocks"}));
        QCOMPARE(toast(), QStringLiteral("已解除拉黑"));
        QCOMPARE(st.rows().size(), 1);
        QCOMPARE(row(st.rows(), 0).value("id").toLongLong(), otherId);
        QCOMPARE(st.err(), QString());
    }

    void aRefusalKeepsTheEntryAndTheError()
    {
        startCannedCurrent();
        m_server->answer("GET /api/blocks", QJsonObject{{"list", QJsonArray{block(3, "阿澈", "骚扰")}}});
        m_server->answer("DELETE /api/blocks/3", 404, R"({"detail":"没有拉黑该用户"})");
        BlocksState st;
        run(st.loadNow());
        // Empties the log of the load; the canned 404 still answers afterwards.
        m_server->clear();
        run(st.unblockNow(3));
        QCOMPARE(st.err(), QStringLiteral("没有拉黑该用户"));
        QCOMPARE(st.busyId(), 0);
        // A refusal is not followed by a reload, so the row stays from the first load.
        QCOMPARE(m_server->targets(), QStringList{"DELETE /api/blocks/3"});
        QCOMPARE(toast(), QString());
        QCOMPARE(buttons(st), QStringList{"解除"});
        // A later success does not clear the error while the page is open.
        m_server->answer("DELETE /api/blocks/3", QJsonObject{});
        // The row goes because the reload after the DELETE brings an empty list, so this answer
        // must be in place before unblockNow().
        m_server->answer("GET /api/blocks", QJsonObject{{"list", QJsonArray{}}});
        run(st.unblockNow(3));
        QVERIFY(st.rows().isEmpty());
        QCOMPARE(toast(), QStringLiteral("已解除拉黑"));
        QCOMPARE(st.err(), QStringLiteral("没有拉黑该用户"));
    }
};

// The Q_OBJECT class lives in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestBirthdaysBlocks)
#include "tst_birthdays_blocks.moc"

// The notification centre: the icon chosen from a notice's title, taps that
// mark one notice read (or send nothing), "全部已读" on any list, and the page
// drawing the store's notices with their unread dots.
#include "MeQml.h"
#include "FailedLoads.h"
#include "StoreFixture.h"

#include <NoticesState.h>
#include <ServiceStore.h>

class TestNotices : public QObject
{
    Q_OBJECT

    static QList<LoggedRequest> readRequests(const StoreFixture &f)
    {
        return f.requests("POST", QStringLiteral("/api/notices/read"));
    }

private slots:
    void iconByTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::newRow("喜欢") << "有人喜欢了你" << "heart.fill";
        QTest::newRow("消息") << "你有新消息" << "bubble.left.fill";
        QTest::newRow("聊天") << "聊天提醒" << "bubble.left.fill";
        QTest::newRow("签到") << "签到活动上线" << "star.fill";
        QTest::newRow("积分") << "积分到账" << "star.fill";
        QTest::newRow("活动") << "周末同城活动" << "megaphone.fill";
        QTest::newRow("喜欢 before 消息") << "消息：有人喜欢你" << "heart.fill";
        QTest::newRow("积分 before 活动") << "活动积分翻倍" << "star.fill";
        QTest::newRow("签到 before 活动") << "活动：签到送礼" << "star.fill";
        QTest::newRow("none") << "安全提醒" << "bell.fill";
        QTest::newRow("empty") << "" << "bell.fill";
    }
    void iconByTitle()
    {
        QFETCH(QString, title);
        QTEST(NoticesState::iconFor(title), "icon");
    }

    // A reader hears which notices are still unread.
    void unreadIsSpoken()
    {
        QCOMPARE(NoticesState::spokenTitle(QStringLiteral("积分到账"), false), QStringLiteral("积分到账，未读"));
        QCOMPARE(NoticesState::spokenTitle(QStringLiteral("积分到账"), true), QStringLiteral("积分到账"));
    }

    // A keyword in the body alone leaves the bell, on the page itself too.
    void pageShowsTheStoresNotices()
    {
        StoreFixture f;
        QVERIFY(f.signIn(QStringLiteral(VORN_DEMO_PHONE)));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        MeQml qml;
        QVERIFY(qml.load(QStringLiteral("NoticesView {}")));
        QTRY_COMPARE(qml.all("noticeRow").size(), 4);
        QVERIFY(!qml.item("noticesEmpty"));

        QStringList titles, icons;
        for (QQuickItem *row : qml.all("noticeRow")) {
            titles.append(row->property("text").toString());
            icons.append(row->findChild<QQuickItem *>(QStringLiteral("noticeIcon"))->property("name").toString());
        }
        // The stand-in sends the newest first.
        const QStringList expectedTitles{"周末同城活动", "安全提醒", "签到活动上线", "欢迎来到 Vorn"};
        QCOMPARE(titles, expectedTitles);
        const QStringList expectedIcons{"megaphone.fill", "bell.fill", "star.fill", "bell.fill"};
        QCOMPARE(icons, expectedIcons);
        QCOMPARE(qml.all("noticeDot").size(), 3);
        QCOMPARE(f.store->noticeUnread(), 3);
        // The time text is cut to minutes.
        QCOMPARE(qml.all("noticeTime").first()->property("text").toString().size(), 16);
    }

    // A read notice sends nothing; an unread one is marked and lowers the count.
    void tapMarksOnlyUnreadNotices()
    {
        StoreFixture f;
        QVERIFY(f.signIn(QStringLiteral(VORN_DEMO_PHONE)));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        MeQml qml;
        QVERIFY(qml.load(QStringLiteral("NoticesView {}")));
        QTRY_COMPARE(qml.all("noticeRow").size(), 4);

        qml.click(qml.all("noticeRow").last());   // 欢迎来到 Vorn, read
        f.sendMarker();
        QCOMPARE(readRequests(f).size(), 0);
        QCOMPARE(f.store->noticeUnread(), 3);

        const qint64 id = f.store->notices().first().id;
        qml.click(qml.all("noticeRow").first());   // 周末同城活动, unread
        QTRY_COMPARE(f.store->noticeUnread(), 2);
        QCOMPARE(readRequests(f).size(), 1);
        QCOMPARE(StoreFixture::body(readRequests(f).first()), (QJsonObject{{QStringLiteral("id"), id}}));
        QTRY_COMPARE(qml.all("noticeDot").size(), 2);

        // Once read, the same row sends nothing more.
        qml.click(qml.all("noticeRow").first());
        f.sendMarker();
        QCOMPARE(readRequests(f).size(), 1);
    }

    // Two quick taps on one unread notice send two requests; the dot goes once.
    void twoTapsBeforeTheAnswerSendTwice()
    {
        StoreFixture f;
        QVERIFY(f.signIn(QStringLiteral(VORN_DEMO_PHONE)));
        QCoro::waitFor(f.store->loadNotices());
        const Notice unread = f.store->notices().first();
        QVERIFY(!unread.read);
        NoticesState st;
        st.tap(unread);
        st.tap(unread);
        QTRY_COMPARE(readRequests(f).size(), 2);
        QTRY_COMPARE(f.store->noticeUnread(), 2);
    }

    // "全部已读" sends with an empty list, and says so.
    void markAllOnAnEmptyList()
    {
        StoreFixture f;
        QVERIFY(f.signIn(QStringLiteral("13712345678")));
        f.clock.advance(std::chrono::seconds(3));
        QVERIFY(f.store->notices().isEmpty());
        QVERIFY(!f.store->hasToast());
        NoticesState st;
        st.markAll();
        QTRY_COMPARE(readRequests(f).size(), 1);
        QCOMPARE(StoreFixture::body(readRequests(f).first()), QJsonObject());
        QTRY_COMPARE(f.store->toastText(), QStringLiteral("已全部标为已读"));
        QCOMPARE(f.store->noticeUnread(), 0);
    }

    void emptyListShowsThePlaceholder()
    {
        StoreFixture f;
        f.service.store().notices.clear();
        QVERIFY(f.signIn(QStringLiteral("13712345678")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        MeQml qml;
        QVERIFY(qml.load(QStringLiteral("NoticesView {}")));
        QTRY_VERIFY(qml.item("noticesEmpty"));
        QVERIFY(!qml.item("noticesLoading") && !qml.item("noticesError") && !qml.item("noticesRetry"));
        QCOMPARE(qml.item("noticesEmpty")->property("text").toString(), QStringLiteral("暂时没有通知"));
        QCOMPARE(qml.item("noticesEmpty")->property("icon").toString(), QStringLiteral("bell.slash"));
        QCOMPARE(qml.all("noticeRow").size(), 0);
        QVERIFY(qml.item("noticesMarkAll")->isEnabled());
    }

    // A failed first load is not an empty list: while it runs the page says it
    // is loading, after it the failure and 重试, never "暂时没有通知"; the
    // placeholder shows once a load found no notice.
    void aFailedFirstLoadIsNotAnEmptyList_data() { addFailedLoadRows(R"({"notices":[{"id":0,"title":"坏"}]})"); }
    void aFailedFirstLoadIsNotAnEmptyList()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        StoreFixture f;
        f.service.store().notices.clear();
        QVERIFY(f.signIn(QStringLiteral("13712345678")));
        const QString path = QStringLiteral("/api/notices");
        f.service.garbleRoute("GET", path, status, body);
        f.service.holdRoute("GET", path);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        MeQml qml;
        QVERIFY(qml.load(QStringLiteral("NoticesView {}")));
        QTRY_VERIFY(f.service.heldCount("GET", path) > 0);
        QVERIFY(qml.item("noticesLoading"));
        QVERIFY(!qml.item("noticesEmpty") && !qml.item("noticesRetry"));

        f.service.releaseRoute("GET", path);
        QTRY_VERIFY(qml.item("noticesRetry"));
        QCOMPARE(qml.text("noticesError"), error);
        QVERIFY(!qml.item("noticesEmpty") && !qml.item("noticesLoading"));

        f.service.clearRouteFailures();
        qml.click("noticesRetry");
        QTRY_VERIFY(qml.item("noticesEmpty"));
        QVERIFY(!qml.item("noticesError") && !qml.item("noticesRetry") && !qml.item("noticesLoading"));
    }

    // A reload that fails while notices are shown keeps them; the toast tells.
    void aLaterFailureKeepsTheRows()
    {
        StoreFixture f;
        QVERIFY(f.signIn(QStringLiteral(VORN_DEMO_PHONE)));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        MeQml qml;
        QVERIFY(qml.load(QStringLiteral("NoticesView {}")));
        QTRY_COMPARE(qml.all("noticeRow").size(), 4);
        f.service.failRoute("GET", QStringLiteral("/api/notices"), 500, QStringLiteral("服务繁忙"));
        QCoro::waitFor(f.store->loadNotices());
        QCOMPARE(f.store->toastText(), QStringLiteral("服务繁忙"));
        QCOMPARE(qml.all("noticeRow").size(), 4);
        QVERIFY(!qml.item("noticesError") && !qml.item("noticesRetry") && !qml.item("noticesEmpty"));
    }

    // "全部已读" with a list: every dot goes, the count drops to 0.
    void markAllClearsEveryDot()
    {
        StoreFixture f;
        QVERIFY(f.signIn(QStringLiteral(VORN_DEMO_PHONE)));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        MeQml qml;
        QVERIFY(qml.load(QStringLiteral("NoticesView {}")));
        QTRY_COMPARE(qml.all("noticeDot").size(), 3);
        qml.click("noticesMarkAll");
        QTRY_COMPARE(qml.all("noticeDot").size(), 0);
        QCOMPARE(f.store->noticeUnread(), 0);
        QCOMPARE(f.store->toastText(), QStringLiteral("已全部标为已读"));
    }
};

QTEST_MAIN(TestNotices)
#include "tst_notices.moc"

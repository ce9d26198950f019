#include "AppDriver.h"

#include <ManualClock.h>
#include <ServiceStore.h>
#include <VornService.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace std::chrono_literals;
using namespace AppDriver;

// The messages tab and a live conversation, driven through the window: the
// list with its search, notices sheet and delete alert, and a conversation
// that receives messages over its socket while its loads fail.
class TestE2EChat : public QObject
{
    Q_OBJECT

    VornService m_service;
    QDir m_shots;

    static int visibleCount(QQuickWindow *w, const char *name) { return int(items(w, name).size()); }

    static QQuickItem *rowFor(QQuickWindow *w, qint64 tid)
    {
        for (QQuickItem *row : items(w, "chatRow")) {
            if (row->property("rowTid").toLongLong() == tid)
                return row;
        }
        return nullptr;
    }

    static bool showsMessage(QQuickWindow *w, const QString &text)
    {
        for (QQuickItem *t : items(w, "messageText")) {
            if (t->property("text").toString() == text)
                return true;
        }
        return false;
    }

    int listLoads() const
    {
        int n = 0;
        for (const LoggedRequest &r : m_service.requestLog())
            n += r.method == "GET" && r.path == QLatin1String("/api/chats");
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.listen(0));
        m_shots = screensDir(QStringLiteral("tst_e2e_chat"));
    }

    void listSearchNoticesAndDelete()
    {
        SignedInApp app(m_service);
        QVERIFY(app.started);
        ManualClock clock;
        app.store()->setClock(&clock);
        QQuickWindow *w = app.window();

        click(w, item(w, "tabButton_消息"));
        QTRY_VERIFY(showing(w, "ChatsView"));
        QTRY_COMPARE(visibleCount(w, "chatRow"), 3);
        QTRY_VERIFY(showing(w, "noticeDot"));
        shoot(w, m_shots, QStringLiteral("1-list"));

        // The search, typed into the field.
        const QString nickname = app.store()->threads().at(1).user.nickname;
        const struct { QString query; int rows; } table[] = {
            {nickname, 1}, {QStringLiteral("   "), 3}, {QStringLiteral("没有这个人"), 0},
        };
        for (const auto &row : table) {
            type(w, "chatSearchField", row.query);
            QTRY_COMPARE(visibleCount(w, "chatRow"), row.rows);
            QCOMPARE(showing(w, "chatsEmptyCard"), row.rows == 0);
        }
        QCOMPARE(item(w, "chatsEmpty")->property("text").toString(), QStringLiteral("没找到匹配的会话"));
        shoot(w, m_shots, QStringLiteral("2-search-no-match"));
        click(w, item(w, "chatSearchClear"));
        QTRY_COMPARE(visibleCount(w, "chatRow"), 3);
        QCOMPARE(item(w, "chatSearchField")->property("text").toString(), QString());
        QVERIFY(!showing(w, "chatSearchClear"));

        // The notices row opens the notification centre; "关闭" closes it. Twice.
        for (int i = 0; i < 2; ++i) {
            click(w, item(w, "noticesRow"));
            QTRY_VERIFY(showing(w, "NoticesView"));
            if (i == 0)
                shoot(w, m_shots, QStringLiteral("3-notices"));
            click(w, item(w, "noticesClose"));
            QTRY_VERIFY(!showing(w, "NoticesView"));
        }

        // The delete alert: "取消", then Escape, leave the list alone; "删除" deletes.
        const qint64 last = app.store()->threads().last().id;
        auto deleteButtonOf = [&](qint64 tid) {
            QQuickItem *row = rowFor(w, tid);
            return row ? row->parentItem()->findChild<QQuickItem *>(QStringLiteral("chatDeleteButton")) : nullptr;
        };
        click(w, deleteButtonOf(last));
        QTRY_VERIFY(showing(w, "alertTitle"));
        QCOMPARE(item(w, "alertTitle")->property("text").toString(), QStringLiteral("删除该会话？"));
        shoot(w, m_shots, QStringLiteral("4-delete-alert"));
        click(w, item(w, "deleteChatAlertButton_取消"));
        QTRY_VERIFY(!showing(w, "alertTitle"));
        click(w, deleteButtonOf(last));
        QTRY_VERIFY(showing(w, "alertTitle"));
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!showing(w, "alertTitle"));
        QCOMPARE(visibleCount(w, "chatRow"), 3);
        click(w, deleteButtonOf(last));
        QTRY_VERIFY(showing(w, "alertTitle"));
        click(w, item(w, "deleteChatAlertButton_删除"));
        QTRY_COMPARE(visibleCount(w, "chatRow"), 2);
        QVERIFY(!rowFor(w, last));
        QTRY_COMPARE(app.store()->toastText(), QStringLiteral("会话已删除"));
        shoot(w, m_shots, QStringLiteral("5-after-delete"));
    }

    void liveConversation()
    {
        SignedInApp app(m_service);
        QVERIFY(app.started);
        ManualClock clock;
        app.store()->setClock(&clock);
        QQuickWindow *w = app.window();

        click(w, item(w, "tabButton_消息"));
        QTRY_VERIFY(showing(w, "ChatsView"));
        QTRY_VERIFY(visibleCount(w, "chatRow") > 0);
        // A conversation with unread messages.
        ChatThread unread;
        for (const ChatThread &t : app.store()->threads()) {
            if (t.unread > 0)
                unread = t;
        }
        QVERIFY(unread.id > 0);
        const qint64 total = app.store()->unread();
        QVERIFY(total >= unread.unread);

        click(w, rowFor(w, unread.id));
        QTRY_VERIFY(showing(w, "ChatView"));
        QCOMPARE(item(w, "chatTitle")->property("text").toString(), unread.user.nickname);
        QTRY_VERIFY(visibleCount(w, "messageRow") > 0);
        QTRY_COMPARE(m_service.chatSocketCount(), 1);
        shoot(w, m_shots, QStringLiteral("6-conversation"));

        // The list refreshes under the open conversation; the read mark lowers the total.
        const int loads = listLoads();
        clock.advance(5s);
        QTRY_COMPARE(listLoads(), loads + 1);
        QTRY_COMPARE(app.store()->unread(), total - unread.unread);

        // Every load of the conversation fails from now on: what shows comes over the socket.
        const QString path = QStringLiteral("/api/chats/%1").arg(unread.id);
        m_service.failRoute("GET", path, 500, QStringLiteral("坏了"));
        QVERIFY(m_service.sendMessageAs(int(unread.user.id), int(unread.id), QStringLiteral("在吗，周末见")) > 0);
        QTRY_VERIFY(showsMessage(w, QStringLiteral("在吗，周末见")));

        // A reply from a seeded person arrives the same way.
        m_service.setDemoLife(true, 10);
        type(w, "chatInput", QStringLiteral("  好呀  "));
        QVERIFY(item(w, "chatSendButton")->isEnabled());
        click(w, item(w, "chatSendButton"));
        QTRY_COMPARE(item(w, "chatInput")->property("text").toString(), QString());
        QTRY_VERIFY(showsMessage(w, QStringLiteral("好呀")));
        // The seeded person's answer: stored by the service, shown through the socket.
        auto lastOfPeer = [&] {
            const ServiceConversation &c = m_service.store().conversations[int(unread.id)];
            return c.messages.last().senderId == int(unread.user.id) ? c.messages.last().body : QString();
        };
        QTRY_VERIFY(!lastOfPeer().isEmpty() && lastOfPeer() != QStringLiteral("在吗，周末见"));
        QTRY_VERIFY(showsMessage(w, lastOfPeer()));
        shoot(w, m_shots, QStringLiteral("7-conversation-live"));
        m_service.setDemoLife(false);
        m_service.clearRouteFailures();

        click(w, item(w, "chatBackButton"));
        QTRY_VERIFY(!showing(w, "ChatView"));
        QVERIFY(showing(w, "ChatsView"));
        QTRY_COMPARE(m_service.chatSocketCount(), 0);

        // Another tab unmounts the list: its refresh stops.
        click(w, item(w, "tabButton_动态"));
        QTRY_VERIFY(!showing(w, "ChatsView"));
        const int after = listLoads();
        clock.advance(30s);
        QTest::qWait(100);
        QCOMPARE(listLoads(), after);
    }
};

QTEST_MAIN(TestE2EChat)
#include "tst_e2e_chat.moc"

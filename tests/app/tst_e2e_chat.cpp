#include "AppDriver.h"

#include <ManualClock.h>
#include <ServiceStore.h>
#include <VornService.h>

#include <QAccessible>
#include <QInputMethodEvent>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QQuickWindow>
#include <QtTest>

#include <algorithm>
#include <functional>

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

    // Opens by the button, closes by `close`, then again by Escape.
    // `busy`: shown while the page loads; the picture waits for it to go.
    void openTwice(QQuickWindow *w, const char *button, const char *shown, const char *close, const QString &shot,
                   const char *busy = nullptr)
    {
        for (int round = 0; round < 2; ++round) {
            click(w, item(w, button));
            QTRY_VERIFY(showing(w, shown));
            if (busy)
                QTRY_VERIFY(!showing(w, busy));
            if (round == 0) {
                shoot(w, m_shots, shot);
                click(w, item(w, close));
            } else {
                QTest::keyClick(w, Qt::Key_Escape);
            }
            QTRY_VERIFY(!showing(w, shown));
        }
    }

    // The conversations as drawn (top to bottom), as Tab reaches them from
    // the search field, and as a screen reader walks them: the three agree.
    static QStringList drawnRows(QQuickWindow *w)
    {
        return topToBottom(items(w, "chatRow"), "title");
    }
    static QStringList tabRows(QQuickWindow *w)
    {
        item(w, "chatSearchField")->forceActiveFocus(Qt::TabFocusReason);
        QStringList names;
        QList<QQuickItem *> seen;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(w, Qt::Key_Tab);
            QQuickItem *now = w->activeFocusItem();
            if (!now || seen.contains(now))
                break;
            seen.append(now);
            if (now->objectName() == QLatin1String("chatRow"))
                names.append(now->property("title").toString());
        }
        return names;
    }
    static void readerWalk(QAccessibleInterface *face, QStringList &out, int depth = 0)
    {
        for (int i = 0; face && depth < 64 && i < face->childCount(); ++i) {
            QAccessibleInterface *child = face->child(i);
            if (!child)
                continue;
            if (child->object() && child->object()->objectName() == QLatin1String("chatRow"))
                out.append(child->object()->property("title").toString());
            readerWalk(child, out, depth + 1);
        }
    }
    static QStringList readerRows(QQuickWindow *w)
    {
        QStringList names;
        readerWalk(QAccessible::queryAccessibleInterface(w), names);
        return names;
    }
    static void inDrawnOrder(QQuickWindow *w, qsizetype rows)
    {
        // After the list has laid out what changed.
        QTRY_COMPARE(drawnRows(w).size(), rows);
        QTest::qWait(20);
        const QStringList drawn = drawnRows(w);
        QCOMPARE(tabRows(w), drawn);
        QCOMPARE(readerRows(w), drawn);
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
        RunTimeWarnings::failOnAny();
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
            // Rows that come back above the one the search kept are reached
            // before it, by Tab and by a screen reader alike.
            inDrawnOrder(w, row.rows);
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
            if (i == 0) {
                // The sheet opens on its empty line and fills once its notices are in.
                QTRY_VERIFY(!items(w, "noticeRow").isEmpty());
                shoot(w, m_shots, QStringLiteral("3-notices"));
            }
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
        inDrawnOrder(w, 2);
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
        QCOMPARE(item(w, "chatTitle")->property("text").toString(), QStringLiteral("聊天"));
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

    // A row stands for its conversation: a message arriving in a
    // conversation further down lifts it to the top on the next refresh, the
    // focused row moves with its own conversation, and Return opens that one.
    void focusFollowsItsConversation()
    {
        // A service of its own: the conversations as seeded.
        VornService service;
        QVERIFY(service.listen(0));
        SignedInApp app(service);
        QVERIFY(app.started);
        ManualClock clock;
        app.store()->setClock(&clock);
        QQuickWindow *w = app.window();
        click(w, item(w, "tabButton_消息"));
        QTRY_VERIFY(visibleCount(w, "chatRow") > 2);
        auto byName = [&](const QString &name) {
            for (const ChatThread &t : app.store()->threads()) {
                if (t.user.nickname == name)
                    return t;
            }
            return ChatThread();
        };
        auto place = [&](qint64 tid) {
            const QList<ChatThread> all = app.store()->threads();
            for (qsizetype i = 0; i < all.size(); ++i) {
                if (all[i].id == tid)
                    return i;
            }
            return qsizetype(-1);
        };
        const ChatThread focused = byName(QStringLiteral("林间风"));
        const ChatThread arriving = byName(QStringLiteral("阿哲"));
        QVERIFY(focused.id > 0 && arriving.id > 0);
        // The arriving one is below, so its move shifts the focused row down.
        QVERIFY(place(focused.id) < place(arriving.id));
        QQuickItem *row = rowFor(w, focused.id);
        QVERIFY(row);
        row->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(w->activeFocusItem(), row);

        auto listLoads = [&] {
            int n = 0;
            for (const LoggedRequest &r : service.requestLog())
                n += r.method == "GET" && r.path == QLatin1String("/api/chats");
            return n;
        };
        const int loads = listLoads();
        QVERIFY(service.sendMessageAs(arriving.user.id, arriving.id, QStringLiteral("刚到的一条")) > 0);
        clock.advance(5s);
        QTRY_VERIFY(listLoads() > loads);
        QTRY_COMPARE(place(arriving.id), 0);
        QTRY_VERIFY(rowFor(w, arriving.id)
                    && rowFor(w, arriving.id)->property("accessibleName").toString().endsWith(QStringLiteral("刚到的一条")));

        QQuickItem *now = w->activeFocusItem();
        QVERIFY(now);
        QCOMPARE(now->objectName(), QStringLiteral("chatRow"));
        QCOMPARE(now->property("rowTid").toLongLong(), focused.id);
        QCOMPARE(now->property("title").toString(), focused.user.nickname);
        QTest::keyClick(w, Qt::Key_Return);
        QTRY_VERIFY(showing(w, "ChatView"));
        QTRY_COMPARE(item(w, "ChatView")->property("tid").toLongLong(), focused.id);
    }

    // Scrolled up through a long conversation, a screen reader meets the
    // messages in the order they are drawn, top to bottom.
    void messagesReadInDrawnOrder()
    {
        // A service of its own: the conversations as seeded.
        VornService service;
        QVERIFY(service.listen(0));
        SignedInApp app(service);
        QVERIFY(app.started);
        QQuickWindow *w = app.window();
        click(w, item(w, "tabButton_消息"));
        QTRY_VERIFY(visibleCount(w, "chatRow") > 0);
        const ChatThread thread = app.store()->threads().at(0);
        for (int i = 1; i <= 30; ++i)
            QVERIFY(service.sendMessageAs(thread.user.id, thread.id, QStringLiteral("cnt%1").arg(i, 3, 10, QLatin1Char('0'))) > 0);
        click(w, rowFor(w, thread.id));
        QTRY_VERIFY(showing(w, "ChatView"));
        QTRY_VERIFY(showsMessage(w, QStringLiteral("cnt030")));
        QQuickItem *list = item(w, "messageList");
        QVERIFY(list);
        QTRY_VERIFY(!list->property("following").toBool());

        auto drawn = [&] { return topToBottom(items(w, "messageText"), "text"); };
        auto read = [&](const QStringList &among) {
            QStringList out;
            std::function<void(QAccessibleInterface *, int)> walk = [&](QAccessibleInterface *face, int depth) {
                for (int i = 0; face && depth < 64 && i < face->childCount(); ++i) {
                    QAccessibleInterface *child = face->child(i);
                    if (!child)
                        continue;
                    if (child->object() && child->object()->objectName() == QLatin1String("messageText")) {
                        const QString text = child->object()->property("text").toString();
                        if (among.contains(text))
                            out.append(text);
                    }
                    walk(child, depth + 1);
                }
            };
            walk(QAccessible::queryAccessibleInterface(w), 0);
            return out;
        };

        // Up a screen at a time, as a wheel would, to the first message.
        for (int step = 0; step < 40 && !drawn().contains(QStringLiteral("cnt001")); ++step) {
            const qreal top = list->property("originY").toReal() - list->property("topMargin").toReal();
            const qreal y = list->property("contentY").toReal();
            list->setProperty("contentY", std::max(top, y - list->height() / 2));
            QTest::qWait(20);
        }
        QTRY_VERIFY(drawn().contains(QStringLiteral("cnt001")));
        QTest::qWait(20);
        const QStringList shown = drawn();
        QVERIFY(shown.size() > 10);
        QTRY_COMPARE(read(shown), shown);
    }

    // Another conversation opened over a shown one replaces the page: the old
    // socket closes with 1000, the new one's messages show, nothing typed moves over.
    void anotherConversationReplacesThePage()
    {
        SignedInApp app(m_service);
        QVERIFY(app.started);
        ManualClock clock;
        app.store()->setClock(&clock);
        QQuickWindow *w = app.window();
        click(w, item(w, "tabButton_消息"));
        QTRY_VERIFY(visibleCount(w, "chatRow") > 1);
        const ChatThread a = app.store()->threads().at(0);
        const ChatThread b = app.store()->threads().at(1);
        click(w, rowFor(w, a.id));
        QTRY_VERIFY(showing(w, "ChatView"));
        QTRY_COMPARE(m_service.chatSocketCount(), 1);
        type(w, "chatInput", QStringLiteral("写给 A 的草稿"));
        const qsizetype logged = m_service.requestLog().size();
        const int closesBefore = int(m_service.chatCloseCodes().count(1000));

        QVERIFY(app.store()->openChat(b.id, b.user.nickname));
        QTRY_COMPARE(item(w, "ChatView")->property("tid").toLongLong(), b.id);
        QTRY_VERIFY(int(m_service.chatCloseCodes().count(1000)) > closesBefore);
        QTRY_COMPARE(m_service.chatSocketCount(), 1);
        QCOMPARE(item(w, "chatInput")->property("text").toString(), QString());
        QObject *st = item(w, "ChatView")->property("chat").value<QObject *>();
        QVERIFY(st);
        QCOMPARE(st->property("tid").toLongLong(), b.id);
        QTRY_VERIFY(visibleCount(w, "messageRow") > 0);
        QTRY_VERIFY(showsMessage(w, m_service.store().conversations[int(b.id)].messages.last().body));
        QTRY_COMPARE(st->property("peerId").toLongLong(), b.user.id);
        shoot(w, m_shots, QStringLiteral("23-replaced"));
        click(w, item(w, "chatSendButton"));
        QTest::qWait(100);
        for (const LoggedRequest &r : m_service.requestLog().mid(logged))
            QVERIFY(!(r.method == "POST" && r.path.endsWith(QStringLiteral("/messages"))));
    }

    // A whole conversation: text, the seeded person's reply over the socket,
    // a picture and its viewer, a gift, the settings sheet with every sheet and
    // alert it opens (each twice), and a delete that closes the page.
    // The input holding a joined family and two flags: Home, Right, Right,
    // Backspace takes the second flag whole, and what is sent is what the
    // field showed.
    void editingKeepsWholeCharacters()
    {
        SignedInApp app(m_service);
        QVERIFY(app.started);
        QQuickWindow *w = app.window();
        click(w, item(w, "tabButton_消息"));
        QTRY_VERIFY(visibleCount(w, "chatRow") > 0);
        const ChatThread thread = app.store()->threads().first();
        click(w, rowFor(w, thread.id));
        QTRY_VERIFY(showing(w, "ChatView"));
        QTRY_VERIFY(visibleCount(w, "messageRow") > 0);
        QQuickItem *input = item(w, "chatInput");
        click(w, input);
        QTRY_VERIFY(input->hasActiveFocus());

        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("👨‍👩‍👧‍👦🇨🇳🇺🇸"));
        QCoreApplication::sendEvent(input, &typed);
        QCOMPARE(input->property("text").toString(), QStringLiteral("👨‍👩‍👧‍👦🇨🇳🇺🇸"));
        QTest::keyClick(w, Qt::Key_Home);
        QTest::keyClick(w, Qt::Key_Right);
        QTest::keyClick(w, Qt::Key_Right);
        QTest::keyClick(w, Qt::Key_Backspace);
        const QString shown = input->property("text").toString();
        QCOMPARE(shown, QStringLiteral("👨‍👩‍👧‍👦🇺🇸"));

        click(w, item(w, "chatSendButton"));
        QTRY_COMPARE(input->property("text").toString(), QString());
        const ServiceConversation &c = m_service.store().conversations[int(thread.id)];
        QTRY_COMPARE(c.messages.last().body, shown);
        QTRY_VERIFY(showsMessage(w, shown));
    }

    void wholeConversation()
    {
        SignedInApp app(m_service);
        QVERIFY(app.started);
        ManualClock clock;
        app.store()->setClock(&clock);
        QQuickWindow *w = app.window();
        m_service.setPoints(m_service.demoUserId(), 800);
        QCoro::waitFor(app.store()->loadMe());

        click(w, item(w, "tabButton_消息"));
        QTRY_VERIFY(visibleCount(w, "chatRow") > 0);
        const ChatThread thread = app.store()->threads().first();
        click(w, rowFor(w, thread.id));
        QTRY_VERIFY(showing(w, "ChatView"));
        QTRY_VERIFY(showing(w, "chatHeaderButtons"));
        QTRY_VERIFY(visibleCount(w, "messageRow") > 0);
        QTRY_COMPARE(m_service.chatSocketCount(), 1);
        QObject *st = item(w, "ChatView")->property("chat").value<QObject *>();
        QVERIFY(st);
        QTRY_VERIFY(st->property("wsOpen").toBool());
        shoot(w, m_shots, QStringLiteral("8-conversation"));

        // A text, and the seeded person's answer pushed over the socket.
        m_service.setDemoLife(true, 10);
        type(w, "chatInput", QStringLiteral("周末去爬山吗"));
        item(w, "chatInput")->forceActiveFocus();
        QTest::keyClick(w, Qt::Key_Return);
        QTRY_VERIFY(showsMessage(w, QStringLiteral("周末去爬山吗")));
        const ServiceConversation &c = m_service.store().conversations[int(thread.id)];
        QTRY_VERIFY(c.messages.last().senderId == int(thread.user.id));
        QTRY_VERIFY(showsMessage(w, c.messages.last().body));
        m_service.setDemoLife(false);
        shoot(w, m_shots, QStringLiteral("9-reply"));

        // A picture: the picker's dialog belongs to the desktop; its answer goes where the dialog's would.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("lake.jpg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QImage lake(900, 600, QImage::Format_RGB32);
        lake.fill(QColor(0x4A7FA8));
        QVERIFY(lake.save(file.fileName(), "JPEG"));
        QVERIFY(QMetaObject::invokeMethod(st, "pickImage", Q_ARG(QList<QUrl>, {QUrl::fromLocalFile(file.fileName())})));
        QTRY_COMPARE(visibleCount(w, "messagePicture"), 1);
        QTRY_VERIFY(!st->property("uploading").toBool());
        QTRY_VERIFY(item(w, "messageList")->property("atYEnd").toBool());
        shoot(w, m_shots, QStringLiteral("10-picture"));
        for (int round = 0; round < 2; ++round) {
            click(w, items(w, "messagePicture").last());
            QTRY_VERIFY(showing(w, "imageViewerSheet"));
            if (round == 0) {
                shoot(w, m_shots, QStringLiteral("11-viewer"));
                click(w, item(w, "viewerClose"));
            } else {
                QTest::keyClick(w, Qt::Key_Escape);
            }
            QTRY_VERIFY(!showing(w, "imageViewerSheet"));
            QCOMPARE(st->property("viewer").toString(), QString());
        }

        // A gift from the sheet; the bar shows once the gifts have loaded.
        for (int round = 0; round < 2; ++round) {
            click(w, item(w, "chatGiftButton"));
            QTRY_VERIFY(showing(w, "chatGiftSheet"));
            QTRY_VERIFY(visibleCount(w, "chatGiftRow") > 0);
            if (round == 0) {
                QCOMPARE(item(w, "chatGiftTitle")->property("text").toString(), QStringLiteral("送个礼物 · 积分 800"));
                shoot(w, m_shots, QStringLiteral("12-gift-sheet"));
                const QString name = items(w, "chatGiftName").first()->property("text").toString();
                const int shown = st->property("messageCount").toInt();
                click(w, items(w, "chatGiftSend").first());
                QTRY_COMPARE(app.store()->toastText(), QStringLiteral("已送出 ") + name);
                QTRY_VERIFY(item(w, "chatGiftTitle")->property("text").toString() != QStringLiteral("送个礼物 · 积分 800"));
                QTRY_COMPARE(st->property("messageCount").toInt(), shown + 1);
                shoot(w, m_shots, QStringLiteral("13-gift-sent"));
                click(w, item(w, "chatGiftClose"));
            } else {
                QTest::keyClick(w, Qt::Key_Escape);
            }
            QTRY_VERIFY(!showing(w, "chatGiftSheet"));
        }
        QVERIFY(showing(w, "chatGiftBar"));
        QVERIFY(visibleCount(w, "chatGiftChip") > 0);
        shoot(w, m_shots, QStringLiteral("14-gift-bar"));

        // The header's profile and compatibility buttons.
        openTwice(w, "chatProfileButton", "userDetailView", "userDetailClose", QStringLiteral("15-profile"),
                  "userDetailLoading");
        openTwice(w, "chatCompatButton", "CompatReportPage", "subPageClose", QStringLiteral("16-compat-report"),
                  "reportLoading");

        // The settings sheet, then each row's sheet or alert.
        const qsizetype logged = m_service.requestLog().size();
        openTwice(w, "chatMoreButton", "chatMoreSheet", "chatMoreClose", QStringLiteral("17-settings"));
        const struct { const char *row; const char *shown; const char *close; const char *shot; } rows[] = {
            {"chatMoreRow_契合度报告", "CompatReportPage", "subPageClose", nullptr},
            {"chatMoreRow_举报该聊天", "reportReasonSheet", "subPageClose", "18-report-chat"},
            {"chatMoreRow_举报该用户", "reportReasonSheet", "subPageClose", nullptr},
            {"chatMoreRow_聊天装扮（气泡/字体/背景）", "SkinView", "subPageClose", "19-skins"},
            {"chatMoreRow_加入黑名单", "chatBlockAlert", "chatBlockAlertButton_取消", "20-block-alert"},
            {"chatMoreRow_删除会话", "chatDeleteAlert", "chatDeleteAlertButton_取消", "21-delete-alert"},
        };
        for (const auto &r : rows) {
            for (int round = 0; round < 2; ++round) {
                click(w, item(w, "chatMoreButton"));
                QTRY_VERIFY(showing(w, "chatMoreSheet"));
                click(w, item(w, r.row));
                QTRY_VERIFY(!showing(w, "chatMoreSheet"));
                const bool alert = QByteArray(r.shown).endsWith("Alert");
                if (alert)
                    QTRY_VERIFY(showing(w, "alertTitle"));
                else
                    QTRY_VERIFY(showing(w, r.shown));
                if (round == 0 && r.shot)
                    shoot(w, m_shots, QString::fromUtf8(r.shot));
                if (round == 0)
                    click(w, item(w, r.close));
                else
                    QTest::keyClick(w, Qt::Key_Escape);
                if (alert)
                    QTRY_VERIFY(!showing(w, "alertTitle"));
                else
                    QTRY_VERIFY(!showing(w, r.shown));
            }
        }
        QVERIFY(showing(w, "ChatView"));
        for (const LoggedRequest &r : m_service.requestLog().mid(logged))
            QVERIFY(r.method != "DELETE" && !r.path.endsWith(QStringLiteral("/block")));

        // "删除": the page closes and the row leaves the list.
        click(w, item(w, "chatMoreButton"));
        QTRY_VERIFY(showing(w, "chatMoreSheet"));
        click(w, item(w, "chatMoreRow_删除会话"));
        QTRY_VERIFY(showing(w, "alertTitle"));
        click(w, item(w, "chatDeleteAlertButton_删除"));
        QTRY_VERIFY(!showing(w, "ChatView"));
        QTRY_COMPARE(app.store()->toastText(), QStringLiteral("会话已删除"));
        QTRY_VERIFY(!rowFor(w, thread.id));
        QTRY_COMPARE(m_service.chatSocketCount(), 0);
        shoot(w, m_shots, QStringLiteral("22-after-delete"));

        // "拉黑" on another conversation: the page closes and the person's row goes.
        QTRY_VERIFY(visibleCount(w, "chatRow") > 0);
        const ChatThread other = app.store()->threads().first();
        click(w, rowFor(w, other.id));
        QTRY_VERIFY(showing(w, "chatHeaderButtons"));
        click(w, item(w, "chatMoreButton"));
        QTRY_VERIFY(showing(w, "chatMoreSheet"));
        click(w, item(w, "chatMoreRow_加入黑名单"));
        QTRY_VERIFY(showing(w, "alertTitle"));
        QCOMPARE(item(w, "alertTitle")->property("text").toString(), QStringLiteral("拉黑 ") + other.user.nickname);
        click(w, item(w, "chatBlockAlertButton_拉黑"));
        QTRY_VERIFY(!showing(w, "ChatView"));
        QTRY_COMPARE(app.store()->toastText(), QStringLiteral("已拉黑，对方无法再联系你"));
        QTRY_VERIFY(!rowFor(w, other.id));
        // The list drops the person's row only when it next lays out: the
        // focus goes to a control that stays, never to that row on its way
        // out; with no row left, to what the list shows instead.
        const auto onLivingControl = [w] {
            QQuickItem *f = w->activeFocusItem();
            if (!f || !f->isVisible() || !f->isEnabled())
                return false;
            if (visibleCount(w, "chatRow") == 0)
                return f->objectName() == QLatin1String("chatsEmpty");
            return f->activeFocusOnTab() || f->inherits("QQuickTextInput") || f->inherits("QQuickTextEdit");
        };
        QTRY_VERIFY2(onLivingControl(), "the focus is on no control after the block");
        shoot(w, m_shots, QStringLiteral("24-after-block"));
    }
};

QTEST_MAIN(TestE2EChat)
#include "tst_e2e_chat.moc"

/*
 * Exercises conversations through the service's HTTP API, with a WebSocket test at the end. The
 * signed-in demo client is the acting member, a second ServiceClient plays a stranger, and direct
 * calls on the service object do what the demo client can't, such as writing as the peer or
 * setting a balance. Most tests take their conversation from firstChat(), read a baseline, act,
 * and read the same endpoints again. They change the running service's data, so each relies on
 * init() for its starting state.
 */
#include "DemoServiceTest.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QWebSocket>
#include <QtTest>

class TestServiceChats : public DemoServiceTest
{
    Q_OBJECT
private:

    // Gives the id of the conversation at the head of the demo user's list, or 0 when the list is
    // empty. It is declared outside the private slots, since Qt Test would otherwise run it as a
    // test.
    int firstChat()
    {
        const auto threads = demo->get("/api/chats").json.value("threads").toArray();
        return threads.isEmpty() ? 0 : threads.first().toObject().value("id").toInt();
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so a row that
    // sends or deletes something doesn't start from the previous row's leavings.
    void init()
    {
        startClockedDemo();
    }

    // Each row is one request a non-member might make. The suffix is appended to /api/chats/<id>,
    // so "mark read" becomes POST /api/chats/<id>/read, and an empty suffix addresses the
    // conversation itself.
    void onlyMembersTouchAConversation_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("read messages") << QByteArray("GET") << "" << QByteArray();
        QTest::newRow("mark read") << QByteArray("POST") << "/read" << QByteArray("{}");
        QTest::newRow("write") << QByteArray("POST") << "/messages" << QByteArray(R"({"kind":"text","text":"hi"})");
        QTest::newRow("delete") << QByteArray("DELETE") << "" << QByteArray();
        QTest::newRow("gift") << QByteArray("POST") << "/gift" << QByteArray(R"({"gift":"rose"})");
        QTest::newRow("report") << QByteArray("POST") << "/report" << QByteArray(R"({"reason":"x"})");
    }
    void onlyMembersTouchAConversation()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QString, suffix);
        QFETCH(QByteArray, body);
        const int tid = firstChat();
        QVERIFY(tid > 0);
        // The messages are fetched before the unread total, and in the same order again at the
        // end, so an effect of the fetch itself would be in both readings.
        const int before = demo->get(QStringLiteral("/api/chats/%1").arg(tid)).json.value("messages").toArray().size();
        const int unreadBefore = demo->get("/api/unread").json.value("total").toInt();

        ServiceClient stranger(service->baseUrl());
        QVERIFY(stranger.signIn("13700137000"));
        // A conversation that exists but isn't the caller's gives 403, while an unknown id gives
        // 404. The second request needs 9999 to stay unused by the demo data.
        const auto refused = stranger.send(verb, QStringLiteral("/api/chats/%1%2").arg(tid).arg(suffix), body);
        QCOMPARE(refused.status, 403);
        QVERIFY(!refused.detail().isEmpty());
        QCOMPARE(stranger.send(verb, QStringLiteral("/api/chats/9999%1").arg(suffix), body).status, 404);

        // Nothing changed for the members.
        QCOMPARE(demo->get(QStringLiteral("/api/chats/%1").arg(tid)).json.value("messages").toArray().size(), before);
        QCOMPARE(demo->get("/api/unread").json.value("total").toInt(), unreadBefore);
        // This matters for the "delete" row: a refused delete must leave the conversation in the
        // member's list.
        QVERIFY(ids(demo->get("/api/chats").json.value("threads").toArray()).contains(tid));
    }

    void messagesTakeTheirSenderFromTheSession()
    {
        const int tid = firstChat();
        // The body claims a sender_id of 9999. The stored message must carry the demo user's id
        // instead, so the field in the request has no say.
        const auto sent = demo->post(QStringLiteral("/api/chats/%1/messages").arg(tid),
                                     {{"kind", "text"}, {"text", "你好"}, {"sender_id", 9999}});
        QCOMPARE(sent.status, 200);
        const QJsonArray messages = demo->get(QStringLiteral("/api/chats/%1").arg(tid)).json.value("messages").toArray();
        const QJsonObject last = messages.last().toObject();
        QCOMPARE(last.value("body").toString(), QStringLiteral("你好"));
        QCOMPARE(last.value("kind").toString(), QStringLiteral("text"));
        QCOMPARE(last.value("sender_id").toInt(), service->demoUserId());
        // An exact comparison, so the service's timestamp and nowText() have to agree on the time.
        QCOMPARE(last.value("created_at").toString(), nowText());

        // Text made of blanks alone counts as empty and is refused with 400.
        const auto empty = demo->post(QStringLiteral("/api/chats/%1/messages").arg(tid), {{"kind", "text"}, {"text", "  "}});
        QCOMPARE(empty.status, 400);
        QVERIFY(!empty.detail().isEmpty());
    }

    void unreadCountsFollowReadMarks()
    {
        const int tid = firstChat();
        // Marking the conversation read first takes its own unread messages out of base. The two
        // messages below must then give base + 2 overall and exactly 2 for this thread.
        demo->post(QStringLiteral("/api/chats/%1/read").arg(tid));
        const int base = demo->get("/api/unread").json.value("total").toInt();
        const int peer = demo->get(QStringLiteral("/api/chats/%1").arg(tid)).json.value("user").toObject().value("id").toInt();
        QVERIFY(service->sendMessageAs(peer, tid, "在吗") > 0);
        QVERIFY(service->sendMessageAs(peer, tid, "？") > 0);
        QCOMPARE(demo->get("/api/unread").json.value("total").toInt(), base + 2);
        const auto threads = demo->get("/api/chats").json.value("threads").toArray();
        QCOMPARE(threads.first().toObject().value("id").toInt(), tid);
        QCOMPARE(threads.first().toObject().value("unread").toInt(), 2);
        // The preview follows the newest message, so it shows the second text and not the first.
        QCOMPARE(threads.first().toObject().value("preview").toString(), QStringLiteral("？"));
        demo->post(QStringLiteral("/api/chats/%1/read").arg(tid));
        QCOMPARE(demo->get("/api/unread").json.value("total").toInt(), base);
    }

    void blockHidesPersonAndConversation()
    {
        const int tid = firstChat();
        // The peer's id has to be read before the block, because the conversation answers 404
        // afterwards.
        const int peer = demo->get(QStringLiteral("/api/chats/%1").arg(tid)).json.value("user").toObject().value("id").toInt();
        QCOMPARE(demo->post(QStringLiteral("/api/users/%1/block").arg(peer), {{"reason", "骚扰"}}).status, 200);
        QVERIFY(!ids(demo->get("/api/chats").json.value("threads").toArray()).contains(tid));
        QCOMPARE(demo->get(QStringLiteral("/api/chats/%1").arg(tid)).status, 404);
        // A blocked peer's message is still accepted and gets an id, but it must not bring the
        // conversation back into the blocker's list.
        QCOMPARE(service->sendMessageAs(peer, tid, "还在吗") > 0, true);
        QVERIFY(!ids(demo->get("/api/chats").json.value("threads").toArray()).contains(tid));
        const auto likes = demo->get("/api/likes").json;
        for (const char *list : {"incoming", "mutual", "outgoing"})
            QVERIFY(!ids(likes.value(list).toArray()).contains(peer));
        QCOMPARE(demo->get(QStringLiteral("/api/users/%1").arg(peer)).status, 404);

        // Lifting the block brings back the same conversation id, so blocking hides the thread and
        // doesn't delete it.
        QCOMPARE(demo->del(QStringLiteral("/api/blocks/%1").arg(peer)).status, 200);
        QVERIFY(ids(demo->get("/api/chats").json.value("threads").toArray()).contains(tid));
    }

    // Deleting doesn't end the conversation: the peer can still write to the same id, and that
    // message makes it reappear for the user who deleted it.
    void deletedConversationLeavesOnlyTheCallersList()
    {
        const int tid = firstChat();
        const int peer = demo->get(QStringLiteral("/api/chats/%1").arg(tid)).json.value("user").toObject().value("id").toInt();
        QCOMPARE(demo->del(QStringLiteral("/api/chats/%1").arg(tid)).status, 200);
        QVERIFY(!ids(demo->get("/api/chats").json.value("threads").toArray()).contains(tid));
        // A new message from the peer brings it back.
        service->sendMessageAs(peer, tid, "hello");
        QVERIFY(ids(demo->get("/api/chats").json.value("threads").toArray()).contains(tid));
    }

    // The rows fix the price of a rose at 10 points: 100 leaves 90, 10 leaves 0, and 9 is refused
    // and stays 9. An unknown gift costs nothing.
    void giftsDebitPoints_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("gift");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("pointsAfter");
        QTest::newRow("enough") << 100 << "rose" << 200 << 90;
        QTest::newRow("exactly enough") << 10 << "rose" << 200 << 0;
        QTest::newRow("too few points") << 9 << "rose" << 400 << 9;
        QTest::newRow("unknown gift") << 100 << "castle" << 400 << 100;
    }
    void giftsDebitPoints()
    {
        QFETCH(int, points);
        QFETCH(QString, gift);
        QFETCH(int, status);
        QFETCH(int, pointsAfter);
        const int tid = firstChat();
        service->setPoints(service->demoUserId(), points);
        const int before = demo->get(QStringLiteral("/api/chats/%1").arg(tid)).json.value("messages").toArray().size();
        const auto a = demo->post(QStringLiteral("/api/chats/%1/gift").arg(tid), {{"gift", gift}});
        QCOMPARE(a.status, status);
        if (status != 200)
            QVERIFY(!a.detail().isEmpty());
        QCOMPARE(demo->get("/api/me").json.value("user").toObject().value("points").toInt(), pointsAfter);
        const QJsonArray messages = demo->get(QStringLiteral("/api/chats/%1").arg(tid)).json.value("messages").toArray();
        // An accepted gift adds exactly one message to the conversation, and a refused one adds
        // none, so payment and message go together.
        QCOMPARE(messages.size(), before + (status == 200 ? 1 : 0));
        if (status == 200)
            QCOMPARE(messages.last().toObject().value("kind").toString(), QStringLiteral("gift"));
    }

    void chatSocketPushesToMembersOnly()
    {
        const int tid = firstChat();
        const int peer = demo->get(QStringLiteral("/api/chats/%1").arg(tid)).json.value("user").toObject().value("id").toInt();
        const QString ws = service->baseUrl().replace("http://", "ws://") + QStringLiteral("/ws/chat/%1").arg(tid);

        QWebSocket member;
        // Braces are needed here: with parentheses the line would declare a function taking a
        // QUrl.
        QNetworkRequest request{QUrl(ws)};
        request.setRawHeader("Cookie", demo->sessionCookie());
        // The spies are attached before open(), so no early signal is missed.
        QSignalSpy connected(&member, &QWebSocket::connected);
        QSignalSpy frames(&member, &QWebSocket::textMessageReceived);
        member.open(request);
        QVERIFY(connected.wait());

        ServiceClient strangerHttp(service->baseUrl());
        QVERIFY(strangerHttp.signIn("13300133000"));
        QWebSocket stranger;
        QNetworkRequest strangerRequest{QUrl(ws)};
        strangerRequest.setRawHeader("Cookie", strangerHttp.sessionCookie());
        QSignalSpy closed(&stranger, &QWebSocket::disconnected);
        stranger.open(strangerRequest);
        // The refusal arrives as a WebSocket close with its own code, not as a failed handshake:
        // 4403 for a signed-in stranger, 4401 below for a connection without a cookie.
        QVERIFY(closed.wait());
        QCOMPARE(int(stranger.closeCode()), 4403);

        QWebSocket anonymous;
        QSignalSpy anonymousClosed(&anonymous, &QWebSocket::disconnected);
        anonymous.open(QUrl(ws));
        QVERIFY(anonymousClosed.wait());
        QCOMPARE(int(anonymous.closeCode()), 4401);

        const int id = service->sendMessageAs(peer, tid, "推送");
        QVERIFY(frames.wait());
        const QJsonObject frame = QJsonDocument::fromJson(frames.first().first().toString().toUtf8()).object();
        QCOMPARE(frame.value("id").toInt(), id);
        QCOMPARE(frame.value("sender_id").toInt(), peer);
        QCOMPARE(frame.value("body").toString(), QStringLiteral("推送"));
        // One socket is left, the member's: the two refused connections are not counted.
        QCOMPARE(service->chatSocketCount(), 1);

        service->pushChatFrame(tid, "{\"id\":7}", true);
        // The spy can be created after the push because the client socket delivers the frame from
        // the event loop, which runs inside wait().
        QSignalSpy binary(&member, &QWebSocket::binaryMessageReceived);
        QVERIFY(binary.wait());
        QCOMPARE(binary.first().first().toByteArray(), QByteArray("{\"id\":7}"));

        QSignalSpy gone(&member, &QWebSocket::disconnected);
        service->closeChatSockets(4000);
        QVERIFY(gone.wait());
        QCOMPARE(int(member.closeCode()), 4000);
    }
};

QTEST_MAIN(TestServiceChats)
#include "tst_service_chats.moc"

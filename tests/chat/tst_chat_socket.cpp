#include "ChatFixture.h"

#include <ChatFrame.h>
#include <ChatSocket.h>

#include <QJsonDocument>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;
using State = ChatSocket::State;

// The conversation's socket against the stand-in: the handshake as the
// service receives it, the frame rule, and the reconnect schedule run on a
// manual clock (so 1 + 2 + 4 + 8 + 16 + 30 s pass in milliseconds).
class TestChatSocket : public QObject
{
    Q_OBJECT

    std::unique_ptr<ChatFixture> f;

    std::unique_ptr<ChatSocket> socketFor(int tid, SocketLog &log)
    {
        auto socket = std::make_unique<ChatSocket>(tid, f->api.get(), &f->clock);
        log.watch(socket.get());
        return socket;
    }

    // Opens a socket on the fixture's conversation and waits until it is open.
    std::unique_ptr<ChatSocket> openSocket(SocketLog &log)
    {
        auto socket = socketFor(f->tid, log);
        socket->start();
        [&] { QTRY_COMPARE(socket->state(), State::Open); }();
        [&] { QTRY_COMPARE(f->service.chatSocketCount(), 1); }();
        return socket;
    }

private slots:
    void initTestCase()
    {
        // A server-side close makes QHttpServer 6.4 log this; it says nothing about us.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!QIODevice::peek).*")));
    }
    void init() { f = std::make_unique<ChatFixture>(); }
    void cleanup() { f.reset(); }

    void urlRule_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("https, one slash") << "https://api.example.com/" << "wss://api.example.com/ws/chat/42";
        QTest::newRow("http, two slashes") << "http://127.0.0.1:8787//" << "ws://127.0.0.1:8787/ws/chat/42";
        QTest::newRow("no slash") << "https://api.example.com" << "wss://api.example.com/ws/chat/42";
        QTest::newRow("other scheme kept") << "wss://push.example.com" << "wss://push.example.com/ws/chat/42";
        QTest::newRow("not a url") << "api example" << "";
        QTest::newRow("empty") << "" << "";
    }
    void urlRule()
    {
        QFETCH(QString, base);
        QFETCH(QString, expected);
        const auto url = ChatSocket::urlFor(base, 42);
        QCOMPARE(url ? url->toString() : QString(), expected);
    }

    // A base URL that gives no socket address disables the socket at once,
    // without stopping it, and nothing retries.
    void noUrlDisables()
    {
        API::setHost(QStringLiteral("api example"));
        SocketLog log;
        auto socket = socketFor(f->tid, log);
        socket->start();
        QCOMPARE(log.states, QList<State>{State::Disabled});
        QVERIFY(!socket->stopped());
        f->clock.advance(120s);
        QCOMPARE(log.states, QList<State>{State::Disabled});
    }

    // The handshake as the service receives it: the conversation's path, the
    // client's User-Agent and the session cookie read at this attempt.
    void handshakeHeaders()
    {
        SocketLog log;
        auto socket = openSocket(log);
        const auto seen = f->requests("GET", QStringLiteral("/ws/chat/%1").arg(f->tid));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().header("User-Agent"), QByteArray("VornMac/1.0.0 (macOS)"));
        QCOMPARE(QString::fromUtf8(seen.first().header("Cookie")), f->api->cookieHeaderValue());
        QVERIFY(seen.first().header("Cookie").startsWith("vorn_session="));
        QCOMPARE(log.states, QList<State>({State::Connecting, State::Open}));
        QCOMPARE(log.reconnects, 0);
    }

    // Without a session there is no Cookie header at all; the service refuses
    // the session with 4401 and the socket gives up for good.
    void noCookieNoHeaderAndRefused()
    {
        API anonymous(QStringLiteral("vorn-test-anon-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        QCoro::waitFor(anonymous.restoreCookies());
        QVERIFY(anonymous.cookieHeaderValue().isEmpty());
        SocketLog log;
        ChatSocket socket(f->tid, &anonymous, &f->clock);
        log.watch(&socket);
        socket.start();
        QTRY_COMPARE(socket.state(), State::Disabled);
        const auto seen = f->requests("GET", QStringLiteral("/ws/chat/%1").arg(f->tid));
        QCOMPARE(seen.size(), 1);
        QVERIFY(!seen.first().hasHeader("Cookie"));
        QVERIFY(socket.stopped());
        f->clock.advance(120s);
        QTest::qWait(50);
        QCOMPARE(f->handshakes(), 1);
    }

    // The service ends the session on the socket: the app signs out as "退出"
    // does and shows the service's words; nothing reconnects.
    void sessionEndedOnTheSocketSignsOut()
    {
        QCOMPARE(f->store->boot(), AppState::Boot::Ready);
        SocketLog log;
        ChatSocket socket(f->tid, f->api.get(), &f->clock);
        log.watch(&socket);
        socket.start();
        QTRY_COMPARE(socket.state(), State::Open);
        f->service.closeChatSocketsOf(f->me, 4401);
        QTRY_COMPARE(f->store->boot(), AppState::Boot::LoggedOut);
        QCOMPARE(f->store->toastText(), QStringLiteral("请先登录"));
        QVERIFY(f->api->cookieHeaderValue().isEmpty());
        QCOMPARE(socket.state(), State::Disabled);
    }

    void frameRule_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty object") << QByteArray("{}") << false << false;
        QTest::newRow("array") << QByteArray("[]") << false << false;
        QTest::newRow("bare string") << QByteArray("\"x\"") << false << false;
        QTest::newRow("null id") << QByteArray("{\"id\":null}") << false << false;
        QTest::newRow("no id") << QByteArray("{\"a\":1}") << false << false;
        QTest::newRow("not json") << QByteArray("{id:7") << false << false;
        QTest::newRow("id 0") << QByteArray("{\"id\":0}") << false << true;
        QTest::newRow("text id 7") << QByteArray("{\"id\":7,\"body\":\"你好\"}") << false << true;
        QTest::newRow("binary id 7") << QByteArray("{\"id\":7,\"body\":\"你好\"}") << true << true;
        QTest::newRow("id as text") << QByteArray("{\"id\":\"7\"}") << false << true;
    }
    // Frames reach the owner only as JSON objects with a non-null "id",
    // text or binary alike, passed on unchanged.
    void frameRule()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, binary);
        QFETCH(bool, accepted);
        QCOMPARE(ChatFrame::accept(frame).has_value(), accepted);

        SocketLog log;
        auto socket = openSocket(log);
        f->service.pushChatFrame(f->tid, frame, binary);
        // A marker behind it: once it arrived, the frame under test has been handled.
        f->service.pushChatFrame(f->tid, "{\"id\":99999}");
        QTRY_VERIFY(!log.frames.isEmpty() && log.frames.last().value("id").toInt() == 99999);
        QCOMPARE(log.frames.size(), accepted ? 2 : 1);
        if (accepted)
            QCOMPARE(log.frames.first(), QJsonDocument::fromJson(frame).object());
        // Only the first open reports a state; every accepted frame after it is a "reconnect".
        QCOMPARE(log.states, QList<State>({State::Connecting, State::Open}));
        QCOMPARE(log.reconnects, log.frames.size());
    }

    // A service that cannot be reached: the first attempt, then reconnects after
    // 1, 2, 4, 8, 16 and 30 s, each reporting connecting; the sixth failure
    // disables the socket and no eighth attempt is made.
    void giveUpSchedule()
    {
        API::setHost(StoreFixture::deadHost());
        SocketLog log;
        auto socket = socketFor(f->tid, log);
        socket->start();
        QCOMPARE(log.count(State::Connecting), 1);
        const QList<int> delays{1, 2, 4, 8, 16, 30};
        for (int i = 0; i < delays.size(); ++i) {
            QTRY_COMPARE(socket->attempts(), i + 1);
            QVERIFY(!socket->hasConnection());
            f->clock.advance(std::chrono::seconds(delays[i]) - 1ms);
            QCOMPARE(log.count(State::Connecting), i + 1);
            f->clock.advance(1ms);
            QCOMPARE(log.count(State::Connecting), i + 2);
        }
        QTRY_COMPARE(socket->state(), State::Disabled);
        QVERIFY(socket->stopped());
        QCOMPARE(log.states.last(), State::Disabled);
        f->clock.advance(10min);
        QCOMPARE(log.count(State::Connecting), 7);
        QCOMPARE(log.count(State::Open), 0);
    }

    // 4401 or 4403 from the service: disabled at once, no further handshake.
    void refusedSessionGivesUp_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("4401") << 4401;
        QTest::newRow("4403") << 4403;
    }
    void refusedSessionGivesUp()
    {
        QFETCH(int, code);
        SocketLog log;
        auto socket = openSocket(log);
        f->service.closeChatSocketsOf(f->me, quint16(code));
        QTRY_COMPARE(socket->state(), State::Disabled);
        QVERIFY(socket->stopped());
        f->clock.advance(10min);
        QTest::qWait(50);
        QCOMPARE(f->handshakes(), 1);
        QCOMPARE(log.states, QList<State>({State::Connecting, State::Open, State::Disabled}));
    }

    // Another close from the service counts two attempts: one reconnect,
    // after the second delay (2 s), the state kept meanwhile.
    void cleanCloseCountsTwice_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("1000") << 1000;
        QTest::newRow("1001") << 1001;
    }
    void cleanCloseCountsTwice()
    {
        QFETCH(int, code);
        SocketLog log;
        auto socket = openSocket(log);
        f->service.closeChatSocketsOf(f->me, quint16(code));
        QTRY_COMPARE(socket->attempts(), 2);
        QVERIFY(!socket->hasConnection());
        QCOMPARE(socket->state(), State::Open);
        f->clock.advance(1999ms);
        QCOMPARE(log.count(State::Connecting), 1);
        f->clock.advance(1ms);
        QCOMPARE(log.count(State::Connecting), 2);
        // The new open resets the count and fires the re-open callback.
        QTRY_COMPARE(socket->state(), State::Open);
        QCOMPARE(socket->attempts(), 0);
        QCOMPARE(log.reconnects, 1);
        QCOMPARE(f->handshakes(), 2);
    }

    // A connection lost without a close frame is one attempt: back after 1 s.
    void dropReconnectsAfterOneSecond()
    {
        SocketLog log;
        auto socket = openSocket(log);
        QVERIFY(f->service.dropChatSocket(f->me));
        QTRY_COMPARE(socket->attempts(), 1);
        f->clock.advance(999ms);
        QCOMPARE(log.count(State::Connecting), 1);
        f->clock.advance(1ms);
        QCOMPARE(log.count(State::Connecting), 2);
        QTRY_COMPARE(socket->state(), State::Open);
        QCOMPARE(socket->attempts(), 0);
    }

    // A handshake answered with an HTTP status is a failed attempt like a drop;
    // an open after it resets the count.
    void refusedHandshakeRetries()
    {
        f->service.refuseNextChatHandshake(503, 2);
        SocketLog log;
        auto socket = socketFor(f->tid, log);
        socket->start();
        QTRY_COMPARE(socket->attempts(), 1);
        f->clock.advance(1s);
        QTRY_COMPARE(socket->attempts(), 2);
        f->clock.advance(2s);
        QTRY_COMPARE(socket->state(), State::Open);
        QCOMPARE(socket->attempts(), 0);
        QCOMPARE(f->handshakes(), 3);
        QCOMPARE(log.count(State::Connecting), 3);
    }

    // A peer that stops answering pings: the ping 25 s after the open goes
    // out, the next one finds it unanswered, the connection is dropped and
    // made again a second later.
    void deadPeerDetectedAtNextPing()
    {
        SocketLog log;
        auto socket = openSocket(log);
        f->service.setAnswerChatPings(false);
        f->clock.advance(25s);
        QTest::qWait(100);
        QVERIFY(socket->hasConnection());
        QCOMPARE(socket->attempts(), 0);
        f->clock.advance(25s);
        QCOMPARE(socket->attempts(), 1);
        QVERIFY(!socket->hasConnection());
        f->service.setAnswerChatPings(true);
        f->clock.advance(1s);
        QTRY_COMPARE(f->handshakes(), 2);
        QTRY_COMPARE(socket->attempts(), 0);
    }

    // A live peer answers every ping: the socket stays on its connection.
    void answeredPingsKeepTheConnection()
    {
        SocketLog log;
        auto socket = openSocket(log);
        for (int i = 0; i < 4; ++i) {
            f->clock.advance(25s);
            QTest::qWait(100);
        }
        QVERIFY(socket->hasConnection());
        QCOMPARE(socket->attempts(), 0);
        QCOMPARE(f->handshakes(), 1);
    }

    // A handshake that never completes is given up after 60 s.
    void handshakeDeadline()
    {
        SilentServer silent;
        API::setHost(silent.baseUrl());
        SocketLog log;
        auto socket = socketFor(f->tid, log);
        socket->start();
        QTRY_COMPARE(silent.held.size(), 1);
        f->clock.advance(59s);
        QVERIFY(socket->hasConnection());
        QCOMPARE(socket->attempts(), 0);
        f->clock.advance(1s);
        QVERIFY(!socket->hasConnection());
        QCOMPARE(socket->attempts(), 1);
    }

    // stop() closes with 1000 and reports closed; nothing is delivered after
    // it, and start() afterwards does nothing.
    void stopClosesNormallyAndSilencesTheSocket()
    {
        SocketLog log;
        auto socket = openSocket(log);
        f->service.pushChatFrame(f->tid, "{\"id\":5}");
        socket->stop();
        QCOMPARE(log.states.last(), State::Closed);
        QTRY_COMPARE(f->service.chatSocketCount(), 0);
        QCOMPARE(f->service.chatCloseCodes(), QList<int>{1000});
        QTest::qWait(50);
        QVERIFY(log.frames.isEmpty());
        socket->start();
        f->clock.advance(10min);
        QTest::qWait(50);
        QCOMPARE(f->handshakes(), 1);
        QCOMPARE(log.count(State::Connecting), 1);
    }

    // A socket that never connected still reports closed on stop(), every time.
    void stopBeforeStart()
    {
        SocketLog log;
        auto socket = socketFor(f->tid, log);
        socket->stop();
        socket->stop();
        QCOMPARE(log.states, QList<State>({State::Closed, State::Closed}));
        socket->start();
        QCOMPARE(f->handshakes(), 0);
        QVERIFY(!socket->trySend(QJsonObject{{"id", 1}}));
    }

    // A pending reconnect dies with stop().
    void stopCancelsThePendingReconnect()
    {
        SocketLog log;
        auto socket = openSocket(log);
        QVERIFY(f->service.dropChatSocket(f->me));
        QTRY_COMPARE(socket->attempts(), 1);
        socket->stop();
        f->clock.advance(10min);
        QTest::qWait(50);
        QCOMPARE(f->handshakes(), 1);
        QCOMPARE(log.states.last(), State::Closed);
    }
};

QTEST_MAIN(TestChatSocket)
#include "tst_chat_socket.moc"

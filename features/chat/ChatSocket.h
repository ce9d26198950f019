#pragma once

#include "Clock.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <optional>

class API;
class QWebSocket;

// The receive-only WebSocket of one open conversation ("/ws/chat/<tid>").
// The service pushes each new message as one JSON object; the client sends
// nothing but protocol pings. It reconnects by itself (1, 2, 4, 8, 16, 30 s,
// at most 6 reconnects without an open in between, then `Disabled`), gives up
// at once when the service refuses the session (close 4401 or 4403), and is
// silent about every failure: the conversation's polling covers for it.
//
// Everything runs on the GUI thread. Each connection has its own generation:
// events of an older connection, and anything after stop(), are dropped, so
// nothing reaches an owner that has moved on. Waits (ping, back-off, the 60 s
// handshake deadline) go through the injected Clock.
//
// Signals, all emitted synchronously on the GUI thread:
//   stateReported(state)  every assignment of the state, also an unchanged one
//                         (a due reconnect reports Connecting again);
//   messageReceived(obj)  every accepted frame;
//   reconnected()         every open or accepted frame after the first open.
class ChatSocket : public QObject
{
    Q_OBJECT
public:
    enum class State { Connecting, Open, Closed, Disabled };
    Q_ENUM(State)

    static constexpr std::chrono::seconds kPingInterval{25};
    static constexpr std::chrono::seconds kMaxBackoff{30};
    static constexpr int kMaxAttempts = 6;
    static constexpr bool kInboundSupported = false;
    // Qt's socket has no handshake time-out of its own.
    static constexpr std::chrono::seconds kHandshakeDeadline{60};

    // `api` gives the session cookie at every attempt; `clock` is where the
    // socket waits (not owned, must outlive the socket).
    ChatSocket(qint64 tid, API *api, Clock *clock = Clock::system(), QObject *parent = nullptr);
    // Closes a live connection (1000) without reporting anything.
    ~ChatSocket() override;

    // Connects unless stopped or a connection exists.
    void start();
    // Ends the socket for good: pending reconnect and ping cancelled, the
    // connection closed with 1000, then Closed reported. May be called again.
    void stop();
    // The socket takes no frames from the client.
    bool trySend(const QJsonObject &) const { return kInboundSupported; }

    // The address for a conversation on API::host(); none when it does not parse.
    static std::optional<QUrl> url(qint64 tid);
    // The same rule on any base URL: "https://" -> "wss://", "http://" -> "ws://",
    // trailing "/" removed, then "/ws/chat/<tid>".
    static std::optional<QUrl> urlFor(QString base, qint64 tid);
    static QString stateName(State state);

    qint64 tid() const { return m_tid; }
    State state() const { return m_state; }
    int attempts() const { return m_attempts; }
    bool stopped() const { return m_stopped; }
    bool everOpened() const { return m_everOpened; }
    bool hasConnection() const { return m_task != nullptr; }

Q_SIGNALS:
    void stateReported(ChatSocket::State state);
    void messageReceived(const QJsonObject &object);
    void reconnected();

private:
    void connectNow();
    void handleFrame(quint64 connection, const QByteArray &bytes);
    void markOpened();
    void startPing();
    void pingTick(quint64 pingRun);
    void onPong(quint64 connection);
    // The connection ended: a close frame from the service (closeCode set) or a drop.
    void connectionEnded(quint64 connection, std::optional<quint16> closeCode);
    void handleClose(quint16 code);
    void handleDrop();
    void scheduleReconnect();
    // Lets the current connection go without reporting anything.
    void release(bool closeNormally);
    void setState(State state);

    const qint64 m_tid;
    QPointer<API> m_api;
    Clock *m_clock;
    State m_state = State::Closed;
    QWebSocket *m_task = nullptr;
    quint64 m_connection = 0;     // generation of m_task
    bool m_handshakeDone = false;
    bool m_pingOutstanding = false;
    quint64 m_pingRun = 0;        // bumped to cancel the ping timer
    bool m_pingActive = false;
    quint64 m_retryRun = 0;       // bumped to cancel the pending reconnect
    int m_attempts = 0;
    bool m_everOpened = false;
    bool m_stopped = false;
};

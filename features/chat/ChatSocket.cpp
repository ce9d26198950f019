#include "ChatSocket.h"

#include "API.h"
#include "ChatFrame.h"

#include <QNetworkRequest>
#include <QWebSocket>

#include <algorithm>

using namespace std::chrono;
using namespace Qt::StringLiterals;

namespace {
constexpr quint16 kNoSession = 4401;
constexpr quint16 kNotMember = 4403;
}

ChatSocket::ChatSocket(qint64 tid, API *api, Clock *clock, QObject *parent)
    : QObject(parent), m_tid(tid), m_api(api), m_clock(clock ? clock : Clock::system())
{
}

ChatSocket::~ChatSocket()
{
    release(true);
}

std::optional<QUrl> ChatSocket::url(qint64 tid)
{
    return urlFor(API::host(), tid);
}

std::optional<QUrl> ChatSocket::urlFor(QString base, qint64 tid)
{
    if (base.startsWith("https://"_L1))
        base.replace(0, 8, u"wss://"_s);
    else if (base.startsWith("http://"_L1))
        base.replace(0, 7, u"ws://"_s);
    while (base.endsWith(u'/'))
        base.chop(1);
    const QUrl url(base + u"/ws/chat/"_s + QString::number(tid), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString ChatSocket::stateName(State state)
{
    switch (state) {
    case State::Connecting: return u"connecting"_s;
    case State::Open: return u"open"_s;
    case State::Closed: return u"closed"_s;
    case State::Disabled: return u"disabled"_s;
    }
    return {};
}

void ChatSocket::start()
{
    if (m_stopped || m_task)
        return;
    connectNow();
}

void ChatSocket::stop()
{
    m_stopped = true;
    ++m_retryRun;
    ++m_pingRun;
    m_pingActive = false;
    release(true);
    setState(State::Closed);
}

void ChatSocket::connectNow()
{
    if (m_stopped || m_task)
        return;
    const std::optional<QUrl> address = url(m_tid);
    if (!address) {
        // Not stopped, but nothing retries either.
        setState(State::Disabled);
        return;
    }
    setState(State::Connecting);
    // A slot of the owner may have stopped us while it heard "connecting".
    if (m_stopped)
        return;

    QNetworkRequest request(*address);
    request.setRawHeader("User-Agent", API::userAgent());
    // Read afresh for every attempt: the session may have changed since the last.
    const QString cookie = m_api ? m_api->cookieHeaderValue() : QString();
    if (!cookie.isEmpty())
        request.setRawHeader("Cookie", cookie.toUtf8());

    const quint64 connection = ++m_connection;
    m_handshakeDone = false;
    m_pingOutstanding = false;
    m_task = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_task->setMaxAllowedIncomingMessageSize(ChatFrame::kMaxBytes);
    m_task->setMaxAllowedIncomingFrameSize(ChatFrame::kMaxBytes);
    connect(m_task, &QWebSocket::connected, this, [this, connection] {
        if (connection != m_connection || !m_task)
            return;
        m_handshakeDone = true;
        markOpened();
    });
    connect(m_task, &QWebSocket::textMessageReceived, this, [this, connection](const QString &text) {
        handleFrame(connection, text.toUtf8());
    });
    connect(m_task, &QWebSocket::binaryMessageReceived, this, [this, connection](const QByteArray &bytes) {
        handleFrame(connection, bytes);
    });
    connect(m_task, &QWebSocket::pong, this, [this, connection] { onPong(connection); });
    // An error always means the connection is lost without a close frame: a
    // refused or failed handshake, a reset, the peer gone.
    connect(m_task, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this, connection](QAbstractSocket::SocketError) { connectionEnded(connection, std::nullopt); });
    // After the handshake, an end without an error before it is the service's
    // close frame; before it, the connection just failed (a refused connection
    // reports its end before its error).
    // The session this attempt carries: a refusal of it ends that session
    // only, never one signed in since.
    const quint64 session = m_api ? m_api->sessionGeneration() : 0;
    connect(m_task, &QWebSocket::disconnected, this, [this, connection, session] {
        if (connection != m_connection || !m_task)
            return;
        if (!m_handshakeDone) {
            connectionEnded(connection, std::nullopt);
            return;
        }
        const quint16 code = quint16(m_task->closeCode());
        const QString reason = m_task->closeReason();
        QPointer<API> api = m_api;
        connectionEnded(connection, code);
        // Last: the app signs out, which may end this socket's owner.
        if (code == kNoSession && api)
            api->reportSessionRefused(reason.isEmpty() ? u"请求失败(4401)"_s : reason, session);
    });
    m_clock->callAfter(kHandshakeDeadline, this, [this, connection] {
        if (connection == m_connection && m_task && !m_handshakeDone)
            connectionEnded(connection, std::nullopt);
    });
    m_task->open(request);
}

void ChatSocket::handleFrame(quint64 connection, const QByteArray &bytes)
{
    if (connection != m_connection || !m_task || m_stopped)
        return;
    const std::optional<QJsonObject> object = ChatFrame::accept(bytes);
    if (!object)
        return;
    markOpened();
    // markOpened() may have run a slot that stopped the socket.
    if (m_stopped || connection != m_connection)
        return;
    Q_EMIT messageReceived(*object);
}

void ChatSocket::markOpened()
{
    if (m_stopped)
        return;
    m_attempts = 0;
    if (m_state != State::Open)
        setState(State::Open);
    if (m_stopped)
        return;
    if (m_everOpened)
        Q_EMIT reconnected();
    else
        m_everOpened = true;
    if (m_stopped)
        return;
    startPing();
}

void ChatSocket::startPing()
{
    const quint64 run = ++m_pingRun;
    m_pingActive = true;
    m_clock->callAfter(kPingInterval, this, [this, run] { pingTick(run); });
}

void ChatSocket::pingTick(quint64 run)
{
    if (run != m_pingRun || !m_pingActive)
        return;
    // The timer repeats until it is replaced or cancelled.
    m_clock->callAfter(kPingInterval, this, [this, run] { pingTick(run); });
    if (!m_task)
        return;
    if (m_pingOutstanding) {
        // The last ping went unanswered for a whole period: the peer is gone.
        connectionEnded(m_connection, std::nullopt);
        return;
    }
    m_pingOutstanding = true;
    m_task->ping();
}

void ChatSocket::onPong(quint64 connection)
{
    if (connection == m_connection)
        m_pingOutstanding = false;
}

void ChatSocket::connectionEnded(quint64 connection, std::optional<quint16> closeCode)
{
    if (connection != m_connection || !m_task)
        return;
    if (closeCode) {
        handleClose(*closeCode);
        // The service's close also ends the pending receive, which counts as a
        // drop of its own: one close, two attempts, the later delay.
        handleDrop();
    } else {
        handleDrop();
    }
}

void ChatSocket::handleClose(quint16 code)
{
    ++m_pingRun;
    m_pingActive = false;
    release(false);
    if (code == kNoSession || code == kNotMember) {
        m_stopped = true;
        ++m_retryRun;
        setState(State::Disabled);
        return;
    }
    if (!m_stopped)
        scheduleReconnect();
}

void ChatSocket::handleDrop()
{
    if (m_stopped)
        return;
    ++m_pingRun;
    m_pingActive = false;
    release(false);
    scheduleReconnect();
}

void ChatSocket::scheduleReconnect()
{
    if (m_stopped)
        return;
    if (m_attempts >= kMaxAttempts) {
        m_stopped = true;
        ++m_retryRun;
        setState(State::Disabled);
        return;
    }
    const seconds delay = std::min(seconds(1LL << m_attempts), kMaxBackoff);
    ++m_attempts;
    const quint64 run = ++m_retryRun;
    m_clock->callAfter(delay, this, [this, run] {
        if (run == m_retryRun && !m_stopped)
            connectNow();
    });
}

void ChatSocket::release(bool closeNormally)
{
    if (!m_task)
        return;
    QWebSocket *task = m_task;
    m_task = nullptr;
    ++m_connection;
    task->disconnect(this);
    if (closeNormally && task->state() == QAbstractSocket::ConnectedState) {
        // Let the close frame leave before the socket goes away.
        connect(task, &QWebSocket::disconnected, task, &QObject::deleteLater);
        task->close(QWebSocketProtocol::CloseCodeNormal);
        if (task->state() == QAbstractSocket::UnconnectedState)
            task->deleteLater();
    } else {
        task->abort();
        task->deleteLater();
    }
}

void ChatSocket::setState(State state)
{
    m_state = state;
    Q_EMIT stateReported(state);
}

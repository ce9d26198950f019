/*
 * Upgraded connections are taken from the HTTP server, checked against the store, and kept in
 * m_listeners, the list that every send and close walks. A socket enters that list only after its
 * session and its conversation have passed; a refused one is closed without being listed. push
 * repeats both checks for each delivery, because the store can change while a socket stays open.
 * Entries leave through the disconnected handler, so the methods that close sockets never edit the
 * list themselves.
 */
#include "ChatSockets.h"

#include "RequestParts.h"

#include "ServiceStore.h"

#include <QAbstractHttpServer>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QWebSocket>

namespace {
// Codes 4000 to 4999 are left to applications by the WebSocket protocol, so these have no named
// CloseCode and are cast where used.
constexpr quint16 kNoSession = 4401;
constexpr quint16 kNotMember = 4403;

// The words the service closes with, as a client may show them.
QString closeReason(quint16 code)
{
    if (code == kNoSession)
        return QStringLiteral("请先登录");
    if (code == kNotMember)
        return QStringLiteral("无权访问该会话");
    return QStringLiteral("closed by the service");
}
}

ChatSockets::ChatSockets(QAbstractHttpServer *server, ServiceStore *store, QObject *parent)
    : QObject(parent), m_server(server), m_store(store)
{
    connect(m_server, &QAbstractHttpServer::newWebSocketConnection, this, &ChatSockets::accept);
}

void ChatSockets::accept()
{
    // One signal may find several connections waiting, so the queue is drained.
    while (m_server->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = m_server->nextPendingWebSocketConnection();
        if (socket)
            admit(socket.release());
    }
}

void ChatSockets::admit(QWebSocket *socket)
{
    // The caller has released its unique_ptr; from here the parent owns the socket until
    // deleteLater runs.
    socket->setParent(this);
    // Chat frames are short texts; anything far larger is refused (close 1009).
    socket->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
    // A message may be split over several frames, so both the whole and each part are capped, at
    // 64 * 1024 = 65536 bytes.
    socket->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
    // Connected before the checks below, so a refused socket also has its close code recorded and
    // is deleted.
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        m_closeCodes.append(int(socket->closeCode()));
        // Walking backwards keeps the indexes still to visit valid after removeAt.
        for (int i = m_listeners.size() - 1; i >= 0; --i) {
            if (m_listeners[i].socket == socket)
                m_listeners.removeAt(i);
        }
        // Deletion waits for the event loop because the socket is still emitting this signal.
        socket->deleteLater();
    });

    // The server cannot refuse an upgrade before accepting it: accept, then check.
    const QNetworkRequest request = socket->request();
    const QByteArray token = RequestParts::sessionToken(request.rawHeader("Cookie"));
    // 0 stands for nobody: a missing cookie and an unknown token both end up there.
    const qint64 userId = token.isEmpty() ? 0 : m_store->sessions.value(token);
    if (userId == 0 || !m_store->user(userId)) {
        socket->close(QWebSocketProtocol::CloseCode(kNoSession), QStringLiteral("请先登录"));
        return;
    }
    const qint64 conversationId = RequestParts::chatConversation(request.url().path());
    const auto it = m_store->conversations.constFind(conversationId);
    // An unknown conversation and one hidden from this user get the same answer.
    if (it == m_store->conversations.constEnd() || !m_store->visibleTo(*it, userId)) {
        socket->close(QWebSocketProtocol::CloseCode(kNotMember), QStringLiteral("无权访问该会话"));
        return;
    }
    // The token is kept so that push can look the session up again later.
    m_listeners.append({socket, conversationId, userId, token});
    if (!m_answerPings)
        mute(socket);
}

bool ChatSockets::sessionLive(const QByteArray &token, qint64 userId) const
{
    return !token.isEmpty() && m_store->sessions.value(token) == userId && m_store->user(userId);
}

void ChatSockets::push(qint64 conversationId, const QJsonObject &message)
{
    const QString text = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
    // Closing a socket can lead to the disconnected handler, which removes from m_listeners, so
    // the loop runs over a copy.
    const QList<Listener> listeners = m_listeners;
    for (const Listener &l : listeners) {
        if (l.conversationId != conversationId)
            continue;
        // Signed out or deleted since the socket opened: nothing more for it.
        if (!sessionLive(l.token, l.userId)) {
            l.socket->close(QWebSocketProtocol::CloseCode(kNoSession), QStringLiteral("请先登录"));
            continue;
        }
        // Looked up afresh for each listener. If the conversation is gone or no longer visible,
        // the message is skipped but the socket stays open, unlike after a lost session.
        const auto it = m_store->conversations.constFind(conversationId);
        if (it != m_store->conversations.constEnd() && m_store->visibleTo(*it, l.userId))
            l.socket->sendTextMessage(text);
    }
}

int ChatSockets::openCount() const
{
    return int(m_listeners.size());
}

QList<qint64> ChatSockets::openUsers() const
{
    // A user with two open sockets appears twice.
    QList<qint64> users;
    for (const Listener &l : m_listeners)
        users.append(l.userId);
    return users;
}

void ChatSockets::pushRaw(qint64 conversationId, const QByteArray &frame, bool binary)
{
    // Matches on the conversation id alone, without push's session and visibility checks, and the
    // frame need not be JSON.
    for (const Listener &l : std::as_const(m_listeners)) {
        if (l.conversationId != conversationId)
            continue;
        if (binary)
            l.socket->sendBinaryMessage(frame);
        else
            l.socket->sendTextMessage(QString::fromUtf8(frame));
    }
}

void ChatSockets::closeAll(quint16 code)
{
    const QList<Listener> listeners = m_listeners;
    for (const Listener &l : listeners)
        l.socket->close(QWebSocketProtocol::CloseCode(code), closeReason(code));
}

void ChatSockets::closeUser(qint64 userId, quint16 code)
{
    const QList<Listener> listeners = m_listeners;
    for (const Listener &l : listeners) {
        if (l.userId == userId)
            l.socket->close(QWebSocketProtocol::CloseCode(code), closeReason(code));
    }
}

bool ChatSockets::dropOne(qint64 userId)
{
    for (qsizetype i = m_listeners.size() - 1; i >= 0; --i) {
        // The list is in opening order, so the first match from the end is the newest. Returning
        // right after abort matters, since the entry may already have been removed.
        if (userId == 0 || m_listeners[i].userId == userId) {
            // No close frame: the connection just ends, as when a network goes away.
            m_listeners[i].socket->abort();
            return true;
        }
    }
    return false;
}

void ChatSockets::setAnswerPings(bool answer)
{
    m_answerPings = answer;
    // Sockets already open are muted here; admit mutes those that arrive while the flag is false.
    if (!answer) {
        for (const Listener &l : std::as_const(m_listeners))
            mute(l.socket);
    }
}

void ChatSockets::mute(QWebSocket *socket)
{
    // The socket answers pings by itself as it reads; a socket that reads
    // nothing more answers none, like a peer that hangs.
    // The connection under it stays a child of the HTTP server; find it by its ports.
    const auto sockets = m_server->findChildren<QTcpSocket *>();
    for (QTcpSocket *tcp : sockets) {
        // Null receiver and slot remove every readyRead connection of that TCP socket, so incoming
        // chat frames go unread as well as pings.
        if (tcp->peerPort() == socket->peerPort() && tcp->localPort() == socket->localPort())
            QObject::disconnect(tcp, &QIODevice::readyRead, nullptr, nullptr);
    }
}

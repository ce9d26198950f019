#include "ChatSockets.h"

#include "ServiceStore.h"

#include <QAbstractHttpServer>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QWebSocket>

namespace {
constexpr quint16 kNoSession = 4401;
constexpr quint16 kNotMember = 4403;
}

ChatSockets::ChatSockets(QAbstractHttpServer *server, ServiceStore *store, QObject *parent)
    : QObject(parent), m_server(server), m_store(store)
{
    connect(m_server, &QAbstractHttpServer::newWebSocketConnection, this, &ChatSockets::accept);
}

void ChatSockets::accept()
{
    while (m_server->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = m_server->nextPendingWebSocketConnection();
        if (socket)
            admit(socket.release());
    }
}

void ChatSockets::admit(QWebSocket *socket)
{
    socket->setParent(this);
    // Chat frames are short texts; anything far larger is refused (close 1009).
    socket->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
    socket->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        for (int i = m_listeners.size() - 1; i >= 0; --i) {
            if (m_listeners[i].socket == socket)
                m_listeners.removeAt(i);
        }
        socket->deleteLater();
    });

    // The server cannot refuse an upgrade before accepting it: accept, then check.
    const QNetworkRequest request = socket->request();
    static const QRegularExpression pathRx(QStringLiteral("^/ws/chat/(\\d{1,9})$"));
    const auto m = pathRx.match(request.url().path());
    int userId = 0;
    for (const QByteArray &piece : request.rawHeader("Cookie").split(';')) {
        const QByteArray item = piece.trimmed();
        if (item.startsWith("vorn_session="))
            userId = m_store->sessions.value(item.mid(13));
    }
    if (userId == 0 || !m_store->user(userId)) {
        socket->close(QWebSocketProtocol::CloseCode(kNoSession), QStringLiteral("请先登录"));
        return;
    }
    const int conversationId = m.hasMatch() ? m.captured(1).toInt() : 0;
    const auto it = m_store->conversations.constFind(conversationId);
    if (it == m_store->conversations.constEnd() || !m_store->visibleTo(*it, userId)) {
        socket->close(QWebSocketProtocol::CloseCode(kNotMember), QStringLiteral("无权访问该会话"));
        return;
    }
    m_listeners.append({socket, conversationId, userId});
}

void ChatSockets::push(int conversationId, const QJsonObject &message)
{
    const QString text = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
    for (const Listener &l : std::as_const(m_listeners)) {
        if (l.conversationId != conversationId)
            continue;
        const auto it = m_store->conversations.constFind(conversationId);
        if (it != m_store->conversations.constEnd() && m_store->visibleTo(*it, l.userId))
            l.socket->sendTextMessage(text);
    }
}

int ChatSockets::openCount() const
{
    return int(m_listeners.size());
}

void ChatSockets::pushRaw(int conversationId, const QByteArray &frame, bool binary)
{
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
        l.socket->close(QWebSocketProtocol::CloseCode(code), QStringLiteral("closed by the service"));
}

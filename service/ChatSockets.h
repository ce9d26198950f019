#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>

class QAbstractHttpServer;
class QWebSocket;
class ServiceStore;

// Live pushes of new messages to "/ws/chat/<id>" for the members of that conversation.
class ChatSockets : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxIncomingBytes = 64 * 1024;
    ChatSockets(QAbstractHttpServer *server, ServiceStore *store, QObject *parent = nullptr);

    void push(int conversationId, const QJsonObject &message);
    int openCount() const;
    // Test hooks: raw frames, and a server-side close of every open socket.
    void pushRaw(int conversationId, const QByteArray &frame, bool binary);
    void closeAll(quint16 code);

private:
    void accept();
    void admit(QWebSocket *socket);

    QAbstractHttpServer *m_server;
    ServiceStore *m_store;
    struct Listener
    {
        QWebSocket *socket;
        int conversationId;
        int userId;
    };
    QList<Listener> m_listeners;
};

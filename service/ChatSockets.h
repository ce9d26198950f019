#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractHttpServer;
class QTcpSocket;
class QWebSocket;
class ServiceStore;

// Live pushes of new messages to "/ws/chat/<id>" for the members of that conversation.
// A socket is only as good as the session it was opened with: once that session
// is signed out (or its user deleted) it receives nothing more.
class ChatSockets : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxIncomingBytes = 64 * 1024;
    ChatSockets(QAbstractHttpServer *server, ServiceStore *store, QObject *parent = nullptr);

    void push(qint64 conversationId, const QJsonObject &message);
    int openCount() const;
    // The user ids of the open sockets, in the order they opened.
    QList<qint64> openUsers() const;

    // Test hooks: raw frames; a server-side close of every open socket, or of one
    // user's; one socket dropped without a close frame (the newest of the user,
    // any user for 0); pings left unanswered from now on (false) or answered again.
    void pushRaw(qint64 conversationId, const QByteArray &frame, bool binary);
    void closeAll(quint16 code);
    void closeUser(qint64 userId, quint16 code);
    bool dropOne(qint64 userId);
    void setAnswerPings(bool answer);
    // The close codes clients sent, in the order their sockets closed.
    QList<int> closeCodes() const { return m_closeCodes; }

private:
    void accept();
    void admit(QWebSocket *socket);
    bool sessionLive(const QByteArray &token, qint64 userId) const;
    void mute(QWebSocket *socket);

    QAbstractHttpServer *m_server;
    ServiceStore *m_store;
    struct Listener
    {
        QWebSocket *socket;
        qint64 conversationId;
        qint64 userId;
        QByteArray token;
    };
    QList<Listener> m_listeners;
    bool m_answerPings = true;
    QList<int> m_closeCodes;
};

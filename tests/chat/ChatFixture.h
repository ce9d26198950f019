#pragma once

#include "StoreFixture.h"

#include <ChatSocket.h>

#include <QList>
#include <QTcpServer>

// What a socket told its owner, in order.
struct SocketLog
{
    QList<ChatSocket::State> states;
    QList<QJsonObject> frames;
    int reconnects = 0;

    void watch(ChatSocket *socket)
    {
        QObject::connect(socket, &ChatSocket::stateReported, socket, [this](ChatSocket::State s) { states.append(s); });
        QObject::connect(socket, &ChatSocket::messageReceived, socket, [this](const QJsonObject &o) { frames.append(o); });
        QObject::connect(socket, &ChatSocket::reconnected, socket, [this] { ++reconnects; });
    }
    int count(ChatSocket::State s) const { return int(states.count(s)); }
};

// The stand-in signed in as the demo account, and the id of its conversation
// with a seeded person.
struct ChatFixture : StoreFixture
{
    int me = 0;
    int tid = 0;
    int peer = 0;

    ChatFixture()
    {
        if (!signIn(QStringLiteral(VORN_DEMO_PHONE)))
            qFatal("demo sign-in failed");
        // The sign-in's own toast runs out here, so later toasts are the test's.
        clock.advance(std::chrono::seconds(10));
        me = service.demoUserId();
        QCoro::waitFor(store->loadThreads());
        const auto threads = store->threads();
        if (threads.isEmpty())
            qFatal("the demo account has no conversation");
        tid = int(threads.first().id);
        peer = int(threads.first().user.id);
    }

    // Handshakes the service saw for this conversation.
    int handshakes(int conversation = 0) const
    {
        const QString path = QStringLiteral("/ws/chat/%1").arg(conversation ? conversation : tid);
        return int(requests("GET", path).size());
    }
};

// A server that accepts connections and never says a word.
struct SilentServer
{
    QTcpServer server;
    QList<QTcpSocket *> held;
    SilentServer()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket *s = server.nextPendingConnection())
                held.append(s);
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
};

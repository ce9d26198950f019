/*
 * Answers local connections with preset raw bytes, then closes, trickles on or stays silent.
 * listen() must succeed before baseUrl() is used, since the system picks the port.
 */
#include "RawServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

RawServer::RawServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // Shared by the handler's calls for one connection: a request can arrive in pieces,
            // and only the first piece triggers the answer.
            auto answered = std::make_shared<bool>(false);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, answered] {
                socket->readAll();
                if (*answered)
                    return;
                *answered = true;
                switch (m_mode) {
                case Mode::Silent:
                    return;
                case Mode::SendAndClose:
                    socket->write(m_bytes);
                    socket->flush();
                    socket->disconnectFromHost();
                    return;
                case Mode::Trickle: {
                    socket->write(m_bytes);
                    // Owned by the socket, so the trickle ends when the socket is deleted.
                    auto *timer = new QTimer(socket);
                    connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
                    timer->start(20);
                    return;
                }
                }
            });
        }
    });
}

bool RawServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString RawServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void RawServer::setAnswer(Mode mode, QByteArray bytes)
{
    m_mode = mode;
    m_bytes = std::move(bytes);
}

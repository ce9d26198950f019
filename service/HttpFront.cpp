#include "HttpFront.h"

#include "GatedTcpServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QTimer>

HttpFront::HttpFront(Handler handler, QObject *parent)
    : QAbstractHttpServer(parent), m_handler(std::move(handler))
{
}

QHttpServerResponder HttpFront::responderFor(const QHttpServerRequest &request, QTcpSocket *socket)
{
    return makeResponder(request, socket);
}

void HttpFront::setBodyLimit(qint64 bytes, BodyGate::Refusal refusal)
{
    m_bodyLimit = bytes;
    m_refusal = std::move(refusal);
}

quint16 HttpFront::listen(const QHostAddress &address, quint16 port)
{
    // The HTTP server reads a whole body before it hands the request over, so
    // the limit has to be kept in front of it, on the connection itself.
    auto *server = new GatedTcpServer([this](QTcpSocket *socket) {
        if (m_bodyLimit >= 0)
            new BodyGate(socket, this, m_bodyLimit, m_refusal);
    });
    if (!server->listen(address, port)) {
        delete server;
        return 0;
    }
    bind(server);
    server->followWith([](QTcpSocket *socket) {
        if (auto *gate = socket->findChild<BodyGate *>(QString(), Qt::FindDirectChildrenOnly))
            gate->followServer();
    });
    return server->serverPort();
}

bool HttpFront::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // One timer per connection, restarted by every request and every byte.
    // A connection turning into a chat socket keeps its own rules.
    auto *idle = socket->findChild<QTimer *>(QStringLiteral("idleLimit"), Qt::FindDirectChildrenOnly);
    if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
        delete idle;
        m_handler(request, socket);
        return true;
    }
    if (!idle) {
        idle = new QTimer(socket);
        idle->setObjectName(QStringLiteral("idleLimit"));
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, [socket] { socket->disconnectFromHost(); });
        connect(socket, &QTcpSocket::readyRead, idle, [idle] { idle->start(); });
    }
    idle->start(m_idleMs);
    m_handler(request, socket);
    return true;
}

void HttpFront::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

#include "HttpFront.h"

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

/*
 * Serves canned JSON over HTTP on the loopback interface. The bytes of a request gather per socket
 * until it is complete; it is then recorded, announced through received, and either answered at
 * once or parked until release(). Answers and holds share one key, the method and target joined by
 * a space, such as "GET /items".
 */
#include "RouteServer.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

QJsonObject RouteServer::Seen::json() const
{
    return QJsonDocument::fromJson(body).object();
}

RouteServer::RouteServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool RouteServer::listen()
{
    // Port 0 lets the system pick a free port, so baseUrl() is useful only after this succeeds.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QString RouteServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort());
}

void RouteServer::answer(const QString &target, int status, const QByteArray &body)
{
    m_answers.insert(target, {status, body});
}

void RouteServer::hold(const QString &target)
{
    m_held.insert(target);
}

void RouteServer::release()
{
    m_held.clear();
    // The list is emptied before the loop, so answering works on a fixed set of requests.
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &[socket, target] : waiting) {
        // A client may have hung up while its request was held.
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            respond(socket, target);
    }
}

QStringList RouteServer::targets() const
{
    QStringList out;
    for (const Seen &s : m_seen)
        out.append(QString::fromLatin1(s.method) + QLatin1Char(' ') + s.target);
    return out;
}

QByteArray RouteServer::toJson(const QJsonObject &body)
{
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void RouteServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    qsizetype length = 0;
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    // The 4 is the blank line's "\r\n\r\n": with headEnd 80 and a length of 20, parsing waits for
    // 104 bytes.
    if (buffer.size() < headEnd + 4 + length)
        return;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // Copies what is needed before the removal below, which ends the life of the entry that buffer
    // refers to.
    Seen seen{requestLine.value(0), QString::fromUtf8(requestLine.value(1)), buffer.mid(headEnd + 4, length)};
    m_buffers.remove(socket);
    m_seen.append(seen);
    const QString target = QString::fromLatin1(seen.method) + QLatin1Char(' ') + seen.target;
    // Emitted before the hold check, so a directly connected slot can still call hold() or
    // answer() for this request.
    Q_EMIT received(target);
    if (m_held.contains(target))
        m_waiting.append({socket, target});
    else
        respond(socket, target);
}

void RouteServer::respond(QTcpSocket *socket, const QString &target)
{
    // Looked up only now, so an answer set while the request was held is the one sent.
    const auto canned = m_answers.value(target, {404, QByteArray(R"({"detail":"没有这个接口"})")});
    QByteArray out = "HTTP/1.1 " + QByteArray::number(canned.first) + " Canned\r\n"
        + "Content-Type: application/json\r\n"
        + "Content-Length: " + QByteArray::number(canned.second.size()) + "\r\n"
        + "Connection: close\r\n\r\n" + canned.second;
    socket->write(out);
    // Closes only once the pending bytes are written.
    socket->disconnectFromHost();
}

#include "BodyGate.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

// Larger heads are left to the server, which has its own rules for them.
constexpr qsizetype kMaxHead = 64 * 1024;
// How long a refused request's sender may pause before it is let go.
constexpr int kQuietMs = 10'000;

QByteArray headerValue(const QList<QPair<QByteArray, QByteArray>> &headers, const char *name)
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

} // namespace

BodyGate::BodyGate(QTcpSocket *socket, QObject *server, qint64 limit, Refusal refusal)
    : QObject(socket), m_socket(socket), m_server(server), m_limit(limit), m_refusal(std::move(refusal))
{
    connect(socket, &QTcpSocket::readyRead, this, &BodyGate::arrived);
}

void BodyGate::arrived()
{
    if (m_state == State::Passive)
        return;
    if (m_state != State::Discard) {
        // Only what the server has not read yet: it reads all there is on
        // each arrival, after this.
        const QByteArray fresh = m_socket->peek(m_socket->bytesAvailable());
        walk(fresh.constData(), fresh.size());
        if (m_state != State::Discard)
            return;
    } else {
        m_left -= m_socket->bytesAvailable();
    }
    // The server no longer reads this connection: nothing of it is kept.
    m_socket->skip(m_socket->bytesAvailable());
    if (m_left <= 0)
        m_socket->disconnectFromHost();
}

void BodyGate::walk(const char *data, qint64 size)
{
    while (size > 0) {
        const bool chunkedBody = m_chunked && m_state != State::Head && m_state != State::Discard
            && m_state != State::Passive;
        qint64 used = 0;
        switch (m_state) {
        case State::Head:
            used = takeHead(data, size);
            break;
        case State::Body:
        case State::ChunkData:
        case State::Discard:
            used = std::min(size, m_left);
            m_left -= used;
            if (m_state == State::Discard && used == 0)
                return;
            if (m_left == 0 && m_state != State::Discard)
                m_state = m_state == State::Body ? State::Head : State::ChunkEnd;
            break;
        case State::ChunkSize:
        case State::ChunkEnd:
        case State::Trailer:
            used = takeLine(data, size);
            break;
        case State::Passive:
            return;
        }
        if (chunkedBody)
            countBody(used);
        data += used;
        size -= used;
    }
}

qint64 BodyGate::takeHead(const char *data, qint64 size)
{
    // Stray line breaks between requests are no head.
    if (m_pending.isEmpty() && (*data == '\r' || *data == '\n'))
        return 1;
    const qsizetype before = m_pending.size();
    m_pending.append(data, size);
    const qsizetype end = m_pending.indexOf("\r\n\r\n", std::max<qsizetype>(0, before - 3));
    if (end < 0) {
        if (m_pending.size() > kMaxHead)
            m_state = State::Passive;
        return size;
    }
    // The bytes of this arrival up to the end of the head.
    const qint64 consumed = end + 4 - before;
    const QByteArray head = m_pending.left(end);
    m_pending.clear();

    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> start = lines.first().trimmed().split(' ');
    m_request = RefusedRequest();
    m_request.method = start.value(0);
    m_request.target = start.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            m_request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    startRequest();
    return consumed;
}

void BodyGate::startRequest()
{
    m_chunked = false;
    m_bodySeen = 0;
    if (!headerValue(m_request.headers, "Upgrade").isEmpty()) {
        m_state = State::Passive;
        return;
    }
    if (headerValue(m_request.headers, "Transfer-Encoding").toLower().contains("chunked")) {
        m_chunked = true;
        m_state = State::ChunkSize;
        return;
    }
    const QByteArray length = headerValue(m_request.headers, "Content-Length");
    if (length.isEmpty()) {
        m_state = State::Head;
        return;
    }
    bool ok = false;
    const qint64 declared = length.toLongLong(&ok);
    if (!ok || declared < 0) {
        m_state = State::Passive;
        return;
    }
    m_left = declared;
    if (declared > m_limit) {
        refuse(declared);
        return;
    }
    m_state = declared > 0 ? State::Body : State::Head;
}

qint64 BodyGate::takeLine(const char *data, qint64 size)
{
    const char *end = static_cast<const char *>(memchr(data, '\n', size_t(size)));
    const qint64 used = end ? (end - data) + 1 : size;
    m_pending.append(data, used);
    if (m_pending.size() > kMaxHead) {
        m_state = State::Passive;
        return used;
    }
    if (end)
        chunkLine();
    return used;
}

void BodyGate::chunkLine()
{
    const QByteArray line = m_pending.trimmed();
    m_pending.clear();
    switch (m_state) {
    case State::ChunkEnd:
        m_state = State::ChunkSize;
        return;
    case State::Trailer:
        if (line.isEmpty())
            m_state = State::Head;
        return;
    case State::ChunkSize: {
        bool ok = false;
        const qint64 n = line.split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok || n < 0) {
            m_state = State::Passive;
            return;
        }
        m_left = n;
        m_state = n > 0 ? State::ChunkData : State::Trailer;
        return;
    }
    default:
        return;
    }
}

void BodyGate::countBody(qint64 bytes)
{
    m_bodySeen += bytes;
    if (m_bodySeen > m_limit) {
        // Nothing tells where such a body ends: close once the answer is out.
        m_left = 0;
        refuse(m_bodySeen);
    }
}

void BodyGate::refuse(qint64 bodySize)
{
    m_state = State::Discard;
    m_request.bodySize = bodySize;
    // The server stops reading this connection; what it holds of the request
    // goes with the socket.
    if (m_server)
        disconnect(m_socket, &QTcpSocket::readyRead, m_server, nullptr);
    if (m_socket->isTransactionStarted())
        m_socket->commitTransaction();

    const QByteArray body = m_refusal ? m_refusal(m_request) : QByteArray("{}");
    QByteArray answer = "HTTP/1.1 413 Payload Too Large\r\n"
                        "Content-Type: application/json\r\n"
                        "Connection: close\r\n"
                        "Content-Length: ";
    answer += QByteArray::number(body.size()) + "\r\n\r\n" + body;
    m_socket->write(answer);

    // A client that sends the body anyway gets to finish sending it, so that it
    // reads the answer instead of a reset connection. None of it is kept (the
    // caller drops what has come), and a client that stops sending is let go.
    auto *quiet = new QTimer(this);
    quiet->setSingleShot(true);
    connect(quiet, &QTimer::timeout, m_socket, &QTcpSocket::disconnectFromHost);
    connect(m_socket, &QTcpSocket::readyRead, quiet, [quiet] { quiet->start(); });
    quiet->start(kQuietMs);
}

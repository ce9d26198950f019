#include "BodyGate.h"

#include <QTcpSocket>
#include <QTimer>

#include <malloc.h>
#include <sys/socket.h>

#include <cstring>
#include <limits>

namespace {

// The longest head read (and the longest trailer or chunk-size line).
constexpr qsizetype kMaxHead = 64 * 1024;
// What a connection takes off the network at a time.
constexpr qint64 kReadChunk = 256 * 1024;
// After a refusal: how long the sender may pause, and how long it is read at
// most, before the connection is closed.
constexpr int kQuietMs = 10'000;
constexpr int kLingerMs = 30'000;
// Body bytes after which a connection's end hands freed memory back.
constexpr qint64 kTrimAfter = 1024 * 1024;

QList<QByteArray> headerValues(const QList<QPair<QByteArray, QByteArray>> &headers, const char *name)
{
    QList<QByteArray> values;
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            values.append(h.second);
    }
    return values;
}

// Digits only: no sign, no spaces inside, no list, nothing past 64 bits.
bool parseLength(const QByteArray &text, qint64 *length)
{
    if (text.isEmpty())
        return false;
    qint64 n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9' || n > (std::numeric_limits<qint64>::max() - (c - '0')) / 10)
            return false;
        n = n * 10 + (c - '0');
    }
    *length = n;
    return true;
}

// Hex digits, then optional extensions after ';'.
bool parseChunkSize(const QByteArray &line, qint64 *size)
{
    const qsizetype semicolon = line.indexOf(';');
    const QByteArray digits = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
    if (digits.isEmpty())
        return false;
    qint64 n = 0;
    for (const char c : digits) {
        const int v = (c >= '0' && c <= '9') ? c - '0'
            : (c >= 'a' && c <= 'f')         ? c - 'a' + 10
            : (c >= 'A' && c <= 'F')         ? c - 'A' + 10
                                             : -1;
        if (v < 0 || n > (std::numeric_limits<qint64>::max() >> 4))
            return false;
        n = n * 16 + v;
    }
    *size = n;
    return true;
}

QByteArray reason(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 431: return "Request Header Fields Too Large";
    default: return "Payload Too Large";
    }
}

} // namespace

BodyGate::BodyGate(QTcpSocket *socket, QObject *server, qint64 limit, Refusal refusal)
    : QObject(socket), m_socket(socket), m_server(server), m_limit(limit), m_refusal(std::move(refusal))
{
    socket->setReadBufferSize(kReadChunk);
    connect(socket, &QTcpSocket::readyRead, this, &BodyGate::arrived);
}

BodyGate::~BodyGate()
{
    // The server's request went with the socket, just before this. What a
    // large body left in the allocator's heap (its pieces below the size kept
    // in mappings of their own) goes back to the system too.
    if (m_carried >= kTrimAfter)
        malloc_trim(0);
}

void BodyGate::followServer()
{
    connect(m_socket, &QTcpSocket::readyRead, this, &BodyGate::serverRead);
}

void BodyGate::arrived()
{
    if (m_state == State::Passive)
        return;
    qint64 walked = 0;
    if (m_state != State::Refused) {
        // Only what the server has not read yet: it reads all there is on
        // each arrival, after this.
        const QByteArray fresh = m_socket->peek(m_socket->bytesAvailable());
        walked = walk(fresh.constData(), fresh.size());
        if (m_state != State::Refused)
            return;
    }
    // The server no longer reads this connection: nothing of it is kept. The
    // part of this arrival before the refusal was no part of a refused body.
    const qint64 dropped = drop() - walked;
    m_carried += dropped;
    if (m_left >= 0) {
        m_left = std::max<qint64>(0, m_left - dropped);
        if (m_left == 0)
            m_socket->disconnectFromHost();
    }
}

void BodyGate::serverRead()
{
    // Inside a body, the server keeps what it has read in its request already:
    // the socket need not keep those bytes as well for a rollback that only a
    // head can need.
    switch (m_state) {
    case State::Body:
    case State::ChunkSize:
    case State::ChunkData:
    case State::ChunkEnd:
    case State::Trailer:
        if (m_socket->isTransactionStarted())
            m_socket->commitTransaction();
        break;
    default:
        break;
    }
}

qint64 BodyGate::walk(const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size && m_state != State::Refused && m_state != State::Passive) {
        const char *at = data + done;
        const qint64 rest = size - done;
        const bool chunkedBody = m_chunked && m_state != State::Head;
        qint64 used = 0;
        switch (m_state) {
        case State::Head:
            used = takeHead(at, rest);
            break;
        case State::Body:
        case State::ChunkData:
            used = std::min(rest, m_left);
            m_left -= used;
            m_carried += used;
            if (m_left == 0)
                m_state = m_state == State::Body ? State::Head : State::ChunkEnd;
            break;
        case State::ChunkSize:
        case State::ChunkEnd:
        case State::Trailer:
            used = takeLine(at, rest);
            break;
        case State::Refused:
        case State::Passive:
            break;
        }
        done += used;
        if (chunkedBody && m_state != State::Refused)
            countBody(used);
    }
    return done;
}

qint64 BodyGate::takeHead(const char *data, qint64 size)
{
    // Stray line breaks between requests are no head.
    if (m_pending.isEmpty() && (*data == '\r' || *data == '\n'))
        return 1;
    const qsizetype before = m_pending.size();
    const qint64 take = std::min<qint64>(size, kMaxHead + 4 - before);
    m_pending.append(data, take);
    // The head ends at an empty line; a lone LF ends a line too.
    for (qsizetype i = m_pending.indexOf('\n', std::max<qsizetype>(0, before - 2)); i >= 0;
         i = m_pending.indexOf('\n', i + 1)) {
        qsizetype next = i + 1;
        if (next < m_pending.size() && m_pending[next] == '\r')
            ++next;
        if (next >= m_pending.size() || m_pending[next] != '\n')
            continue;
        if (i > kMaxHead)
            break;
        const QByteArray head = m_pending.left(i);
        m_pending.clear();
        readHead(head);
        // The bytes of this arrival up to the end of the head.
        return next + 1 - before;
    }
    if (m_pending.size() > kMaxHead) {
        m_request = RefusedRequest();
        readHead(m_pending.left(m_pending.indexOf('\n')), false);
        m_pending.clear();
        refuse(431, 0);
    }
    return take;
}

void BodyGate::readHead(const QByteArray &head, bool whole)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> start = lines.first().trimmed().split(' ');
    m_request = RefusedRequest();
    m_request.method = start.value(0);
    m_request.target = start.value(1);
    if (!whole)
        return;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            m_request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    startRequest();
}

void BodyGate::startRequest()
{
    m_chunked = false;
    m_bodySeen = 0;
    m_trailer = 0;
    if (!headerValues(m_request.headers, "Upgrade").isEmpty()) {
        // A chat socket reads whole frames, which may be longer than a chunk.
        m_socket->setReadBufferSize(0);
        m_state = State::Passive;
        return;
    }
    const QList<QByteArray> lengths = headerValues(m_request.headers, "Content-Length");
    const QList<QByteArray> codings = headerValues(m_request.headers, "Transfer-Encoding");
    if (!codings.isEmpty()) {
        // Chunked last and only there, and no length beside it: otherwise
        // nothing says where the body ends, or two things do.
        const QList<QByteArray> list = codings.join(',').toLower().split(',');
        qsizetype chunked = 0;
        for (const QByteArray &coding : list)
            chunked += coding.trimmed() == "chunked";
        if (!lengths.isEmpty() || chunked != 1 || list.last().trimmed() != "chunked")
            return refuse(400, 0);
        m_chunked = true;
        m_state = State::ChunkSize;
        return;
    }
    if (lengths.isEmpty()) {
        m_state = State::Head;
        return;
    }
    qint64 declared = 0;
    if (lengths.size() > 1 || !parseLength(lengths.first(), &declared))
        return refuse(400, 0);
    m_left = declared;
    if (declared > m_limit)
        return refuse(413, declared);
    m_state = declared > 0 ? State::Body : State::Head;
}

qint64 BodyGate::takeLine(const char *data, qint64 size)
{
    const char *end = static_cast<const char *>(memchr(data, '\n', size_t(size)));
    const qint64 used = end ? (end - data) + 1 : size;
    m_pending.append(data, used);
    if (m_state == State::Trailer) {
        m_trailer += used;
        if (m_trailer > kMaxHead) {
            m_pending.clear();
            refuse(431, m_bodySeen + used);
            return used;
        }
    } else if (m_pending.size() > kMaxHead) {
        m_pending.clear();
        refuse(400, m_bodySeen + used);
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
        // A chunk's data ends with its line break and nothing else.
        if (!line.isEmpty())
            return refuse(400, m_bodySeen);
        m_state = State::ChunkSize;
        return;
    case State::Trailer:
        if (line.isEmpty())
            m_state = State::Head;
        return;
    case State::ChunkSize: {
        qint64 n = 0;
        if (!parseChunkSize(line, &n))
            return refuse(400, m_bodySeen);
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
    if (m_bodySeen > m_limit)
        refuse(413, m_bodySeen);
}

void BodyGate::refuse(int status, qint64 bodySize)
{
    m_state = State::Refused;
    // Only a body declared past the limit has an end known to come.
    if (status != 413 || m_chunked)
        m_left = -1;
    m_request.status = status;
    m_request.bodySize = bodySize;
    // The server stops reading this connection; what it holds of the request
    // goes with the socket.
    if (m_server)
        disconnect(m_socket, &QTcpSocket::readyRead, m_server, nullptr);
    if (m_socket->isTransactionStarted())
        m_socket->commitTransaction();

    const QByteArray body = m_refusal ? m_refusal(m_request) : QByteArray("{}");
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n"
                        "Content-Type: application/json\r\n"
                        "Connection: close\r\n"
                        "Content-Length: ";
    answer += QByteArray::number(body.size()) + "\r\n\r\n" + body;
    m_socket->write(answer);

    // Closing with bytes unread would reset the connection, and a client still
    // sending would lose the answer with it. So once the answer is out the
    // gate says no more, and reads and drops what the client sends on, until
    // it stops, pauses or takes too long.
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_socket->bytesToWrite() == 0)
            stopWriting();
    });
    m_quiet = new QTimer(this);
    m_quiet->setSingleShot(true);
    connect(m_quiet, &QTimer::timeout, m_socket, &QTcpSocket::disconnectFromHost);
    m_quiet->start(kQuietMs);
    QTimer::singleShot(kLingerMs, m_socket, &QTcpSocket::disconnectFromHost);
}

qint64 BodyGate::drop()
{
    // Read rather than skipped: reading past what the socket holds is what lets
    // it take in more once it has held a full chunk.
    char scratch[16 * 1024];
    qint64 total = 0;
    for (qint64 n; (n = m_socket->read(scratch, sizeof scratch)) > 0;)
        total += n;
    if (m_quiet)
        m_quiet->start();
    return total;
}

void BodyGate::stopWriting()
{
    if (m_writeShut)
        return;
    m_writeShut = true;
    const qintptr fd = m_socket->socketDescriptor();
    if (fd != -1)
        ::shutdown(int(fd), SHUT_WR);
}

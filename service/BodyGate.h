#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <functional>

class QTcpSocket;

// A request whose body passed the limit, as far as it had come.
struct RefusedRequest
{
    QByteArray method;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The declared length, or what had come of a body without one.
    qint64 bodySize = 0;
};

// Watches one connection's requests ahead of the HTTP server, which would read
// a whole body into memory before anyone could look at it. A body declared
// longer than the limit is answered with 413 before any of it is read, and one
// without a declared length is cut off once it passes the limit. Either way the
// server never sees that request, none of its body is kept, and the connection
// closes after it (a declared body is let through to its end, unread, so the
// client sees the answer rather than a reset).
// Everything else passes untouched; a connection that turns into a chat socket
// is left alone from then on.
class BodyGate : public QObject
{
    Q_OBJECT
public:
    // Returns the JSON body of the 413 answer (and may note the request).
    using Refusal = std::function<QByteArray(const RefusedRequest &)>;

    // Must be made before `server` connects to the socket, so it sees each
    // arrival first. `server` is the object whose reading is stopped on refusal.
    BodyGate(QTcpSocket *socket, QObject *server, qint64 limit, Refusal refusal);

private:
    enum class State { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Discard, Passive };

    void arrived();
    void walk(const char *data, qint64 size);
    qint64 takeHead(const char *data, qint64 size);
    qint64 takeLine(const char *data, qint64 size);
    void startRequest();
    void chunkLine();
    void refuse(qint64 bodySize);
    void countBody(qint64 bytes);

    QTcpSocket *m_socket;
    QPointer<QObject> m_server;
    qint64 m_limit;
    Refusal m_refusal;

    State m_state = State::Head;
    QByteArray m_pending;   // the head, or a chunk-size or trailer line, so far
    RefusedRequest m_request;
    qint64 m_left = 0;      // of the declared body, or of the current chunk
    qint64 m_bodySeen = 0;  // raw bytes of a body without a declared length
    bool m_chunked = false;
};

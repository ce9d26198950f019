#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <functional>

class QTcpSocket;
class QTimer;

// A request refused ahead of the HTTP server, as far as it had come.
struct RefusedRequest
{
    // 400 (a length or chunk size that does not parse), 413 (a body past the
    // limit) or 431 (a head past the limit).
    int status = 413;
    QByteArray method;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The declared length, or what had come of a body without one.
    qint64 bodySize = 0;
};

// Watches one connection's requests ahead of the HTTP server, which would read
// a whole body into memory before anyone could look at it, and which takes a
// head or a length it cannot read its own way. The gate refuses, before the
// server reads on:
// - a head longer than 64 KiB (431);
// - a length, chunk size or transfer coding that does not parse (400);
// - a body declared longer than the limit, before any of it is read, and one
//   without a declared length once it passes the limit (413).
// A refused request never reaches the server and none of its body is kept.
// After answering, the gate stops writing and reads and drops what the client
// still sends for a bounded time, so that the client reads the answer rather
// than a reset, then closes the connection.
// A connection reads at most one chunk at a time, and the server lets go of a
// body's raw bytes as it reads them, so a connection holds at most the limit
// and one chunk. Everything else passes untouched; a connection that turns
// into a chat socket is left alone from then on.
class BodyGate : public QObject
{
    Q_OBJECT
public:
    // Returns the JSON body of the answer (and may note the request).
    using Refusal = std::function<QByteArray(const RefusedRequest &)>;

    // Must be made before `server` connects to the socket, so it sees each
    // arrival first. `server` is the object whose reading is stopped on refusal.
    BodyGate(QTcpSocket *socket, QObject *server, qint64 limit, Refusal refusal);
    ~BodyGate() override;

    // To be called once `server` has connected to the socket: from then on the
    // gate also looks after each of the server's reads.
    void followServer();

private:
    enum class State { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Refused, Passive };

    void arrived();
    void serverRead();
    qint64 walk(const char *data, qint64 size);
    qint64 takeHead(const char *data, qint64 size);
    qint64 takeLine(const char *data, qint64 size);
    // `whole`: the head has ended, and its headers are read and acted on.
    void readHead(const QByteArray &head, bool whole = true);
    void startRequest();
    void chunkLine();
    void countBody(qint64 bytes);
    void refuse(int status, qint64 bodySize);
    qint64 drop();
    void stopWriting();

    QTcpSocket *m_socket;
    QPointer<QObject> m_server;
    qint64 m_limit;
    Refusal m_refusal;

    State m_state = State::Head;
    QByteArray m_pending;   // the head, or a chunk-size or trailer line, so far
    qsizetype m_trailer = 0; // bytes of the trailer so far
    RefusedRequest m_request;
    qint64 m_left = 0;      // of the declared body, or of the current chunk; -1: not known
    qint64 m_bodySeen = 0;  // raw bytes of a body without a declared length
    bool m_chunked = false;
    qint64 m_carried = 0;   // body bytes this connection has brought
    bool m_writeShut = false;
    QTimer *m_quiet = nullptr;
};

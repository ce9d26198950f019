#pragma once

#include "BodyGate.h"

#include <QAbstractHttpServer>
#include <QHostAddress>

#include <functional>

// The bare HTTP server: every request goes to one callback, so the service does its
// own routing, session check and logging in one place.
class HttpFront : public QAbstractHttpServer
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QHttpServerRequest &, QTcpSocket *)>;
    explicit HttpFront(Handler handler, QObject *parent = nullptr);

    static QHttpServerResponder responderFor(const QHttpServerRequest &request, QTcpSocket *socket);
    // A connection with no request for this long is closed (default 30 s), so
    // idle keep-alive connections do not pile up.
    void setIdleLimit(int ms) { m_idleMs = ms; }
    // A request whose body is longer than `bytes` is answered with 413 and the
    // body given by `refusal`, before its body is read; so is one whose head is
    // too long (431) or whose length does not parse (400) (see BodyGate). Takes
    // effect for connections made afterwards.
    void setBodyLimit(qint64 bytes, BodyGate::Refusal refusal);
    // Listens through a server whose connections the body limit watches; the
    // port, or 0 when it could not listen.
    quint16 listen(const QHostAddress &address, quint16 port = 0);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Handler m_handler;
    int m_idleMs = 30'000;
    qint64 m_bodyLimit = -1;
    BodyGate::Refusal m_refusal;
};

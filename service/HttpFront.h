#pragma once

#include <QAbstractHttpServer>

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

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Handler m_handler;
    int m_idleMs = 30'000;
};

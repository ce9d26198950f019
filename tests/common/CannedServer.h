#pragma once

#include <QByteArray>
#include <QHttpServer>
#include <QList>
#include <QPair>
#include <QString>

// A loopback HTTP server that answers every request with the answer set last,
// and keeps what it received.
class CannedServer
{
public:
    struct Received
    {
        QByteArray method;
        QString path;
        QString query;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const;
    };

    CannedServer();
    bool listen();
    QString baseUrl() const;

    // extraHeaders may repeat a name (several Set-Cookie lines).
    void answer(int status, QByteArray body, QByteArray contentType = "application/json",
                QList<QPair<QByteArray, QByteArray>> extraHeaders = {});

    const QList<Received> &received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

private:
    QHttpServer m_server;
    quint16 m_port = 0;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_contentType;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QList<Received> m_received;
};

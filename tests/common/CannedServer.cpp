/*
 * Records each request before replying, so a client that has its answer can count on the record
 * being there. No route is registered, which leaves every request to the missing handler. Call
 * listen() before baseUrl(), which needs the stored port, and answer() before the requests it
 * should shape.
 */
#include "CannedServer.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>

QByteArray CannedServer::Received::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        // Header names ignore case, so "content-type" finds "Content-Type"; of repeated names the
        // first wins.
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

// Tells a header sent empty from one not sent, which header() returns alike.
bool CannedServer::Received::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

CannedServer::CannedServer()
{
    m_server.setMissingHandler([this](const QHttpServerRequest &req, QHttpServerResponder &&responder) {
        Received r;
        const QMetaEnum methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
        // The enumerator's name, such as "Post", becomes "POST".
        r.method = QByteArray(methods.valueToKey(int(req.method()))).toUpper();
        r.path = req.url().path(QUrl::FullyEncoded);
        r.query = req.url().query(QUrl::FullyEncoded);
        r.headers = req.headers();
        r.body = req.body();
        m_received.append(r);

        responder.writeStatusLine(QHttpServerResponder::StatusCode(m_status));
        if (!m_contentType.isEmpty())
            responder.writeHeader("Content-Type", m_contentType);
        responder.writeHeader("Content-Length", QByteArray::number(m_body.size()));
        for (const auto &h : m_headers)
            responder.writeHeader(h.first, h.second);
        responder.writeBody(m_body);
    });
}

bool CannedServer::listen()
{
    // Port 0 lets the system pick a free port; a result of 0 means listening failed.
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
    return m_port != 0;
}

QString CannedServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void CannedServer::answer(int status, QByteArray body, QByteArray contentType,
                          QList<QPair<QByteArray, QByteArray>> extraHeaders)
{
    m_status = status;
    m_body = std::move(body);
    m_contentType = std::move(contentType);
    m_headers = std::move(extraHeaders);
}

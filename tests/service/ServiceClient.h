/*
 * Sends HTTP requests that look synchronous to a test: each helper builds a path and body, and
 * send() spins a local event loop until the reply is finished, then copies it into an Answer.
 * Cookies set by one answer go out with the next request through the manager's jar, so signing in
 * once covers later calls. Two clients on the same base are therefore two separate sessions.
 */
#pragma once

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

// A plain HTTP client with its own cookie jar, one per simulated user.
class ServiceClient
{
public:
    // Holds copies, so it outlives the reply. Status stays 0 when no HTTP answer came, and a body
    // that is not a JSON object leaves json and detail() empty.
    struct Answer
    {
        int status = 0;
        QJsonObject json;
        QByteArray body;
        QList<QByteArray> setCookies;
        QByteArray contentType;
        QString detail() const { return json.value(QStringLiteral("detail")).toString(); }
    };

    explicit ServiceClient(QString base) : m_base(std::move(base)) {}

    Answer send(const QByteArray &verb, const QString &path, const QByteArray &body = {},
                const QByteArray &contentType = "application/json")
    {
        QNetworkRequest request(QUrl(m_base + path));
        // POST and PUT name their type even when the body is empty.
        if (!body.isEmpty() || verb == "POST" || verb == "PUT")
            request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        if (!m_rawCookie.isEmpty())
            request.setRawHeader("Cookie", m_rawCookie);
        QNetworkReply *reply = m_nam.sendCustomRequest(request, verb, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A reply that is already finished will not signal again, so entering the loop then would
        // hang. The running loop also lets a service in this same thread answer.
        if (!reply->isFinished())
            loop.exec();
        Answer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        a.json = QJsonDocument::fromJson(a.body).object();
        a.contentType = reply->rawHeader("Content-Type");
        for (const auto &pair : reply->rawHeaderPairs()) {
            // Qt joins repeated Set-Cookie headers with newlines; splitting gives one entry per
            // cookie.
            if (pair.first.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
                a.setCookies += pair.second.split('\n');
        }
        reply->deleteLater();
        return a;
    }
    Answer get(const QString &path) { return send("GET", path); }
    Answer post(const QString &path, const QJsonObject &body = {})
    {
        return send("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    Answer put(const QString &path, const QJsonObject &body)
    {
        return send("PUT", path, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    Answer del(const QString &path) { return send("DELETE", path); }
    // Uploads a JPEG the way the client does: one part "file" in a multipart form.
    Answer upload(const QByteArray &jpeg)
    {
        // Fixed text, which works as long as the image bytes do not contain it.
        const QByteArray boundary = "----VornBoundary1700000000123";
        QByteArray body = "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"file\"; filename=\"vorn_1700000000.jpg\"\r\n";
        body += "Content-Type: image/jpeg\r\n\r\n" + jpeg + "\r\n--" + boundary + "--\r\n";
        return send("POST", QStringLiteral("/api/upload"), body, "multipart/form-data; boundary=" + boundary);
    }

    // Signs in through the two SMS requests, as the client does.
    bool signIn(const QString &phone)
    {
        // The code comes out of the first answer, so the order matters, and a failed first request
        // shows up as a failed login.
        const Answer code = post(QStringLiteral("/api/auth/send_code"), {{QStringLiteral("phone"), phone}});
        const Answer login = post(QStringLiteral("/api/auth/login"),
                                  {{QStringLiteral("phone"), phone},
                                   {QStringLiteral("code"), code.json.value(QStringLiteral("demo_code"))}});
        return login.status == 200;
    }

    QNetworkCookieJar *jar() { return m_nam.cookieJar(); }
    // Replays a cookie header by hand (a stale session, another user's cookie).
    void setRawCookie(const QByteArray &cookie) { m_rawCookie = cookie; }
    QByteArray sessionCookie()
    {
        // Returns the first cookie as name=value, the form setRawCookie() takes, or nothing before
        // sign-in.
        for (const auto &c : m_nam.cookieJar()->cookiesForUrl(QUrl(m_base + QStringLiteral("/"))))
            return c.toRawForm(QNetworkCookie::NameAndValueOnly);
        return {};
    }

private:
    QString m_base;
    QNetworkAccessManager m_nam;
    QByteArray m_rawCookie;
};

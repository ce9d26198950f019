/*
 * Turns a status, headers and body into plain values, keeping no state between calls. read()
 * settles the status first and takes its error from failureText() for anything outside 200 to 299;
 * for the rest it parses the body, and the Kind decides how strictly that body is judged. The
 * redirect, cookie, size and session checks stand alone.
 */
#include "AnswerRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <iterator>

namespace AnswerRules {

Kind kindOf(const QByteArray &method)
{
    // The comparison is case-sensitive, so "get" counts as a write.
    return method == "GET" ? Kind::Load : Kind::Write;
}

QString failureText(int status, const QByteArray &body)
{
    QString message = QStringLiteral("请求失败(%1)").arg(status);
    if (body.isEmpty())
        return message;
    // A body that is not JSON gives a null document, so an HTML page sent with a 500 keeps the
    // text 请求失败(500).
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject()) {
        const QJsonValue detail = doc.object().value(QStringLiteral("detail"));
        if (detail.isString() && !detail.toString().isEmpty())
            message = detail.toString();
    }
    return message;
}

Outcome read(Kind kind, int status, const QByteArray &body)
{
    if (status < 200 || status > 299)
        return Outcome{QJsonValue(), failureText(status, body)};
    // A body of blanks says as little as no body at all.
    if (body.trimmed().isEmpty())
        return Outcome{QJsonObject(), QString()};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (doc.isObject())
        return Outcome{doc.object(), QString()};
    // Must come before the array check: the body [1] is an error for a load, but a write gets the
    // array back.
    if (kind == Kind::Load)
        return Outcome{QJsonValue(), kUnreadable};
    if (doc.isArray())
        return Outcome{doc.array(), QString()};
    return Outcome{QJsonObject(), QString()};
}

bool tooBig(qint64 size, qint64 cap)
{
    return size > cap;
}

bool isFollowedHop(int status, const QByteArray &location)
{
    static constexpr int hops[] = {301, 302, 303, 305, 307, 308};
    if (std::find(std::begin(hops), std::end(hops), status) == std::end(hops))
        return false;
    return !location.trimmed().isEmpty();
}

std::optional<QUrl> hopTarget(const QUrl &requested, const QByteArray &location)
{
    const QByteArray text = location.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl relative = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!relative.isValid())
        return std::nullopt;
    const QUrl target = requested.resolved(relative);
    // Checked on the resolved URL, because a relative Location such as /b has no scheme or host
    // until it takes them from the request.
    const QString scheme = target.scheme();
    if (!target.isValid() || target.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return target;
}

QList<QNetworkCookie> cookiesFrom(const QByteArray &setCookie, const QUrl &origin)
{
    QList<QNetworkCookie> out;
    const QList<QByteArray> lines = setCookie.split('\n');
    for (const QByteArray &line : lines) {
        const QList<QNetworkCookie> parsed = QNetworkCookie::parseCookies(line);
        for (QNetworkCookie cookie : parsed) {
            // Also fills in an empty path from the origin. The loop variable is a copy because
            // this changes the cookie in place.
            cookie.normalize(origin);
            out.append(cookie);
        }
    }
    return out;
}

bool endsSession(int status, const QString &path)
{
    if (status != 401)
        return false;
    // The sign-in requests answer 401 for a wrong code, not for a lost session.
    const QString route = path.section(QLatin1Char('?'), 0, 0);
    return !route.startsWith(QLatin1String("/api/auth/"));
}

}

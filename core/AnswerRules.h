#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>

#include <optional>

// How the client reads one HTTP answer, apart from the network: the status and
// body become a value or the text shown to the user, the cookies an answer sets
// are taken or not, a redirect is followed or read as an answer, and a length
// is checked against the cap. Pure functions, so outside bytes can be fed to
// them directly.
namespace AnswerRules {

inline const QString kNetworkFailed = QStringLiteral("网络连接失败，请检查网络");
inline const QString kUnreadable = QStringLiteral("响应异常");

// API answers larger than this are refused as a transport failure; a list
// of about 15,000 conversations, which the service sends unpaged, needs more
// than 8 MiB. Pictures have their own limits.
constexpr qint64 kMaxAnswerBytes = 32LL * 1024 * 1024;

enum class Kind {
    Load,    // GET: the answer is what the page will show
    Write,   // POST, PUT, DELETE: the service did it; the body may be anything
};
Kind kindOf(const QByteArray &method);

struct Outcome
{
    // The value for a success: an object, an array (writes only) or an empty object.
    QJsonValue value;
    // The text for a failure; empty for a success.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The status and body of an answer that arrived whole. A load's 2xx body that
// is neither empty nor a JSON object is unreadable (a page would otherwise
// show nothing instead of what it had); a write's is an empty object. Other
// statuses fail with the body's `detail`, or "请求失败(<status>)".
Outcome read(Kind kind, int status, const QByteArray &body);
// The failure text of a non-2xx answer alone.
QString failureText(int status, const QByteArray &body);

// True when `size` (a Content-Length or the bytes received so far) passes the cap.
bool tooBig(qint64 size, qint64 cap = kMaxAnswerBytes);

// The statuses the network stack follows by itself, when they name where to go.
bool isFollowedHop(int status, const QByteArray &location);
// Where a redirect points, resolved against the request; none when the
// Location header is missing, does not parse, or leaves http(s).
std::optional<QUrl> hopTarget(const QUrl &requested, const QByteArray &location);

// The cookies of one or more Set-Cookie lines (as the header carries them,
// separated by line breaks), each made to belong to `origin` when it names
// no domain of its own or one `origin` may not set.
QList<QNetworkCookie> cookiesFrom(const QByteArray &setCookie, const QUrl &origin);

// A 401 ends the session unless it answers a sign-in request itself.
bool endsSession(int status, const QString &path);

}

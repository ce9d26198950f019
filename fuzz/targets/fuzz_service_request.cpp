// What the stand-in service reads of a request before a route runs: the path
// against the route patterns (ids and names), the session token in the Cookie
// header and the conversation a chat socket's handshake names.
// Input: "<path>\n<cookie header>".
#include "RequestParts.h"
#include "Router.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const Router &routes()
{
    static const Router router = [] {
        Router r;
        const auto none = [](const ServiceRequest &) { return QHttpServerResponse(QHttpServerResponse::StatusCode::Ok); };
        r.add("GET", QStringLiteral("/api/chats/{id}"), none);
        r.add("POST", QStringLiteral("/api/chats/{id}/messages"), none);
        r.add("POST", QStringLiteral("/api/discover/{id}/like"), none);
        r.add("GET", QStringLiteral("/static/v3/avatars/{name}"), none, Router::Access::Open);
        r.add("POST", QStringLiteral("/api/users/{id}/gifts/{name}"), none);
        return r;
    }();
    return router;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nl = bytes.indexOf('\n');
    const QString path = QString::fromUtf8(nl < 0 ? bytes : bytes.left(nl));
    const QByteArray cookie = nl < 0 ? QByteArray() : bytes.mid(nl + 1);

    static const QRegularExpression safeName(QStringLiteral("^[A-Za-z0-9_.-]{1,80}$"));
    for (const QByteArray method : {QByteArray("GET"), QByteArray("POST")}) {
        const Router::Match m = routes().match(method, path);
        if (m.handler && !m.pathKnown)
            std::abort();
        // Any 64-bit id, never a negative one (a number past 64 bits matches no route).
        for (const qint64 id : m.ids) {
            if (id < 0)
                std::abort();
        }
        for (const QString &name : m.names) {
            if (!safeName.match(name).hasMatch())
                std::abort();
        }
    }

    const QByteArray token = RequestParts::sessionToken(cookie);
    if (token.contains(';') || token != token.trimmed())
        std::abort();
    const qint64 conversation = RequestParts::chatConversation(path);
    if (conversation < 0)
        std::abort();
    if (conversation > 0 && !path.startsWith(QLatin1String("/ws/chat/")))
        std::abort();
    return 0;
}

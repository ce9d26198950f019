#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// The parts of a request the service reads before any route runs, apart from
// the server: the session token in the Cookie header and the conversation a
// chat socket's handshake asks for. Outside bytes go straight in.
namespace RequestParts {

inline constexpr char kSessionCookie[] = "vorn_session";

// The value of the session cookie, trimmed; empty when the header has none.
QByteArray sessionToken(const QByteArray &cookieHeader);

// An id named in a path: 1 to 19 decimal digits that fit in 64 bits (ids are
// handed out over the whole range); nullopt for anything else.
std::optional<qint64> pathId(QStringView digits);

// The conversation id of "/ws/chat/<id>"; 0 for any other path.
qint64 chatConversation(const QString &path);

}

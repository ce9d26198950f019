#pragma once

#include <QByteArray>
#include <QString>

// The parts of a request the service reads before any route runs, apart from
// the server: the session token in the Cookie header and the conversation a
// chat socket's handshake asks for. Outside bytes go straight in.
namespace RequestParts {

inline constexpr char kSessionCookie[] = "vorn_session";

// The value of the session cookie, trimmed; empty when the header has none.
QByteArray sessionToken(const QByteArray &cookieHeader);

// The conversation id of "/ws/chat/<id>" (1 to 9 digits); 0 for any other path.
int chatConversation(const QString &path);

}

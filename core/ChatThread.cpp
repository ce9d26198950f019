/*
 * Turns a JSON conversation row into a ChatThread, and hashes the same five fields that equality
 * compares.
 */
#include "ChatThread.h"

#include "JsonRead.h"

size_t qHash(const ChatThread &t, size_t seed)
{
    return qHashMulti(seed, t.id, t.user, t.preview, t.lastAt, t.unread);
}

std::optional<ChatThread> toThread(const QJsonObject &o)
{
    const auto id = dId(o, QStringLiteral("id"));
    if (!id)
        return std::nullopt;
    ChatThread t;
    t.id = *id;
    // A row without a user is kept under a placeholder name, with the peer's id left at 0.
    if (const auto user = dObj(o, QStringLiteral("user"))) {
        t.user = toProfile(*user);
        // The peer is blocked and shown by this id.
        if (t.user.id == 0)
            return std::nullopt;
    } else
        t.user.nickname = QStringLiteral("陌生人");
    t.preview = dStr(o, QStringLiteral("preview"));
    t.lastAt = displayTime(dStr(o, QStringLiteral("last_at")));
    t.unread = dInt(o, QStringLiteral("unread"));
    return t;
}

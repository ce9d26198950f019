#include "ChatThread.h"

#include "JsonRead.h"

size_t qHash(const ChatThread &t, size_t seed)
{
    return qHashMulti(seed, t.id, t.user, t.preview, t.lastAt, t.unread);
}

ChatThread toThread(const QJsonObject &o)
{
    ChatThread t;
    t.id = dInt(o, QStringLiteral("id"));
    if (const auto user = dObj(o, QStringLiteral("user")))
        t.user = toProfile(*user);
    else
        t.user.nickname = QStringLiteral("陌生人");
    t.preview = dStr(o, QStringLiteral("preview"));
    t.lastAt = displayTime(dStr(o, QStringLiteral("last_at")));
    t.unread = dInt(o, QStringLiteral("unread"));
    return t;
}

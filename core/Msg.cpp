#include "Msg.h"

#include "JsonRead.h"

size_t qHash(const Msg &m, size_t seed)
{
    return qHashMulti(seed, m.id, m.kind, m.body, m.mine, m.whenText);
}

Msg toMsg(const QJsonObject &o, qint64 myUid)
{
    Msg m;
    m.id = dInt(o, QStringLiteral("id"));
    m.kind = dStr(o, QStringLiteral("kind"), QStringLiteral("text"));
    if (m.kind.isEmpty())
        m.kind = QStringLiteral("text");
    m.body = dStr(o, QStringLiteral("body"));
    m.mine = dInt(o, QStringLiteral("sender_id"), -1) == myUid;
    m.whenText = displayTime(dStr(o, QStringLiteral("created_at")));
    return m;
}

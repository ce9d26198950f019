/*
 * Turns a JSON row into a chat message, and hashes messages by the same five fields that equality
 * compares.
 */
#include "Msg.h"

#include "JsonRead.h"

size_t qHash(const Msg &m, size_t seed)
{
    return qHashMulti(seed, m.id, m.kind, m.body, m.mine, m.whenText);
}

std::optional<Msg> toMsg(const QJsonObject &o, qint64 myUid)
{
    const auto id = dId(o, QStringLiteral("id"));
    const auto sender = dId(o, QStringLiteral("sender_id"));
    if (!id || !sender)
        return std::nullopt;
    Msg m;
    m.id = *id;
    m.kind = dStr(o, QStringLiteral("kind"), QStringLiteral("text"));
    // The default above covers a missing kind; this covers one sent as empty text.
    if (m.kind.isEmpty())
        m.kind = QStringLiteral("text");
    m.body = dStr(o, QStringLiteral("body"));
    m.mine = *sender == myUid;
    m.whenText = displayTime(dStr(o, QStringLiteral("created_at")));
    return m;
}

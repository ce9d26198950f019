/*
 * Builds a match from one JSON object and hashes it. Only an unreadable id rejects the row; other
 * unreadable fields become empty, 0 or false.
 */
#include "MatchItem.h"

#include "JsonRead.h"

QString MatchItem::avatarURL() const
{
    return avatarFull(avatar);
}

// Covers the fields that the defaulted == compares; avatarURL is left out because it follows from
// avatar.
size_t qHash(const MatchItem &m, size_t seed)
{
    return qHashMulti(seed, m.id, m.nickname, m.avatar, m.age, m.city, m.score, m.label, m.liked,
                      m.verified);
}

std::optional<MatchItem> toMatchItem(const QJsonObject &o)
{
    const auto id = dId(o, QStringLiteral("id"));
    if (!id)
        return std::nullopt;
    MatchItem m;
    m.id = *id;
    m.nickname = dStr(o, QStringLiteral("nickname"));
    m.avatar = dStr(o, QStringLiteral("avatar"));
    m.age = dInt(o, QStringLiteral("age"));
    m.city = dStr(o, QStringLiteral("city"));
    m.score = dInt(o, QStringLiteral("score"));
    m.label = dStr(o, QStringLiteral("label"));
    m.liked = dBool(o, QStringLiteral("liked"));
    m.verified = dBool(o, QStringLiteral("verified"));
    return m;
}

#include "MatchItem.h"

#include "JsonRead.h"

QString MatchItem::avatarURL() const
{
    return avatarFull(avatar);
}

size_t qHash(const MatchItem &m, size_t seed)
{
    return qHashMulti(seed, m.id, m.nickname, m.avatar, m.age, m.city, m.score, m.label, m.liked,
                      m.verified);
}

MatchItem toMatchItem(const QJsonObject &o)
{
    MatchItem m;
    m.id = dInt(o, QStringLiteral("id"));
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

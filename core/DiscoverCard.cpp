/*
 * Builds cards from two JSON shapes: toDiscover() expects the user nested in the element,
 * toLiker() takes the element as the user.
 */
#include "DiscoverCard.h"

#include "JsonRead.h"

size_t qHash(const DiscoverCard &c, size_t seed)
{
    return qHashMulti(seed, c.user, c.score, c.label, c.summary);
}

std::optional<DiscoverCard> toDiscover(const QJsonObject &o)
{
    const auto user = dObj(o, QStringLiteral("user"));
    if (!user || !dId(*user, QStringLiteral("id")))
        return std::nullopt;
    // The pair's details may sit beside the user or inside it; the outer ones win.
    auto compat = dObj(o, QStringLiteral("compat"));
    if (!compat)
        compat = dObj(*user, QStringLiteral("compat"));
    // Without details the card is still built, from an empty object.
    const QJsonObject c = compat.value_or(QJsonObject());
    return DiscoverCard(toProfile(*user), dInt(c, QStringLiteral("score")),
                        dStr(c, QStringLiteral("label")), dStr(c, QStringLiteral("summary")));
}

std::optional<DiscoverCard> toLiker(const QJsonObject &o)
{
    if (!dId(o, QStringLiteral("id")))
        return std::nullopt;
    if (const auto compat = dObj(o, QStringLiteral("compat"))) {
        return DiscoverCard(toProfile(o), dInt(*compat, QStringLiteral("score")),
                            dStr(*compat, QStringLiteral("label")),
                            dStr(*compat, QStringLiteral("summary")));
    }
    // The flat form has only a number, so label and summary stay empty.
    return DiscoverCard(toProfile(o), dInt(o, QStringLiteral("compatibility")), QString(), QString());
}

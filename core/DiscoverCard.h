#pragma once

#include "Profile.h"

#include <optional>

// A recommended user, or a user in one of the likes lists, with the pair's compatibility.
struct DiscoverCard
{
    Q_GADGET
    QML_VALUE_TYPE(discoverCard)
    Q_PROPERTY(Profile user MEMBER user)
    Q_PROPERTY(qint64 score MEMBER score)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString summary MEMBER summary)
public:
    // The meta-type system needs a default; code builds cards with all four fields.
    DiscoverCard() = default;
    DiscoverCard(Profile user, qint64 score, QString label, QString summary)
        : user(std::move(user)), score(score), label(std::move(label)), summary(std::move(summary))
    {
    }

    Profile user;
    qint64 score = 0;
    QString label;
    QString summary;

    bool operator==(const DiscoverCard &) const = default;
};

size_t qHash(const DiscoverCard &c, size_t seed = 0);

// Nothing when the element carries no user object, or one whose id is
// unreadable (the deck drops it).
std::optional<DiscoverCard> toDiscover(const QJsonObject &object);
// The element itself is the user; nothing when its id is unreadable.
std::optional<DiscoverCard> toLiker(const QJsonObject &object);

Q_DECLARE_METATYPE(DiscoverCard)

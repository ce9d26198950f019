#pragma once

#include <DiscoverCard.h>

#include <QList>
#include <QString>

// The meet tab's "想认识" filter. It narrows the deck on this device only:
// the service's deck is the same whatever is chosen here.
class GenderFilter
{
public:
    // "女生" keeps f, female (any case) and 女; "男生" keeps m, male and 男;
    // any other value keeps the whole deck. Exact comparisons, no trimming,
    // so "female " or "男性" are not kept. Deck order is kept.
    static QList<DiscoverCard> filtered(const QList<DiscoverCard> &deck, const QString &seek);
    static bool keeps(const QString &seek, const QString &gender);
};

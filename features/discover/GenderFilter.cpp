/*
 * Picks the cards whose gender text fits the chosen filter value, testing one card at a time and
 * leaving the given deck unchanged.
 */
#include "GenderFilter.h"

using namespace Qt::StringLiterals;

bool GenderFilter::keeps(const QString &seek, const QString &gender)
{
    // Lowercasing serves the Latin spellings; the Chinese ones are compared as they came.
    const QString lower = gender.toLower();
    if (seek == u"女生"_s)
        return lower == u"f"_s || lower == u"female"_s || gender == u"女"_s;
    if (seek == u"男生"_s)
        return lower == u"m"_s || lower == u"male"_s || gender == u"男"_s;
    return true;
}

QList<DiscoverCard> GenderFilter::filtered(const QList<DiscoverCard> &deck, const QString &seek)
{
    QList<DiscoverCard> kept;
    kept.reserve(deck.size());
    for (const DiscoverCard &card : deck) {
        if (keeps(seek, card.user.gender))
            kept.append(card);
    }
    return kept;
}

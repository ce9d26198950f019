/*
 * Turns a JSON answer into matching preferences, with defaults for what is absent.
 */
#include "MatchPrefs.h"

#include "JsonRead.h"

MatchPrefs toPrefs(const QJsonObject &answer)
{
    const QJsonObject o = dObj(answer, QStringLiteral("user")).value_or(answer);
    MatchPrefs p;
    // An explicit 0 is replaced too: age_min 0 gives 22, 25 stays 25.
    p.ageMin = dInt(o, QStringLiteral("age_min"), 22);
    if (p.ageMin == 0)
        p.ageMin = 22;
    p.ageMax = dInt(o, QStringLiteral("age_max"), 38);
    if (p.ageMax == 0)
        p.ageMax = 38;
    p.cityPriority = dBool(o, QStringLiteral("city_priority"), true);
    p.useBazi = dBool(o, QStringLiteral("use_bazi"), true);
    return p;
}

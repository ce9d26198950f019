/*
 * Reads the privacy switches from a JSON answer.
 */
#include "PrivacyPrefs.h"

#include "JsonRead.h"

PrivacyPrefs toPrivacy(const QJsonObject &answer)
{
    const QJsonObject src = dObj(answer, QStringLiteral("user")).value_or(answer);
    // The arguments are three bools in constructor order; a swapped pair would still compile.
    return PrivacyPrefs(dBool(src, QStringLiteral("hide_active"), false),
                        dBool(src, QStringLiteral("notify_match"), true),
                        dBool(src, QStringLiteral("notify_message"), true));
}

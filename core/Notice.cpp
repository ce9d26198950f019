/*
 * Turns a JSON row into a notification; only an unreadable id rejects it.
 */
#include "Notice.h"

#include "JsonRead.h"

size_t qHash(const Notice &n, size_t seed)
{
    // Covers each field that equality compares, so equal notices hash alike. A field added to the
    // struct belongs here too.
    return qHashMulti(seed, n.id, n.title, n.body, n.campaignId, n.whenText, n.read);
}

std::optional<Notice> toNotice(const QJsonObject &o)
{
    const auto id = dId(o, QStringLiteral("id"));
    if (!id)
        return std::nullopt;
    Notice n;
    n.id = *id;
    n.title = dStr(o, QStringLiteral("title"));
    n.body = dStr(o, QStringLiteral("body"));
    // 0, no campaign, when it cannot be read.
    n.campaignId = dId(o, QStringLiteral("campaign_id")).value_or(0);
    n.whenText = displayTime(dStr(o, QStringLiteral("created_at")));
    n.read = dBool(o, QStringLiteral("read"));
    return n;
}

#include "Notice.h"

#include "JsonRead.h"

size_t qHash(const Notice &n, size_t seed)
{
    return qHashMulti(seed, n.id, n.title, n.body, n.campaignId, n.whenText, n.read);
}

Notice toNotice(const QJsonObject &o)
{
    Notice n;
    n.id = dInt(o, QStringLiteral("id"));
    n.title = dStr(o, QStringLiteral("title"));
    n.body = dStr(o, QStringLiteral("body"));
    n.campaignId = dInt(o, QStringLiteral("campaign_id"));
    n.whenText = displayTime(dStr(o, QStringLiteral("created_at")));
    n.read = dBool(o, QStringLiteral("read"));
    return n;
}

/*
 * Reads the membership answer into a record and derives its two display texts. toMember fills the
 * fields without judging them; planLabel and remainText then look at isMember first, so leftover
 * plan or date values of a non-member do not show. remainText relies on isoDay to shorten the
 * expiry time.
 */
#include "MemberInfo.h"

#include <JsonRead.h>

#include <TextRules.h>

using namespace Qt::StringLiterals;

MemberInfo::MemberInfo(bool isMember, QString plan, QString expireAt, QString status, qint64 daysLeft)
    : isMember(isMember)
    , plan(std::move(plan))
    , expireAt(std::move(expireAt))
    , status(std::move(status))
    , daysLeft(daysLeft)
{
}

QString MemberInfo::planLabel() const
{
    if (!isMember)
        return u"未开通"_s;
    // Lower-cased for comparison only: "Yearly" matches, while an unknown plan is returned in its
    // own spelling.
    const QString key = plan.toLower();
    if (key == "manual"_L1)
        return u"官方开通"_s;
    if (key == "month"_L1 || key == "monthly"_L1)
        return u"月度会员"_s;
    if (key == "quarter"_L1 || key == "quarterly"_L1)
        return u"季度会员"_s;
    if (key == "year"_L1 || key == "annual"_L1 || key == "yearly"_L1)
        return u"年度会员"_s;
    if (key == "lifetime"_L1 || key == "forever"_L1)
        return u"长期会员"_s;
    return plan.isEmpty() ? u"Vorn 会员"_s : plan;
}

QString MemberInfo::remainText() const
{
    if (!isMember)
        return u"解锁完整 6 维契合度报告与相处建议"_s;
    // No expiry text means unlimited validity, whatever daysLeft holds.
    const QString day = isoDay(expireAt);
    if (day.isEmpty())
        return u"长期有效"_s;
    // With 0 or negative days the count is left out and only the date is shown.
    if (daysLeft < 1)
        return u"有效期至 "_s + day;
    return u"有效期至 "_s + day + u" · 剩余 "_s + QString::number(daysLeft) + u" 天"_s;
}

MemberInfo toMember(const QJsonObject &json)
{
    const QJsonObject m = dObj(json, u"membership"_s).value_or(json);
    MemberInfo info;
    // The nested value wins, then the one beside it in the outer object, then false.
    info.isMember = dBool(m, u"is_member"_s, dBool(json, u"is_member"_s, false));
    info.plan = dStr(m, u"plan"_s);
    info.expireAt = dStr(m, u"expire_at"_s);
    info.status = dStr(m, u"status"_s);
    info.daysLeft = dInt(m, u"days_left"_s, dInt(json, u"days_left"_s, 0));
    return info;
}

QString isoDay(const QString &text)
{
    if (TextRules::count(text) < 10)
        return text;
    const QString head = TextRules::left(text, 10);
    // "2031-04-05T08:00" becomes "2031-04-05"; "20310405T0800" has no dash in its head and stays
    // whole.
    return head.contains(u'-') ? head : text;
}

/*
 * Turns the JSON of a report answer into a ReportData, filling each gap with a default so that the
 * page has something to draw for any input. The `locked` flag is read first because it picks the
 * object the dimensions come from and the default for membership.
 */
#include "ReportData.h"

#include <MemberInfo.h>

#include <JsonRead.h>

#include <TextRules.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
QList<ReportDim> readDims(const QJsonObject &source)
{
    QList<ReportDim> dims;
    // Positions count the objects kept, so a stray value in the array shifts nothing.
    const QList<QJsonObject> objects = dArr(source, u"dimensions"_s);
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const QJsonObject &o = objects[i];
        QString id = dStr(o, u"key"_s);
        // A dimension without a key is named by its position: the third one becomes "dim-2".
        if (id.isEmpty())
            id = u"dim-"_s + QString::number(i);
        dims.append(ReportDim(id, dStr(o, u"name"_s), dInt(o, u"score"_s), dStr(o, u"level"_s), dStr(o, u"text"_s),
                              dBool(o, u"locked"_s)));
    }
    return dims;
}
} // namespace

ReportDim::ReportDim(QString id, QString name, qint64 score, QString level, QString text, bool locked)
    : id(std::move(id))
    , name(std::move(name))
    , score(score)
    , level(std::move(level))
    , text(std::move(text))
    , locked(locked)
{
}

QString ReportData::defaultPaywallTitle()
{
    return u"开通会员解锁完整契合度报告"_s;
}

QString ReportData::defaultPaywallDesc()
{
    return u"会员可查看全部 6 维契合度分析与相处建议"_s;
}

ReportData readReport(const QJsonObject &json)
{
    ReportData r;
    r.locked = dBool(json, u"locked"_s, true);
    // When the answer does not mention membership, an open report counts as a member's and a
    // locked one does not.
    r.isMember = dBool(json, u"is_member"_s, !r.locked);
    const QJsonObject preview = dObj(json, u"preview"_s).value_or(QJsonObject());
    const QJsonObject full = dObj(json, u"report"_s).value_or(QJsonObject());
    r.dims = readDims(r.locked ? preview : full);
    r.generatedAt = isoMinute(dStr(json, u"generated_at"_s));
    r.unlockedCount = dInt(preview, u"unlocked_count"_s, 2);
    // The total falls back from `total_count` to `dimension_count` to the number of dimensions
    // read, so r.dims must be filled before this. A result below 1 is replaced by that number, but
    // at least 6: with no counts, three dimensions give 3 and none give 6.
    const qint64 dimensionCount = dInt(json, u"dimension_count"_s, r.dims.size());
    const qint64 total = dInt(preview, u"total_count"_s, dimensionCount);
    r.totalCount = total >= 1 ? total : std::max<qint64>(r.dims.size(), 6);
    const QJsonObject paywall = dObj(json, u"paywall"_s).value_or(QJsonObject());
    r.paywallTitle = dStr(paywall, u"title"_s, ReportData::defaultPaywallTitle());
    r.paywallDesc = dStr(paywall, u"desc"_s, ReportData::defaultPaywallDesc());
    r.targetName = dStr(dObj(json, u"target"_s).value_or(QJsonObject()), u"nickname"_s);
    return r;
}

QString isoMinute(const QString &text)
{
    if (TextRules::count(text) < 16)
        return isoDay(text);
    // Sixteen characters reach from the year to the minute. Seconds and zone are cut off without
    // conversion, so the hour shown is the one the service sent.
    QString head = leadingChars(text, 16);
    head.replace(u'T', u' ');
    return head;
}

/*
 * Builds the day's card from a JSON object and offers its direction pairs to QML. toToday() starts
 * from a default card and fills it member by member, so a nested object that is absent leaves its
 * defaults standing.
 */
#include "TodayTheme.h"

#include "JsonRead.h"

#include <QJsonArray>
#include <QVariantMap>

// Built anew on each read, with the pairs as maps so that QML can reach both halves by key.
QVariantList TodayTheme::directionList() const
{
    QVariantList out;
    for (const auto &d : directions)
        out.append(QVariantMap{{QStringLiteral("name"), d.first}, {QStringLiteral("action"), d.second}});
    return out;
}

namespace {

// Elements that are not strings are skipped, not converted: ["a", 1, "b"] gives a and b. A missing
// key or a value that is no array gives an empty list.
QStringList textElements(const QJsonObject &o, const QString &key)
{
    QStringList out;
    const QJsonValue value = o.value(key);
    if (!value.isArray())
        return out;
    const QJsonArray items = value.toArray();
    for (const QJsonValue &item : items) {
        if (item.isString())
            out.append(item.toString());
    }
    return out;
}

} // namespace

TodayTheme toToday(const QJsonObject &o)
{
    TodayTheme t;
    t.date = dStr(o, QStringLiteral("date"));
    t.tone = dStr(o, QStringLiteral("tone"));
    if (const auto theme = dObj(o, QStringLiteral("theme"))) {
        t.name = dStr(*theme, QStringLiteral("name"));
        // `t.accent` still holds the struct's default when it is passed here.
        t.accent = dStr(*theme, QStringLiteral("accent"), t.accent);
        t.soft = dStr(*theme, QStringLiteral("soft"), t.soft);
    }
    t.title = dStr(o, QStringLiteral("title"));
    t.note = dStr(o, QStringLiteral("note"));
    t.tips = textElements(o, QStringLiteral("life_tips"));
    if (const auto lucky = dObj(o, QStringLiteral("lucky_color"))) {
        t.luckyName = dStr(*lucky, QStringLiteral("name"));
        t.luckyHex = dStr(*lucky, QStringLiteral("hex"), t.luckyHex);
    }
    t.outfit = textElements(o, QStringLiteral("outfit"));
    const QList<QJsonObject> directions = dArr(o, QStringLiteral("directions"));
    // Entries keep their order, and none is dropped for an empty name or action.
    for (const QJsonObject &d : directions)
        t.directions.append({dStr(d, QStringLiteral("name")), dStr(d, QStringLiteral("action"))});
    return t;
}

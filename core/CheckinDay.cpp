/*
 * Reads a check-in day from JSON and interprets its state text.
 */
#include "CheckinDay.h"

#include "JsonRead.h"

bool CheckinDay::done() const
{
    // Substrings are enough: "checked_today" is done, "today" alone is not.
    return state.contains(QLatin1String("done")) || state.contains(QLatin1String("checked"))
        || state.contains(QLatin1String("filled"));
}

size_t qHash(const CheckinDay &d, size_t seed)
{
    return qHashMulti(seed, d.label, d.date, d.state);
}

CheckinDay toCheckinDay(const QJsonObject &o)
{
    return CheckinDay{dStr(o, QStringLiteral("label")), dStr(o, QStringLiteral("date")),
                      dStr(o, QStringLiteral("state"))};
}

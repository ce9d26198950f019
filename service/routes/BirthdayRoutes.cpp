#include "BirthdayRoutes.h"

#include "Router.h"
#include "ServiceStore.h"

#include <QJsonArray>

#include <algorithm>

void BirthdayRoutes::install(Router &router, ServiceStore &store)
{
    // Birthdays of the people one has matched with, soonest first.
    router.add("GET", QStringLiteral("/api/birthdays"), [&store](const ServiceRequest &r) {
        const QDate today = store.today();
        QList<QPair<int, const ServiceUser *>> soon;
        for (const ServiceUser &u : store.users) {
            if (u.id == r.userId || !store.mutual(r.userId, u.id) || store.blockedEither(r.userId, u.id))
                continue;
            const QDate born = QDate::fromString(u.birthDate, Qt::ISODate);
            if (!born.isValid())
                continue;
            QDate next(today.year(), born.month(), born.day());
            if (!next.isValid())                      // 29 February in a common year
                next = QDate(today.year(), 3, 1);
            if (next < today)
                next = next.addYears(1);
            soon.append({int(today.daysTo(next)), &u});
        }
        std::sort(soon.begin(), soon.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QJsonArray friends;
        for (const auto &entry : soon) {
            const QDate born = QDate::fromString(entry.second->birthDate, Qt::ISODate);
            friends.append(QJsonObject{
                {QStringLiteral("avatar"), store.avatarUrl(entry.second->avatar)},
                {QStringLiteral("nickname"), entry.second->nickname},
                {QStringLiteral("birthday"), born.toString(QStringLiteral("MM-dd"))},
                {QStringLiteral("when"), entry.first == 0 ? QStringLiteral("今天") : entry.first == 1 ? QStringLiteral("明天")
                                                                                          : QStringLiteral("%1天后").arg(entry.first)},
            });
        }
        return ServiceRequest::ok({{QStringLiteral("friends"), friends}});
    });
}

/*
 * Lists today's birthdays among the caller's mutual matches by walking all users, leaving out
 * blocked pairs and people without a readable birth date.
 */
#include "BirthdayRoutes.h"

#include "Router.h"
#include "ServiceStore.h"

#include <QJsonArray>

void BirthdayRoutes::install(Router &router, ServiceStore &store)
{
    // The people one has matched with whose birthday is today (China time); a
    // birthday on 29 February is kept on 1 March in a common year.
    router.add("GET", QStringLiteral("/api/birthdays"), [&store](const ServiceRequest &r) {
        const QDate today = store.today();
        QJsonArray friends;
        for (const ServiceUser &u : store.users) {
            if (u.id == r.userId || !store.mutual(r.userId, u.id) || store.blockedEither(r.userId, u.id))
                continue;
            const QDate born = QDate::fromString(u.birthDate, Qt::ISODate);
            if (!born.isValid())
                continue;
            // born is valid, so only 29 February can fail here. Someone born on 2000-02-29 is
            // moved to 1 March in 2025 but keeps 29 February in 2028. The answer still shows
            // 02-29, since it is formatted from born.
            QDate day(today.year(), born.month(), born.day());
            if (!day.isValid())
                day = QDate(today.year(), 3, 1);
            if (day != today)
                continue;
            friends.append(QJsonObject{
                {QStringLiteral("avatar"), store.avatarUrl(u.avatar)},
                {QStringLiteral("nickname"), u.nickname},
                {QStringLiteral("birthday"), born.toString(QStringLiteral("MM-dd"))},
                {QStringLiteral("when"), QStringLiteral("今天")},
            });
        }
        return ServiceRequest::ok({{QStringLiteral("friends"), friends}});
    });
}

/*
 * Serves notices with per-user read marks, the weekly check-in with its points, and a theme that
 * depends only on the date. Read marks live in each notice as a set of user ids, and
 * noticeVisible() guards both listing and marking. Check-in dates and points live on the user. The
 * reading route works out today's points again from the streak, while the posting route adds them
 * to the balance, and both use the same two point functions so that the figures agree.
 */
#include "ExtrasRoutes.h"

#include "Router.h"
#include "ServiceStore.h"

#include <QJsonArray>

#include <algorithm>

namespace {
using Status = QHttpServerResponse::StatusCode;

// Picks one of three themes by the day of the year, so everyone gets the same one on a given date.
// January 1 is day 1 and gives the second entry, 微风. The tips, outfit and directions are fixed and
// do not follow the theme.
QJsonObject todayTheme(const QDate &day)
{
    struct Theme
    {
        // The rows below fill these fields by position, so a new field must be added at the same
        // place in each row.
        const char *name, *accent, *soft, *title, *note, *tone, *colour, *hex;
    };
    static const Theme themes[] = {
        {"晴朗", "#A9694A", "#F3EAE4", "适合主动开口的一天", "真诚的问候比完美的开场白更打动人。", "温和", "杏色", "#E8B98A"},
        {"微风", "#4A7FA9", "#E4EDF3", "慢慢来，比较快", "把注意力放在对方说的话上。", "平静", "雾蓝", "#8AA9C8"},
        {"暖阳", "#A94A6B", "#F3E4EA", "适合约一杯咖啡", "分享一件今天让你开心的小事。", "热情", "豆沙红", "#C98A9B"},
    };
    // The divisor must equal the number of rows: a larger one would read past the table, a smaller
    // one would leave rows unused.
    const Theme &t = themes[day.dayOfYear() % 3];
    return {
        {QStringLiteral("date"), day.toString(Qt::ISODate)},
        {QStringLiteral("tone"), QString::fromUtf8(t.tone)},
        {QStringLiteral("theme"), QJsonObject{{QStringLiteral("name"), QString::fromUtf8(t.name)},
                                              {QStringLiteral("accent"), QString::fromLatin1(t.accent)},
                                              {QStringLiteral("soft"), QString::fromLatin1(t.soft)}}},
        {QStringLiteral("title"), QString::fromUtf8(t.title)},
        {QStringLiteral("note"), QString::fromUtf8(t.note)},
        {QStringLiteral("life_tips"), QJsonArray{QStringLiteral("早点休息，明天会更有精神"),
                                                 QStringLiteral("出门走走，晒晒太阳"),
                                                 QStringLiteral("给老朋友发条消息")}},
        {QStringLiteral("lucky_color"), QJsonObject{{QStringLiteral("name"), QString::fromUtf8(t.colour)},
                                                    {QStringLiteral("hex"), QString::fromLatin1(t.hex)}}},
        {QStringLiteral("outfit"), QJsonArray{QStringLiteral("浅色针织衫"), QStringLiteral("舒适的平底鞋")}},
        {QStringLiteral("directions"), QJsonArray{
            QJsonObject{{QStringLiteral("name"), QStringLiteral("东南")}, {QStringLiteral("action"), QStringLiteral("约会")}},
            QJsonObject{{QStringLiteral("name"), QStringLiteral("正北")}, {QStringLiteral("action"), QStringLiteral("散步")}},
        }},
    };
}
}

// Base points of one check-in, without the bonus.
int ExtrasRoutes::checkinPoints() { return 10; }

// The weekly bonus replaces the smaller one and is not added to it: a streak of 2 earns 0, 3 to 6
// earn 5, 7 earns 20, 8 earns 5 and 14 earns 20 again.
int ExtrasRoutes::streakBonus(int streak)
{
    // The test for a positive streak matters because 0 % 7 is also 0 and would otherwise earn the
    // weekly bonus.
    if (streak > 0 && streak % 7 == 0)
        return 20;
    return streak >= 3 ? 5 : 0;
}

void ExtrasRoutes::install(Router &router, ServiceStore &store)
{
    router.add("GET", QStringLiteral("/api/notices"), [&store](const ServiceRequest &r) {
        QJsonArray list;
        int unread = 0;
        const auto all = store.notices.values();
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            // Hidden notices are skipped before counting, so unread matches what the user can see
            // in the list.
            if (!store.noticeVisible(*it, r.userId))
                continue;
            const bool read = it->readBy.contains(r.userId);
            unread += read ? 0 : 1;
            list.append(QJsonObject{{QStringLiteral("id"), it->id}, {QStringLiteral("title"), it->title},
                                    {QStringLiteral("body"), it->body}, {QStringLiteral("campaign_id"), it->campaignId},
                                    {QStringLiteral("created_at"), ServiceStore::iso(it->at)},
                                    {QStringLiteral("read"), read}});
        }
        return ServiceRequest::ok({{QStringLiteral("notices"), list}, {QStringLiteral("unread"), unread}});
    });

    router.add("POST", QStringLiteral("/api/notices/read"), [&store](const ServiceRequest &r) {
        // With an id one notice is marked, without one each visible notice is. An id of the wrong
        // type is refused and does not fall back to marking everything.
        if (r.json.contains(QStringLiteral("id"))) {
            const QJsonValue v = r.json.value(QStringLiteral("id"));
            // A value that is not a whole number turns into -1 for the lookup, and the isDouble()
            // test below rejects non-numbers whatever the lookup found.
            const auto it = store.notices.find(v.toInteger(-1));
            if (!v.isDouble() || it == store.notices.end() || !store.noticeVisible(*it, r.userId))
                return ServiceRequest::refuse(Status::NotFound, QStringLiteral("通知不存在"));
            // The set makes a repeated call harmless.
            it->readBy.insert(r.userId);
        } else {
            for (ServiceNotice &n : store.notices) {
                if (store.noticeVisible(n, r.userId))
                    n.readBy.insert(r.userId);
            }
        }
        return ServiceRequest::ok({{QStringLiteral("ok"), true}});
    });

    router.add("GET", QStringLiteral("/api/checkin"), [&store](const ServiceRequest &r) {
        const ServiceUser &me = *store.user(r.userId);
        const QDate today = store.today();
        // Qt counts Monday as 1 and Sunday as 7. On a Wednesday this goes back 2 days, on a Sunday
        // 6, so the week shown always contains today.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        static const char *labels[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
        QJsonArray days;
        for (int i = 0; i < 7; ++i) {
            const QDate day = monday.addDays(i);
            // Stays empty for the days still to come.
            QString state;
            // Today keeps its mark after the check-in, so the week still shows which day is today.
            if (me.checkins.contains(day))
                state = day == today ? QStringLiteral("done today") : QStringLiteral("done");
            else if (day == today)
                state = QStringLiteral("today");
            else if (day < today)
                state = QStringLiteral("missed");
            days.append(QJsonObject{{QStringLiteral("label"), QString::fromUtf8(labels[i])},
                                    {QStringLiteral("date"), day.toString(Qt::ISODate)},
                                    {QStringLiteral("state"), state}});
        }
        const bool done = me.checkins.contains(today);
        // Points are not stored per day but derived again from the streak. Before today's check-in
        // the value is 0.
        const int todayPoints = done ? checkinPoints() + streakBonus(store.checkinStreak(me)) : 0;
        return ServiceRequest::ok({{QStringLiteral("days"), days}, {QStringLiteral("today_points"), todayPoints},
                                   {QStringLiteral("streak"), store.checkinStreak(me)}});
    });

    router.add("POST", QStringLiteral("/api/checkin"), [&store](const ServiceRequest &r) {
        ServiceUser &me = *store.user(r.userId);
        // One check-in per day. The test must come before the insert, because inserting into the
        // set again would pass unnoticed and the points would be added twice.
        if (me.checkins.contains(store.today()))
            return ServiceRequest::refuse(Status::Conflict, QStringLiteral("今天已经签到过了"));
        // Today is inserted before the streak is read, since the bonus is defined for a streak
        // that includes this check-in. A streak of 7 then gives 10 + 20 = 30 points.
        me.checkins.insert(store.today());
        const int streak = store.checkinStreak(me);
        const int gained = checkinPoints(), bonus = streakBonus(streak);
        me.points += gained + bonus;
        return ServiceRequest::ok({{QStringLiteral("gained"), gained}, {QStringLiteral("bonus"), bonus},
                                   {QStringLiteral("streak"), streak}, {QStringLiteral("points"), me.points}});
    });

    router.add("GET", QStringLiteral("/api/daily/today"), [&store](const ServiceRequest &) {
        return ServiceRequest::ok(todayTheme(store.today()));
    });
}

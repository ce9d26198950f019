/*
 * Serves and edits the signed-in user's own record, and answers each successful request with the
 * full profile so the client can replace its copy. The editing handlers for profile, birth data
 * and preferences also move the onboarding field forward, from "social" through "destiny" to
 * "done". Handlers that can refuse a value check their input before they write, so a refused
 * request leaves the record as it was.
 */
#include "MeRoutes.h"

#include "Router.h"
#include "ServiceStore.h"
#include "TextRules.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
using Status = QHttpServerResponse::StatusCode;

// Both spellings reach us ("f"/"m" and "女"/"男"); one is stored.
bool normaliseGender(const QString &in, bool allowAll, QString *out)
{
    // An empty value passes and is handed back empty, leaving its meaning to the caller. On a
    // false return the output is not touched.
    if (in == QLatin1String("f") || in == QStringLiteral("女"))
        *out = QStringLiteral("f");
    else if (in == QLatin1String("m") || in == QStringLiteral("男"))
        *out = QStringLiteral("m");
    else if (in.isEmpty() || (allowAll && in == QLatin1String("all")))
        *out = in;
    else
        return false;
    return true;
}

QHttpServerResponse withUser(const ServiceStore &store, const ServiceUser &u)
{
    return ServiceRequest::ok({{QStringLiteral("user"), store.ownProfile(u)}});
}

// A missing key or a non-string value comes back as an empty string, so callers can't tell "not
// sent" from "sent blank".
QString trimmed(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString().trimmed();
}
}

void MeRoutes::install(Router &router, ServiceStore &store)
{
    router.add("GET", QStringLiteral("/api/me"), [&store](const ServiceRequest &r) {
        return withUser(store, *store.user(r.userId));
    });

    router.add("PUT", QStringLiteral("/api/me/social"), [&store](const ServiceRequest &r) {
        const QString nickname = trimmed(r.json, "nickname");
        const QString city = trimmed(r.json, "city");
        const QString bio = trimmed(r.json, "bio");
        QString gender, seek;
        if (nickname.isEmpty())
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("请填写昵称"));
        // The limits apply to what TextRules::graphemes counts rather than to QString::size, which
        // counts UTF-16 units and would charge many emoji two or more. Exactly 20 still passes.
        if (TextRules::graphemes(nickname) > 20)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("昵称最多 20 个字"));
        if (TextRules::graphemes(city) > 20)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("城市最多 20 个字"));
        if (TextRules::graphemes(bio) > 200)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("自我介绍最多 200 个字"));
        if (!normaliseGender(r.json.value(QStringLiteral("gender")).toString(), false, &gender))
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("性别选择无效"));
        // Only the sought gender may be "all"; the user's own gender is checked with that option
        // off.
        if (!normaliseGender(r.json.value(QStringLiteral("seek_gender")).toString(), true, &seek))
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("想认识的性别选择无效"));
        ServiceUser &u = *store.user(r.userId);
        u.nickname = nickname;
        // A blank gender keeps the stored one, whereas the sought gender, city and bio below are
        // overwritten even when blank.
        if (!gender.isEmpty())
            u.gender = gender;
        u.seekGender = seek;
        u.city = city;
        u.bio = bio;
        // Moves on only from the starting states, so editing the profile later doesn't send a user
        // back to an earlier step.
        if (u.onboarding.isEmpty() || u.onboarding == QLatin1String("new"))
            u.onboarding = QStringLiteral("social");
        return withUser(store, u);
    });

    router.add("PUT", QStringLiteral("/api/me/destiny"), [&store](const ServiceRequest &r) {
        ServiceUser &u = *store.user(r.userId);
        // Skipping advances the wizard but leaves birth data alone, and it returns before the
        // other fields are even read.
        if (r.json.value(QStringLiteral("skip")).toBool()) {
            if (u.onboarding != QLatin1String("done"))
                u.onboarding = QStringLiteral("destiny");
            return withUser(store, u);
        }
        const QString date = trimmed(r.json, "birth_date");
        const QString time = trimmed(r.json, "birth_time");
        const QString city = trimmed(r.json, "birth_city");
        if (!date.isEmpty()) {
            const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
            // Accepts years from 1900 up to and including today. A blank date bypasses this check
            // and later leaves both the stored date and the age unchanged.
            if (!d.isValid() || d.year() < 1900 || d > store.today())
                return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("出生日期格式应为 YYYY-MM-DD"));
        }
        if (!time.isEmpty() && !QTime::fromString(time, QStringLiteral("HH:mm")).isValid())
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("出生时间格式应为 HH:MM"));
        if (TextRules::graphemes(city) > 20)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("出生地最多 20 个字"));
        if (!date.isEmpty()) {
            u.birthDate = date;
            // The age others see follows from the birth date.
            const QDate born = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
            const QDate today = store.today();
            // One year is taken off while this year's birthday is still ahead. Born 15 August 2000
            // and seen on 10 June 2024, the sum is 24 - 1 = 23; from 15 August on it is 24.
            u.age = today.year() - born.year() - ((today.month() < born.month()
                                                   || (today.month() == born.month() && today.day() < born.day())) ? 1 : 0);
        }
        // A blank time alone keeps the stored one; erasing it takes an explicit clear_time flag.
        // The birth city has no such flag and is replaced by whatever was sent.
        if (!time.isEmpty())
            u.birthTime = time;
        else if (r.json.value(QStringLiteral("clear_time")).toBool())
            u.birthTime.clear();
        u.birthCity = city;
        if (u.onboarding != QLatin1String("done"))
            u.onboarding = QStringLiteral("destiny");
        return withUser(store, u);
    });

    router.add("PUT", QStringLiteral("/api/me/prefs"), [&store](const ServiceRequest &r) {
        ServiceUser &u = *store.user(r.userId);
        // Numbers are clamped to 18..99, while a missing or non-numeric value falls back to the
        // stored bound.
        auto age = [&](const char *key, int fallback) {
            const QJsonValue v = r.json.value(QLatin1String(key));
            return v.isDouble() ? std::clamp(v.toInt(), 18, 99) : fallback;
        };
        const int a = age("age_min", u.ageMin), b = age("age_max", u.ageMax);
        // Ordering the pair keeps the minimum at or below the maximum even when one bound is sent.
        // With 25..35 stored, an age_min of 40 gives 40 and 35, saved as 35..40.
        u.ageMin = qMin(a, b);
        u.ageMax = qMax(a, b);
        if (r.json.value(QStringLiteral("city_priority")).isBool())
            u.cityPriority = r.json.value(QStringLiteral("city_priority")).toBool();
        if (r.json.value(QStringLiteral("use_bazi")).isBool())
            u.useBazi = r.json.value(QStringLiteral("use_bazi")).toBool();
        // Saving the preferences is the wizard's last step.
        u.onboarding = QStringLiteral("done");
        // Runs on each save, after onboarding has been set, so the store sees the user as
        // finished.
        store.creditInviter(u);
        return withUser(store, u);
    });

    router.add("GET", QStringLiteral("/api/me/privacy"), [&store](const ServiceRequest &r) {
        return withUser(store, *store.user(r.userId));
    });

    router.add("PUT", QStringLiteral("/api/me/privacy"), [&store](const ServiceRequest &r) {
        ServiceUser &u = *store.user(r.userId);
        // Maps each request key to the field it controls, so checking and writing walk the same
        // list. The pointers lead into the user record and are used only within this call.
        const QList<QPair<QString, bool *>> switches = {
            {QStringLiteral("hide_active"), &u.hideActive},
            {QStringLiteral("hide_hour"), &u.hideHour},
            {QStringLiteral("notify_match"), &u.notifyMatch},
            {QStringLiteral("notify_message"), &u.notifyMessage},
        };
        // All switches are checked in a pass of their own; with a single loop, a bad third value
        // would be refused after the first two had been saved. Absent keys are left as they are.
        for (const auto &s : switches) {
            if (r.json.contains(s.first) && !r.json.value(s.first).isBool())
                return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("设置值无效"));
        }
        for (const auto &s : switches) {
            if (r.json.contains(s.first))
                *s.second = r.json.value(s.first).toBool();
        }
        return withUser(store, u);
    });
}

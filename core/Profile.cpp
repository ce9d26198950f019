/*
 * Turns a JSON object into a user profile and derives the avatar's address from the stored key or
 * URL. Reading never rejects an object, so a caller that needs a usable person must check for id
 * 0, as toPost does.
 */
#include "Profile.h"

#include "JsonRead.h"

QString Profile::avatarURL() const
{
    // Derived on each read, so it follows a changed avatar field.
    return avatarFull(avatar);
}

size_t qHash(const Profile &p, size_t seed)
{
    // Lists the same fields as the defaulted equality; equal profiles must give equal hashes.
    return qHashMulti(seed, p.id, p.nickname, p.gender, p.city, p.bio, p.avatar, p.age, p.active,
                      p.verified, p.phone, p.points, p.checkedInToday, p.streak, p.liked,
                      p.seekGender);
}

Profile toProfile(const QJsonObject &o)
{
    Profile p;
    // 0 when unreadable: a person the client cannot name is never acted on.
    p.id = dId(o, QStringLiteral("id")).value_or(0);
    p.nickname = dStr(o, QStringLiteral("nickname"));
    p.gender = dStr(o, QStringLiteral("gender"));
    p.city = dStr(o, QStringLiteral("city"));
    p.bio = dStr(o, QStringLiteral("bio"));
    p.avatar = dStr(o, QStringLiteral("avatar"));
    p.age = dInt(o, QStringLiteral("age"));
    p.active = dStr(o, QStringLiteral("active"));
    p.verified = dBool(o, QStringLiteral("verified"));
    p.phone = dStr(o, QStringLiteral("phone"));
    p.points = dInt(o, QStringLiteral("points"));
    p.checkedInToday = dBool(o, QStringLiteral("checked_in_today"));
    p.streak = dInt(o, QStringLiteral("checkin_streak"));
    p.liked = dBool(o, QStringLiteral("liked"));
    p.seekGender = dStr(o, QStringLiteral("seek_gender"));
    return p;
}

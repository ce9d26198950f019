// Profile, preference and privacy operations of the store.
#include "AppState.h"

#include "JsonRead.h"

#include <QPointer>

using namespace Qt::StringLiterals;

#include <algorithm>

namespace {

// For the request only: the store keeps the ages as the user chose them.
qint64 clampAge(qint64 age)
{
    return std::clamp<qint64>(age, 18, 99);
}

}

QCoro::Task<bool> AppState::putUser(QString path, QJsonObject body)
{
    const Answer r = co_await awaitAnswer(m_api->put(path, body));
    if (!r.usable)
        co_return false;
    if (const auto user = dObj(r.value, u"user"_s)) {
        setMe(toProfile(*user));
        setOnboarding(dStr(*user, u"onboarding"_s, m_onboarding));
    }
    co_return true;
}

QCoro::Task<bool> AppState::saveSocial(QString nickname, QString gender, QString seekGender, QString city, QString bio)
{
    const QJsonObject body{
        {u"nickname"_s, nickname},
        {u"gender"_s, gender},
        {u"seek_gender"_s, seekGender},
        {u"city"_s, city},
        {u"bio"_s, bio},
    };
    const bool saved = co_await putUser(u"/api/me/social"_s, body);
    co_return saved;
}

QCoro::Task<bool> AppState::saveDestiny(QString birthDate, QString birthTime, QString birthCity, bool skip)
{
    QJsonObject body{{u"skip"_s, skip}};
    if (!skip) {
        if (!birthDate.isEmpty())
            body.insert(u"birth_date"_s, birthDate);
        if (!birthTime.isEmpty())
            body.insert(u"birth_time"_s, birthTime);
        body.insert(u"birth_city"_s, birthCity);
    }
    const bool saved = co_await putUser(u"/api/me/destiny"_s, body);
    co_return saved;
}

QCoro::Task<bool> AppState::finishOnboarding(qint64 ageMin, qint64 ageMax, bool cityPriority, bool useBazi)
{
    const Session self = currentSession();
    const bool saved = co_await savePrefs(ageMin, ageMax, cityPriority, useBazi, false);
    if (!saved)
        co_return false;
    setOnboarding(u"done"_s);
    co_await loadMe();
    if (!self)
        co_return true;
    co_await loadDiscover();
    co_return true;
}

QCoro::Task<bool> AppState::savePrefs(qint64 ageMin, qint64 ageMax, bool cityPriority, std::optional<bool> useBazi,
                                      bool silent)
{
    QJsonObject body{
        {u"age_min"_s, clampAge(ageMin)},
        {u"age_max"_s, clampAge(ageMax)},
        {u"city_priority"_s, cityPriority},
    };
    if (useBazi)
        body.insert(u"use_bazi"_s, *useBazi);
    // A failure is shown also when silent: silence is for the success toast only.
    const Answer r = co_await awaitAnswer(m_api->put(u"/api/me/prefs"_s, body));
    if (!r.usable)
        co_return false;
    MatchPrefs prefs;
    prefs.ageMin = ageMin;
    prefs.ageMax = ageMax;
    prefs.cityPriority = cityPriority;
    prefs.useBazi = useBazi.value_or(m_prefs.useBazi);
    setPrefs(prefs);
    if (!silent)
        showToast(u"已保存遇见筛选"_s);
    co_return true;
}

QCoro::Task<> AppState::loadPrefs()
{
    co_await loadMe();
}

QCoro::Task<> AppState::loadPrivacy()
{
    const Session self = currentSession();
    const JsonResult r = co_await m_api->getObject(u"/api/me/privacy"_s);
    if (!self || !r.ok())
        co_return;
    setPrivacy(toPrivacy(r.value));
}

QCoro::Task<> AppState::savePrivacy(QJsonObject body)
{
    const Answer r = co_await awaitAnswer(m_api->put(u"/api/me/privacy"_s, body));
    if (!r.usable)
        co_return;
    setPrivacy(toPrivacy(r.value));
    showToast(u"已保存"_s);
}

// Profile, preference and privacy operations of the store.
#include "AppState.h"

#include "JsonRead.h"

#include <QPointer>

using namespace Qt::StringLiterals;

#include <algorithm>

namespace {

// Ages the service holds: 18 to 99.
qint64 clampAge(qint64 age)
{
    // Both ends are inclusive: 16 becomes 18, 120 becomes 99, and 30 stays.
    return std::clamp<qint64>(age, 18, 99);
}

// The switches with the one named by its key set; an unknown key changes none.
PrivacyPrefs withSwitch(PrivacyPrefs prefs, const QString &key, bool on)
{
    if (key == u"hide_active"_s)
        prefs.hideActive = on;
    else if (key == u"notify_match"_s)
        prefs.notifyMatch = on;
    else if (key == u"notify_message"_s)
        prefs.notifyMessage = on;
    return prefs;
}

}

// The arguments are taken by value because the coroutine may still need them after the caller's
// own strings are gone. The result is true for any usable answer, even one without a user object;
// the profile shown then stays.
QCoro::Task<bool> AppState::putUser(QString path, QJsonObject body)
{
    const Answer r = co_await awaitAnswer(m_api->put(path, body));
    if (!r.usable)
        co_return false;
    if (const auto user = dObj(r.value, u"user"_s)) {
        setMe(toProfile(*user));
        // The current stage is the default, so an answer that leaves it out does not reset the
        // progress.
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
    // When skipping, the flag is sent alone and the birth details passed in are ignored. Otherwise
    // an empty date or time is left out, while the city is sent even when empty.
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
    // Set only once the preferences are saved, so a failed save leaves the user at the same stage.
    setOnboarding(u"done"_s);
    co_await loadMe();
    // The save itself succeeded, so the answer is still true; only the remaining reload is
    // skipped.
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
    // Three cases: true and false are sent, while no value leaves the key out and keeps the stored
    // choice further down.
    if (useBazi)
        body.insert(u"use_bazi"_s, *useBazi);
    // A failure is shown also when silent: silence is for the success toast only.
    const Answer r = co_await awaitAnswer(m_api->put(u"/api/me/prefs"_s, body));
    if (!r.usable)
        co_return false;
    // The ages as sent, so the pages never show ages the service does not hold.
    MatchPrefs prefs;
    prefs.ageMin = clampAge(ageMin);
    prefs.ageMax = clampAge(ageMax);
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
    const LoadTicket load = startLoad(Load::Privacy);
    // A load asks for nothing: it only gives way to requests sent after it.
    const quint64 seq = m_privacySeq;
    // If the number was 4 when this load began and a switch is saved as 5 meanwhile, that switch
    // keeps its shown value and the others come from this answer.
    const JsonResult r = co_await m_api->getObject(u"/api/me/privacy"_s);
    if (!load || !r.ok())
        co_return;
    applyPrivacy(toPrivacy(r.value), seq);
}

QCoro::Task<> AppState::savePrivacy(QJsonObject body)
{
    const Session self = currentSession();
    // Each save takes the next number and stamps it on the keys it carries, which is how later
    // answers tell who asked last for each switch.
    const quint64 seq = ++m_privacySeq;
    for (auto it = body.constBegin(); it != body.constEnd(); ++it)
        m_privacyLatest.insert(it.key(), seq);
    const JsonResult r = co_await m_api->put(u"/api/me/privacy"_s, body);
    if (!self)
        co_return;
    // When every key it carried has been sent again since, the newer request
    // decides, whatever this one's outcome: no value, no toast.
    const QStringList keys = body.keys();
    // all_of is true for an empty list, so without the first test a body with no keys would count
    // as superseded. If save 5 carries two keys and save 6 only one of them, save 5 still counts
    // for the other.
    const bool superseded = !keys.isEmpty() && std::all_of(keys.begin(), keys.end(), [&](const QString &key) {
        return m_privacyLatest.value(key) > seq;
    });
    if (superseded)
        co_return;
    if (!r.ok()) {
        showToast(r.message());
        co_return;
    }
    applyPrivacy(toPrivacy(r.value), seq);
    showToast(u"已保存"_s);
}

QCoro::Task<> AppState::savePrivacySwitch(QString key, bool on)
{
    // The switch is shown before the request leaves. It also has to be in m_privacy by then,
    // because applyPrivacy() keeps the value from there when an older answer arrives.
    setPrivacy(withSwitch(m_privacy, key, on));
    const QJsonObject body{{key, on}};
    co_await savePrivacy(body);
}

void AppState::applyPrivacy(const PrivacyPrefs &answer, quint64 seq)
{
    // The comparison is strict, so a request's own answer is accepted for its own keys. A key that
    // was never sent reads as 0 and is never newer.
    const auto newer = [&](const QString &key) { return m_privacyLatest.value(key) > seq; };
    PrivacyPrefs next = answer;
    if (newer(u"hide_active"_s))
        next.hideActive = m_privacy.hideActive;
    if (newer(u"notify_match"_s))
        next.notifyMatch = m_privacy.notifyMatch;
    if (newer(u"notify_message"_s))
        next.notifyMessage = m_privacy.notifyMessage;
    setPrivacy(next);
}

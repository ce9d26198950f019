/*
 * Fills a profile form from the store's user and writes it back. saveNow() sends the social
 * fields, then the birth fields if there is a date, and finally reloads the user into the store;
 * m_saving turns away a second save until that is done. fill() leaves the birth fields alone.
 */
#include "ProfileEditPageState.h"

#include "FormText.h"

#include <AppState.h>

#include <QVariantMap>

namespace {
QVariantMap option(const QString &value, const QString &label)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}
} // namespace

// Only the bio is capped here; the other limits keep their default of -1, meaning no cap.
ProfileEditPageState::ProfileEditPageState(QObject *parent)
    : ProfileFields({.bio = kBioLimit}, parent)
{
}

void ProfileEditPageState::setSaving(bool v)
{
    change(m_saving, v, &ProfileEditPageState::savingChanged);
}

QVariantList ProfileEditPageState::genderOptions() const
{
    return {option(QStringLiteral("f"), QStringLiteral("女生")), option(QStringLiteral("m"), QStringLiteral("男生"))};
}

QVariantList ProfileEditPageState::seekOptions() const
{
    return {option(QStringLiteral("f"), QStringLiteral("女生")), option(QStringLiteral("m"), QStringLiteral("男生")),
            option(QStringLiteral("all"), QStringLiteral("都可以"))};
}

void ProfileEditPageState::fill()
{
    AppState *app = AppState::current();
    const auto me = app ? app->me() : std::nullopt;
    // With no store or no user the form stays as it is.
    if (!me)
        return;
    m_nickname = me->nickname;
    m_gender = me->gender;
    // Starting from the kept choice means saving no longer erases "想认识".
    m_seekGender = me->seekGender;
    m_city = me->city;
    m_bio = me->bio;
    emit changed();
}

void ProfileEditPageState::clearBirth()
{
    m_birthDate.clear();
    m_birthTime.clear();
    m_birthCity.clear();
    emit changed();
}

void ProfileEditPageState::save()
{
    saveNow();
}

QCoro::Task<> ProfileEditPageState::saveNow()
{
    if (m_saving)
        co_return;
    AppState *app = AppState::current();
    if (!app)
        co_return;
    setSaving(true);
    const Alive self = alive();
    // These copies are what gets sent if the page is gone when the first save returns.
    QString birthDate = m_birthDate, birthTime = m_birthTime, birthCity = m_birthCity;
    const bool ok = co_await app->saveSocial(m_nickname, m_gender, m_seekGender, m_city, m_bio);
    // The birth fields are read once the profile is saved, so a "不透露" pressed
    // meanwhile still keeps them from being sent.
    if (self) {
        birthDate = m_birthDate;
        birthTime = m_birthTime;
        birthCity = m_birthCity;
    }
    if (ok && !birthDate.isEmpty())
        co_await app->saveDestiny(birthDate, birthTime, birthCity, false);
    // Runs after a failed save too, and the page counts as saving until it ends.
    co_await app->loadMe();
    if (self)
        setSaving(false);
}

/*
 * Loads the user's profile, holds the edits and sends them back in separate saves for the basic
 * profile, the birth data and the privacy switches. load(), saveCard() and savePrivacyNow() hand
 * the user object of a good answer to apply(), so the form then shows what the service returned.
 * m_loaded turns true after the first good load and gates both card saves and the switches. After
 * each request the code checks that the object still exists before it touches a member.
 */
#include "ProfileEditState.h"

#include "FormText.h"

#include <API.h>
#include <AppState.h>
#include <JsonRead.h>


namespace {
// The constructor's list names no birthDate or birthTime, so those two keep whatever FieldLimits
// gives them by default.
constexpr int kNicknameLimit = 20;
constexpr int kCityLimit = 20;
constexpr int kBioLimit = 200;
constexpr int kBirthCityLimit = 20;

// An answer without a "user" object gives an empty object, so callers can pass the result straight
// to apply().
QJsonObject userOf(const QJsonObject &answer)
{
    return dObj(answer, QStringLiteral("user")).value_or(QJsonObject());
}
} // namespace

// The last argument starts the page in its loading state, which ends when load() calls
// setLoading(false).
ProfileEditState::ProfileEditState(QObject *parent)
    : ProfileFields({.nickname = kNicknameLimit, .city = kCityLimit, .bio = kBioLimit, .birthCity = kBirthCityLimit},
                    parent, true)
{
    // The buttons and titles follow the shared flags too.
    connect(this, &PageState::loadingChanged, this, &ProfileEditState::changed);
    connect(this, &PageState::errChanged, this, &ProfileEditState::changed);
}

API &ProfileEditState::api() const
{
    // A client set through setApi() wins over the shared one. It is held as a plain pointer and
    // not owned, so it must outlive the requests made here.
    if (m_api)
        return *m_api;
    return AppState::currentApi();
}


QString ProfileEditState::socialButtonTitle() const
{
    return m_savingSocial ? QStringLiteral("保存中…") : QStringLiteral("保存基本资料");
}

QString ProfileEditState::birthButtonTitle() const
{
    return m_savingBirth ? QStringLiteral("保存中…") : QStringLiteral("保存出生信息");
}

void ProfileEditState::tapGender(const QString &chip)
{
    if (m_gender != chip) {
        m_gender = chip;
        emit changed();
    }
}

void ProfileEditState::tapSeekGender(const QString &chip)
{
    // Tapping the chosen chip again clears the choice, whereas tapGender() ignores such a tap.
    m_seekGender = (m_seekGender == chip) ? QString() : chip;
    emit changed();
}

void ProfileEditState::flipSwitch(const QString &key, bool on)
{
    if (!m_loaded)
        return;
    if (key == QLatin1String("hide_hour"))
        m_hideHour = on;
    else if (key == QLatin1String("notify_match"))
        m_notifyMatch = on;
    else if (key == QLatin1String("notify_message"))
        m_notifyMessage = on;
    else
        return;
    emit changed();
    // The key doubles as the JSON member name: switching "hide_hour" on sends only {"hide_hour":
    // true} and leaves the other switches out.
    savePrivacy(QJsonObject{{key, on}});
}

void ProfileEditState::appear()
{
    if (!m_loaded)
        load();
}

QCoro::Task<> ProfileEditState::load()
{
    const Alive self = alive();
    setErr(QString());
    emit changed();
    const JsonResult r = co_await api().getObject(QStringLiteral("/api/me"));
    if (!self)
        co_return;
    if (r.ok()) {
        apply(userOf(r.value));
        // A failed load leaves this false, so the next appear() tries again.
        m_loaded = true;
    } else {
        setErr(r.message());
    }
    setLoading(false);
    emit changed();
}

void ProfileEditState::apply(const QJsonObject &user)
{
    // Writes the members directly instead of through the setters, so the edit limits are not
    // applied here and one changed() at the end covers the whole form.
    m_nickname = dStr(user, QStringLiteral("nickname"));
    m_gender = dStr(user, QStringLiteral("gender"));
    m_seekGender = dStr(user, QStringLiteral("seek_gender"));
    m_city = dStr(user, QStringLiteral("city"));
    m_bio = dStr(user, QStringLiteral("bio"));
    m_birthDate = dStr(user, QStringLiteral("birth_date"));
    m_birthTime = dStr(user, QStringLiteral("birth_time"));
    m_birthCity = dStr(user, QStringLiteral("birth_city"));
    m_hideHour = dBool(user, QStringLiteral("hide_hour"));
    m_notifyMatch = dBool(user, QStringLiteral("notify_match"));
    m_notifyMessage = dBool(user, QStringLiteral("notify_message"));
    emit changed();
}

// The returned tasks are dropped on purpose-built wrappers like these because QCoro starts a
// coroutine at once and lets it run on without its handle.
void ProfileEditState::saveSocial() { saveSocialNow(); }
void ProfileEditState::saveBirth() { saveBirthNow(); }
void ProfileEditState::savePrivacy(QJsonObject body) { savePrivacyNow(std::move(body)); }

QCoro::Task<> ProfileEditState::saveSocialNow()
{
    if (m_savingSocial || !m_loaded)
        co_return;
    const QJsonObject body{{QStringLiteral("nickname"), FormText::trimHorizontal(m_nickname)},
                           {QStringLiteral("gender"), m_gender},
                           {QStringLiteral("seek_gender"), m_seekGender},
                           {QStringLiteral("city"), FormText::trimHorizontal(m_city)},
                           {QStringLiteral("bio"), m_bio}};
    co_await saveCard(m_savingSocial, QStringLiteral("/api/me/social"), body,
                      QStringLiteral("已保存"));
}

QCoro::Task<> ProfileEditState::saveBirthNow()
{
    if (m_savingBirth || !m_loaded)
        co_return;
    QJsonObject body;
    const QString date = FormText::trimHorizontal(m_birthDate);
    const QString time = FormText::trimHorizontal(m_birthTime);
    // An empty date is left out of the body, while an empty time is sent as an explicit
    // clear_time. With a date but no time, the body holds birth_date, clear_time: true and
    // birth_city.
    if (!date.isEmpty())
        body.insert(QStringLiteral("birth_date"), date);
    if (!time.isEmpty())
        body.insert(QStringLiteral("birth_time"), time);
    else
        body.insert(QStringLiteral("clear_time"), true);
    body.insert(QStringLiteral("birth_city"), FormText::trimHorizontal(m_birthCity));
    co_await saveCard(m_savingBirth, QStringLiteral("/api/me/destiny"), body,
                      QStringLiteral("出生信息已保存"));
}

// `saving` is the card's own busy flag; the whole app reloads the user after a
// save so every other view shows the new profile too.
QCoro::Task<> ProfileEditState::saveCard(bool &saving, QString path, QJsonObject body,
                                         QString okText)
{
    // Set before the request is sent, so a second tap returns early in the caller. The reference
    // points at a member of this object, so after a wait it may be written only once `self` has
    // been checked.
    saving = true;
    setErr(QString());
    m_ok.clear();
    emit changed();
    const Alive self = alive();
    const JsonResult r = co_await api().put(path, body);
    if (!self)
        co_return;
    if (r.ok()) {
        apply(userOf(r.value));
        m_ok = okText;
        emit changed();
        if (AppState *app = AppState::current())
            co_await app->loadMe();
        // loadMe() waits too, so the object may have gone since the first check. The busy flag
        // stays on until this reload has ended.
        if (!self)
            co_return;
    } else {
        setErr(r.message());
    }
    saving = false;
    emit changed();
}

QCoro::Task<> ProfileEditState::savePrivacyNow(QJsonObject body)
{
    const Alive self = alive();
    const JsonResult r = co_await api().put(QStringLiteral("/api/me/privacy"), body);
    if (!self)
        co_return;
    if (r.ok()) {
        apply(userOf(r.value));
        m_ok = QStringLiteral("已保存");
    } else {
        setErr(r.message());
    }
    emit changed();
}

/*
 * Runs a three-step form: social details, birth details, then matching preferences. fill() copies
 * the store's user and preferences in once; next() and skip() raise the submitting flag and start
 * a coroutine that saves and then moves the step. canNext() is false while a save runs, which
 * keeps next() from starting a second one, and the constructor relays its inputs into
 * canNextChanged. Steps are numbered 0 to 2, and no step is set after the last save.
 */
#include "OnboardingState.h"

#include "FormText.h"

#include <AppState.h>

#include <QVariantMap>

#include <algorithm>

namespace {
constexpr int kAgeFloor = 18;
constexpr int kAgeCeiling = 99;

QVariantList options(const QList<QPair<QString, QString>> &valueToLabel)
{
    // A sorted copy makes the order independent of how the caller lists the pairs: "m", "f", "all"
    // come out as "all", "f", "m".
    auto sorted = valueToLabel;
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QVariantList list;
    for (const auto &[value, label] : sorted)
        list.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}});
    return list;
}
} // namespace

// The limits are passed by position: nickname, city, bio, birth date, birth time, birth city. They
// are all ints, so a swapped pair would still compile.
OnboardingState::OnboardingState(QObject *parent)
    : ProfileFields({kNicknameLimit, kCityLimit, kBioLimit, kBirthDateLimit, kBirthTimeLimit, kBirthCityLimit}, parent)
{
    m_gender = QStringLiteral("f");
    m_seekGender = QStringLiteral("m");
    connect(this, &ProfileFields::changed, this, &OnboardingState::canNextChanged);
    connect(this, &OnboardingState::submittingChanged, this, &OnboardingState::canNextChanged);
    connect(this, &OnboardingState::stepChanged, this, &OnboardingState::canNextChanged);
}

QStringList OnboardingState::stepTitles()
{
    return {QStringLiteral("先认识一下你"), QStringLiteral("让契合度更准一点"), QStringLiteral("想看什么样的人")};
}

QStringList OnboardingState::stepHints()
{
    return {QStringLiteral("这些信息会展示给别人，昵称和城市随时能改"),
            QStringLiteral("出生信息仅用于计算契合度，不会公开，也可以跳过"),
            QStringLiteral("推荐与筛选会按这里的偏好生效，之后可在「我的」里调整")};
}

void OnboardingState::setAges(int min, int max)
{
    // Both ends share one signal because the range text shows them together.
    if (min == m_ageMin && max == m_ageMax)
        return;
    m_ageMin = min;
    m_ageMax = max;
    emit agesChanged();
}

void OnboardingState::setAgeMin(int v)
{
    // The cap at the upper end is applied last, so the range cannot turn over. With 22 to 35 set,
    // 10 becomes 18 and 40 becomes 35.
    setAges(std::min(m_ageMax, std::max(v, kAgeFloor)), m_ageMax);
}

void OnboardingState::setAgeMax(int v)
{
    // The mirror case: with 22 to 35 set, 120 becomes 99 and 10 becomes 22.
    setAges(m_ageMin, std::max(m_ageMin, std::min(v, kAgeCeiling)));
}

void OnboardingState::setStep(int step)
{
    change(m_step, step, &OnboardingState::stepChanged);
}

void OnboardingState::setSubmitting(bool v)
{
    change(m_submitting, v, &OnboardingState::submittingChanged);
}

bool OnboardingState::canNext() const
{
    if (m_submitting)
        return false;
    // Only the first step has a required field, a nickname that is more than whitespace; the birth
    // details and preferences may stay as they are.
    if (m_step != 0)
        return true;
    return !m_nickname.trimmed().isEmpty();
}

QString OnboardingState::counterText() const
{
    return QStringLiteral("第 %1 / 3 步").arg(m_step + 1);
}

QVariantList OnboardingState::progress() const
{
    QVariantList filled;
    // On step 1 this gives true, true, false.
    for (int i = 0; i < stepTitles().size(); ++i)
        filled.append(i <= m_step);
    return filled;
}

QString OnboardingState::stepTitle() const
{
    return stepTitles().value(std::clamp(m_step, 0, 2));
}

QString OnboardingState::stepHint() const
{
    return stepHints().value(std::clamp(m_step, 0, 2));
}

QString OnboardingState::primaryTitle() const
{
    return m_step == 2 ? QStringLiteral("完成，开始遇见") : QStringLiteral("下一步");
}

QString OnboardingState::ageRangeText() const
{
    return QStringLiteral("想看 %1 - %2 岁").arg(m_ageMin).arg(m_ageMax);
}

QString OnboardingState::ageMinLabel() const
{
    return QStringLiteral("最小 %1").arg(m_ageMin);
}

QString OnboardingState::ageMaxLabel() const
{
    return QStringLiteral("最大 %1").arg(m_ageMax);
}

QString OnboardingState::cityPriorityDesc() const
{
    return m_cityPriority ? QStringLiteral("优先展示同城的人") : QStringLiteral("不限城市");
}

QString OnboardingState::useCompatDesc() const
{
    return m_useCompat ? QStringLiteral("推荐里展示契合度参考") : QStringLiteral("不在推荐里展示");
}

QVariantList OnboardingState::genderOptions() const
{
    return options({{QStringLiteral("f"), QStringLiteral("女生")}, {QStringLiteral("m"), QStringLiteral("男生")}});
}

QVariantList OnboardingState::seekOptions() const
{
    return options({{QStringLiteral("m"), QStringLiteral("男生")},
                    {QStringLiteral("f"), QStringLiteral("女生")},
                    {QStringLiteral("all"), QStringLiteral("都可以")}});
}

void OnboardingState::fill()
{
    if (m_loaded)
        return;
    // Set before anything is copied, so that a later call cannot overwrite what the user has
    // typed.
    m_loaded = true;
    emit loadedChanged();
    AppState *app = AppState::current();
    if (!app)
        return;
    // Values from the store are taken whole: the limits apply to edits only.
    if (const auto me = app->me()) {
        m_nickname = me->nickname;
        m_city = me->city;
        m_bio = me->bio;
        // A user without a gender gets the same default as the constructor sets.
        m_gender = me->gender.isEmpty() ? QStringLiteral("f") : me->gender;
        emit changed();
    }
    const auto prefs = app->prefs();
    m_ageMin = prefs.ageMin;
    m_ageMax = prefs.ageMax;
    // The ages are assigned directly, past the clamps of the setters, so the signal has to be sent
    // by hand.
    emit agesChanged();
    change(m_cityPriority, prefs.cityPriority, &OnboardingState::cityPriorityChanged);
    change(m_useCompat, prefs.useBazi, &OnboardingState::useCompatChanged);
}

void OnboardingState::next()
{
    if (!canNext())
        return;
    // The flag goes up before the coroutine starts, because without a store runNext() clears it
    // again before returning.
    setSubmitting(true);
    runNext(m_step);
}

QCoro::Task<> OnboardingState::runNext(int step)
{
    const Alive self = alive();
    AppState *app = AppState::current();
    if (!app) {
        setSubmitting(false);
        co_return;
    }
    if (step == 0) {
        const bool ok = co_await app->saveSocial(m_nickname.trimmed(), m_gender, m_seekGender, m_city.trimmed(),
                                                 m_bio.trimmed());
        if (!self)
            co_return;
        // A failed save ends the submitting state but stays on this step, so the user can press
        // again.
        setSubmitting(false);
        if (ok)
            setStep(1);
    } else if (step == 1) {
        // The date decides whether birth details are sent. When it is blank, a typed time or city
        // is dropped and the call is the same as in runSkip().
        const QString date = FormText::trimHorizontal(m_birthDate);
        if (date.isEmpty())
            co_await app->saveDestiny(QString(), QString(), QString(), true);
        else
            co_await app->saveDestiny(date, FormText::trimHorizontal(m_birthTime),
                                      FormText::trimHorizontal(m_birthCity), false);
        if (!self)
            co_return;
        // The step advances whatever came of the save, as its result is not read here.
        setSubmitting(false);
        setStep(2);
    } else {
        const bool ok = co_await app->finishOnboarding(m_ageMin, m_ageMax, m_cityPriority, m_useCompat);
        if (self)
            setSubmitting(false);
        // The message goes through the store rather than the page, so it is shown even if the page
        // has closed meanwhile.
        if (!ok)
            app->showToast(QStringLiteral("保存失败，请稍后重试"));
    }
}

void OnboardingState::skip()
{
    setSubmitting(true);
    runSkip();
}

QCoro::Task<> OnboardingState::runSkip()
{
    const Alive self = alive();
    // Without a store there is nothing to save, yet the wizard still moves on, whereas runNext()
    // stays where it is.
    if (AppState *app = AppState::current())
        co_await app->saveDestiny(QString(), QString(), QString(), true);
    if (!self)
        co_return;
    setSubmitting(false);
    setStep(2);
}

void OnboardingState::back()
{
    // Only the step changes: the typed fields stay filled, and what was saved is not undone.
    if (m_step >= 1)
        setStep(m_step - 1);
}

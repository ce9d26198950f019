/*
 * Keeps the sign-in form, decides when its two buttons work and drives the code request, the
 * countdown and the login. Setters emit only on a real change or to correct the invite field, and
 * the constructor relays the signals behind the button rules into formChanged, so the derived
 * getters compute from the fields and cache nothing. sendCode() starts a request and a countdown
 * that run independently; signIn() hands the fields to the store, whose busy state is mirrored
 * onto the page.
 */
#include "LoginState.h"

#include "Graphemes.h"

#include <TextRules.h>

#include <AppState.h>

#include <Clock.h>


#ifndef VORN_DEMO_PHONE
#define VORN_DEMO_PHONE ""
#endif
#ifndef VORN_DEMO_CODE
#define VORN_DEMO_CODE ""
#endif

namespace {
constexpr int kCountdownSeconds = 60;
constexpr int kInviteLimit = 16;
constexpr int kMinCodeLength = 4;
constexpr int kPhoneLength = 11;
} // namespace

LoginState::LoginState(QObject *parent)
    : PageState(parent, false)
    , m_phone(demoPhone())
    , m_clock(Clock::system())
{
    // inviteChanged is left out because no button rule reads the invite.
    for (auto sig : {&LoginState::phoneChanged, &LoginState::codeChanged, &LoginState::agreedChanged,
                     &LoginState::countingChanged, &LoginState::sendingChanged})
        connect(this, sig, this, &LoginState::formChanged);
    // The page is busy while the store signs in.
    if (AppState *app = AppState::current()) {
        // Read once here, since the signal tells only of later changes.
        setBusy(app->busy());
        connect(app, &AppState::busyChanged, this, [this, app] { setBusy(app->busy()); });
    }
}

QString LoginState::demoPhone()
{
    return QStringLiteral(VORN_DEMO_PHONE);
}

QString LoginState::demoCode()
{
    return QStringLiteral(VORN_DEMO_CODE);
}

void LoginState::setPhone(const QString &phone)
{
    if (phone == m_phone)
        return;
    m_phone = phone;
    emit phoneChanged();
}

void LoginState::setCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    emit codeChanged();
}

void LoginState::setInvite(const QString &invite)
{
    // Cutting comes before comparing. With 16 characters stored, typing a 17th gives the same kept
    // text, so a plain change test would emit nothing and leave the field showing 17.
    const QString kept = TextRules::left(invite, kInviteLimit);
    if (kept == m_invite) {
        // The field may hold more than was kept: tell it to show the kept text again.
        if (kept != invite)
            emit inviteChanged();
        return;
    }
    m_invite = kept;
    emit inviteChanged();
}

void LoginState::setCounting(int counting)
{
    if (counting == m_counting)
        return;
    m_counting = counting;
    emit countingChanged();
}

void LoginState::setSending(bool sending)
{
    change(m_sending, sending, &LoginState::sendingChanged);
}

bool LoginState::phoneValid() const
{
    return Graphemes::allNumeric(m_phone, kPhoneLength);
}

QString LoginState::codeButtonText() const
{
    return m_counting == 0 ? QStringLiteral("获取验证码") : QString::number(m_counting) + QLatin1Char('s');
}

bool LoginState::codeButtonHighlighted() const
{
    // Ignores m_sending, unlike codeButtonEnabled(): if a request outlasts the countdown, the
    // button is highlighted again but stays disabled until the answer.
    return phoneValid() && m_counting == 0;
}

bool LoginState::codeButtonEnabled() const
{
    return phoneValid() && m_counting == 0 && !m_sending;
}

bool LoginState::signInEnabled() const
{
    return phoneValid() && TextRules::count(m_code) >= kMinCodeLength && m_agreed;
}

bool LoginState::signInLoading() const
{
    AppState *app = AppState::current();
    return app && app->busy();
}

bool LoginState::agreementHintVisible() const
{
    // True when the agreement is the one condition of signInEnabled() still unmet.
    return !m_agreed && phoneValid() && TextRules::count(m_code) >= kMinCodeLength;
}

QString LoginState::demoNotice() const
{
    if (demoPhone().isEmpty())
        return QString();
    return QStringLiteral("演示账号：") + demoPhone() + QStringLiteral("，验证码 ") + demoCode();
}

void LoginState::sendCode()
{
    // The button is the only way in, but a second countdown must never run
    // beside the first, so the same rule guards the action.
    if (!codeButtonEnabled())
        return;
    // Must come before requestCode(): without a store that coroutine ends without suspending and
    // clears the flag, and setting it afterwards would leave the button disabled.
    setSending(true);
    requestCode(m_phone);
    setCounting(kCountdownSeconds);
    scheduleTick();
}

QCoro::Task<> LoginState::requestCode(QString phone)
{
    const Alive self = alive();
    AppState *app = AppState::current();
    std::optional<QString> demo;
    if (app)
        demo = co_await app->sendCode(phone);
    if (!self)
        co_return;
    if (demo)
        setCode(*demo);
    setSending(false);
}

// The countdown runs to 0 whatever the code request's outcome.
void LoginState::scheduleTick()
{
    // Each tick books the next one until the count reaches 0, so 60 takes 60 ticks.
    m_clock->callAfter(std::chrono::seconds(1), this, [this] {
        setCounting(m_counting - 1);
        if (m_counting > 0)
            scheduleTick();
    });
}

void LoginState::signIn()
{
    if (!signInEnabled() || signInLoading())
        return;
    runLogin(m_phone, m_code, m_invite);
}

QCoro::Task<> LoginState::runLogin(QString phone, QString code, QString invite)
{
    // No Alive check is needed, as nothing of the page is used after the wait.
    if (AppState *app = AppState::current())
        co_await app->login(phone, code, invite);
}

// Boot and sign-in operations of the store.
#include "AppState.h"

#include "JsonRead.h"

#include <QPointer>

using namespace Qt::StringLiterals;

QCoro::Task<> AppState::applySignedIn(QJsonObject answer)
{
    const Session self = currentSession();
    // This answer is newer than any reload of the user still on its way.
    startLoad(Load::Me);
    const auto user = dObj(answer, u"user"_s);
    setMe(user ? std::optional<Profile>(toProfile(*user)) : std::nullopt);
    setPrefs(toPrefs(answer));
    // The switches of the account now signed in, as its user record carries
    // them, so no page shows those of the one before.
    setPrivacy(toPrivacy(answer));
    setOnboarding(dStr(user.value_or(answer), u"onboarding"_s, u"done"_s));
    // Whether the compatibility profile is complete: the me tab shows it, and
    // sign-out forgot it. Learnt before the shell can show that tab.
    co_await loadMatches();
    if (!self)
        co_return;
    // Last, so the root view already finds the user and the onboarding state.
    setBoot(Boot::Ready);

    // One after another: each reports its own failures and none stops the rest.
    using Load = QCoro::Task<> (AppState::*)();
    static constexpr Load followUps[] = {&AppState::refreshThreads, &AppState::loadToday, &AppState::loadFeed,
                                         &AppState::loadScenes, &AppState::loadCheckin};
    for (const Load load : followUps) {
        co_await (this->*load)();
        if (!self)
            co_return;
    }
}

QCoro::Task<> AppState::bootstrap()
{
    const Session self = currentSession();
    const JsonResult r = co_await m_api->getObject(u"/api/me"_s);
    if (!self)
        co_return;
    if (!r.ok()) {
        setBoot(Boot::LoggedOut);
        co_return;
    }
    co_await applySignedIn(r.value);
}

QCoro::Task<std::optional<QString>> AppState::sendCode(QString phone)
{
    const QJsonObject body{{u"phone"_s, phone}};
    const Answer r = co_await awaitAnswer(m_api->post(u"/api/auth/send_code"_s, body));
    if (!r.usable)
        co_return std::nullopt;
    const QString code = dStr(r.value, u"demo_code"_s);
    if (code.isEmpty()) {
        showToast(u"验证码已发送"_s);
        co_return std::nullopt;
    }
    showToast(u"验证码已发送（演示码 "_s + code + u"）"_s);
    co_return code;
}

QCoro::Task<> AppState::login(QString phone, QString code, QString inviteCode)
{
    const Session self = currentSession();
    setBusy(true);

    QJsonObject body{{u"phone"_s, phone}, {u"code"_s, code}};
    const QString invite = inviteCode.trimmed();
    if (!invite.isEmpty())
        body.insert(u"invite_code"_s, invite);

    const JsonResult signIn = co_await m_api->post(u"/api/auth/login"_s, body);
    if (!self)
        co_return;
    if (!signIn.ok()) {
        showToast(signIn.message());
        setBusy(false);
        co_return;
    }

    const JsonResult me = co_await m_api->getObject(u"/api/me"_s);
    if (!self)
        co_return;
    if (!me.ok()) {
        showToast(me.message());
        setBusy(false);
        co_return;
    }

    co_await applySignedIn(me.value);
    if (!self)
        co_return;
    // After the follow-up loads, so it replaces any toast they showed.
    showToast(u"登录成功"_s);
    setBusy(false);
}

QCoro::Task<> AppState::logout()
{
    // Local first: the session, the saved cookies and the account's data go
    // at once, so nothing started from now on carries this account's cookie
    // and the sign-in page shows without waiting for the service.
    const QString endedSession = m_api->cookieHeaderValue();
    endSessionHere();
    // The service is told with the session that ended. Its answer, or its
    // failure, changes nothing: the client is signed out either way.
    co_await m_api->postWithCookie(u"/api/auth/logout"_s, endedSession);
}

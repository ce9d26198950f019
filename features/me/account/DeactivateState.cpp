#include "DeactivateState.h"

#include <API.h>
#include <AppState.h>
#include <KitText.h>
#include <TextLimiter.h>

#include <QJsonObject>
#include <QPointer>

const QString DeactivateState::kPhrase = QStringLiteral("注销账号");

DeactivateState::DeactivateState(QObject *parent)
    : PageState(parent, false)
{
    // What the page draws from the shared flags follows them too.
    connect(this, &PageState::loadingChanged, this, &DeactivateState::changed);
    connect(this, &PageState::errChanged, this, &DeactivateState::changed);
    connect(this, &PageState::busyChanged, this, &DeactivateState::changed);
}

void DeactivateState::setReason(const QString &v)
{
    const QString kept = TextLimiter::cut(v, kReasonLimit);
    // Even an unchanged value tells the field to show what was kept.
    m_reason = kept;
    emit changed();
}

void DeactivateState::setConfirmText(const QString &v)
{
    if (v != m_confirmText) {
        m_confirmText = v;
        emit changed();
    }
}

QString DeactivateState::buttonTitle() const
{
    return busy() ? QStringLiteral("处理中…") : QStringLiteral("永久注销");
}

void DeactivateState::requestDeletion()
{
    if (KitText::trimSpaces(m_confirmText) == kPhrase) {
        change(m_ask, true, &DeactivateState::askChanged);
        return;
    }
    setErr(QStringLiteral("请输入「注销账号」确认"));
}

QCoro::Task<> DeactivateState::submit()
{
    change(m_ask, false, &DeactivateState::askChanged);
    if (busy())
        co_return;
    QPointer<AppState> app = AppState::current();
    if (!app)
        co_return;
    setErr(QString());
    setBusy(true);
    const Alive self = alive();
    QJsonObject body{{QStringLiteral("confirm"), kPhrase}, {QStringLiteral("reason"), KitText::trimSpaces(m_reason)}};
    // The service ends the session as it deletes the account, so requests
    // answered before this one may hear the session refused: that is ours.
    app->holdSessionRefusals();
    auto request = app->api()->post(QStringLiteral("/api/me/deactivate"), body);
    const JsonResult result = co_await std::move(request);
    if (result.error) {
        if (app)
            app->releaseSessionRefusals();
        if (self) {
            setErr(result.error->message);
            setBusy(false);
        }
        co_return;
    }
    // Closes only the sheet that asked; a page already gone closes nothing.
    if (self)
        emit dismissRequested();
    // The account is gone whether or not the page still is.
    if (app)
        co_await app->logout();
    if (self)
        setBusy(false);
}

QCoro::QmlTask DeactivateState::submitQml()
{
    return submit();
}

#include "DeactivateState.h"

#include <API.h>
#include <AppState.h>
#include <KitText.h>
#include <TextLimiter.h>

#include <QJsonObject>
#include <QPointer>

const QString DeactivateState::kPhrase = QStringLiteral("注销账号");

DeactivateState::DeactivateState(QObject *parent)
    : QObject(parent)
{
}

void DeactivateState::setAsk(bool v)
{
    if (v != m_ask) {
        m_ask = v;
        emit changed();
    }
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
    return m_busy ? QStringLiteral("处理中…") : QStringLiteral("永久注销");
}

void DeactivateState::requestDeletion()
{
    if (KitText::trimSpaces(m_confirmText) == kPhrase) {
        setAsk(true);
        return;
    }
    m_err = QStringLiteral("请输入「注销账号」确认");
    emit changed();
}

QCoro::Task<> DeactivateState::submit()
{
    setAsk(false);
    if (m_busy)
        co_return;
    QPointer<AppState> app = AppState::current();
    if (!app)
        co_return;
    m_busy = true;
    m_err.clear();
    emit changed();
    QPointer<DeactivateState> self(this);
    QJsonObject body{{QStringLiteral("confirm"), kPhrase}, {QStringLiteral("reason"), KitText::trimSpaces(m_reason)}};
    auto request = app->api()->post(QStringLiteral("/api/me/deactivate"), body);
    const JsonResult result = co_await std::move(request);
    if (result.error) {
        if (self) {
            m_err = result.error->message;
            m_busy = false;
            emit changed();
        }
        co_return;
    }
    // Closes only the sheet that asked; a page already gone closes nothing.
    if (self)
        emit dismissRequested();
    // The account is gone whether or not the page still is.
    if (app)
        co_await app->logout();
    if (self) {
        m_busy = false;
        emit changed();
    }
}

QCoro::QmlTask DeactivateState::submitQml()
{
    return submit();
}

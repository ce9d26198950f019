#include "UpdateService.h"

#include <QSettings>
#include <QUrl>

namespace {
const char *const kSkipKey = "vorn.mac.skipVersionCode";
}

UpdateService::UpdateService(QObject *parent)
    : QObject(parent)
{
}

UpdateService &UpdateService::shared()
{
    static UpdateService *service = new UpdateService();
    return *service;
}

void UpdateService::setPrompt(std::optional<AvailableUpdate> update)
{
    if (!update && !m_prompt)
        return;
    m_prompt = std::move(update);
    emit promptChanged();
}

QCoro::Task<> UpdateService::checkAndPrompt(bool force)
{
    Q_UNUSED(force);
    // No manifest is consulted yet: there is never a newer version to offer.
    co_return;
}

void UpdateService::download(const AvailableUpdate &update)
{
    const QUrl url(update.url, QUrl::StrictMode);
    if (update.url.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return;
    emit downloadRequested(update.url);
}

void UpdateService::skip(const AvailableUpdate &update)
{
    QSettings().setValue(QString::fromLatin1(kSkipKey), update.versionCode);
    setPrompt(std::nullopt);
}

void UpdateService::answerAlert(const QString &button)
{
    if (!m_prompt)
        return;
    const AvailableUpdate offer = *m_prompt;
    setPrompt(std::nullopt);
    if (button == QStringLiteral("稍后再说"))
        skip(offer);
    else
        download(offer);
}

void UpdateService::cancelAlert()
{
    if (m_prompt && !m_prompt->force)
        answerAlert(QStringLiteral("稍后再说"));
}

int UpdateService::skippedVersionCode()
{
    return QSettings().value(QString::fromLatin1(kSkipKey), 0).toInt();
}

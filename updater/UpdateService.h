#pragma once

#include "AvailableUpdate.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The process's one update service. This build never finds an update to offer:
// checkAndPrompt() leaves `prompt` empty, so the alert never shows by itself.
class UpdateService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application owns the one update service")
    Q_PROPERTY(bool hasPrompt READ hasPrompt NOTIFY promptChanged)
    Q_PROPERTY(AvailableUpdate prompt READ promptValue NOTIFY promptChanged)
public:
    explicit UpdateService(QObject *parent = nullptr);

    static UpdateService &shared();

    std::optional<AvailableUpdate> prompt() const { return m_prompt; }
    void setPrompt(std::optional<AvailableUpdate> update);
    bool hasPrompt() const { return m_prompt.has_value(); }
    AvailableUpdate promptValue() const { return m_prompt.value_or(AvailableUpdate{}); }

    QCoro::Task<> checkAndPrompt(bool force);
    Q_INVOKABLE void download(const AvailableUpdate &update);
    Q_INVOKABLE void skip(const AvailableUpdate &update);
    // A button of the alert was pressed: the offer is cleared, then the
    // button's own action runs on that offer.
    Q_INVOKABLE void answerAlert(const QString &button);
    // The alert was closed without a button (Escape): that is its cancel
    // button, so an offer that may wait is skipped; a forced one stays.
    Q_INVOKABLE void cancelAlert();

    static int skippedVersionCode();

signals:
    void promptChanged();
    // A download was asked for a valid URL (the installer is not part of this build).
    void downloadRequested(const QString &url);

private:
    std::optional<AvailableUpdate> m_prompt;
};

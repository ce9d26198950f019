#pragma once

#include "AvailableUpdate.h"
#include "UpdateEnvironment.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

struct ReleaseEntry;

// The process's one update service: checks the signed version manifest at
// most every three hours, offers a newer release in `prompt`, and on
// "立即更新" downloads, verifies and installs it, then quits so the install
// script can swap the release in and start it again.
class UpdateService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application owns the one update service")
    Q_PROPERTY(bool hasPrompt READ hasPrompt NOTIFY promptChanged)
    Q_PROPERTY(AvailableUpdate prompt READ promptValue NOTIFY promptChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY isDownloadingChanged)
    // Why an accepted update did not happen, in the app's words; empty when
    // there is nothing to tell.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
public:
    static constexpr double kInterval = 10800;
    static constexpr qint64 kMaxManifestBytes = 1024 * 1024;

    explicit UpdateService(QObject *parent = nullptr);
    UpdateService(UpdateEnvironment environment, QObject *parent = nullptr);

    static UpdateService &shared();

    std::optional<AvailableUpdate> prompt() const { return m_prompt; }
    void setPrompt(std::optional<AvailableUpdate> update);
    bool hasPrompt() const { return m_prompt.has_value(); }
    AvailableUpdate promptValue() const { return m_prompt.value_or(AvailableUpdate{}); }
    bool isDownloading() const { return m_downloading; }
    QString notice() const { return m_notice; }
    // Whether "立即更新" can install here: the app runs from a release
    // directory it may replace, in a folder nobody else may write, and the
    // release's exchange helper can swap folders there. Otherwise it opens
    // the download address.
    bool installsInPlace() const;
    // Removes the download folders and stages of updates that ended without
    // cleaning up (a refused check, a crash, a kill); run once at start.
    QStringList removeLeftovers() const;
    const UpdateEnvironment &environment() const { return m_env; }

    QCoro::Task<> checkAndPrompt(bool force = false);
    Q_INVOKABLE void download(const AvailableUpdate &update);
    Q_INVOKABLE void skip(const AvailableUpdate &update);
    // A button of the alert was pressed: the offer is cleared, then the
    // button's own action runs on that offer. Without an offer, the button
    // closes the notice.
    Q_INVOKABLE void answerAlert(const QString &button);
    // The alert was closed without a button (Escape): that is its cancel
    // button, so an offer that may wait is skipped; a forced one stays.
    Q_INVOKABLE void cancelAlert();

    static qint64 skippedVersionCode();
    static double lastCheckAt();

    // A dotted version folded into one number (1.0.6 -> 106), saturating.
    static qint64 versionNumber(const QString &text);
    // 1, 0 or -1 as `a` is newer than, equal to or older than `b`.
    static int compareVersion(const QString &a, const QString &b);

signals:
    void promptChanged();
    void isDownloadingChanged();
    void noticeChanged();
    // Outcomes of an accepted offer, for diagnostics and tests.
    void downloadFailed();                      // the system bell has rung
    void verificationFailed(const QString &reason); // nothing was replaced, the bytes are gone
    void installStarted(const QString &script);
    void addressOpened(const QUrl &url);        // handed to the desktop

private:
    QCoro::Task<> run(AvailableUpdate update);
    void setDownloading(bool on);
    bool offers(const ReleaseEntry &entry, bool force) const;
    void openInSystem(const QUrl &url);
    void failVerification(const QString &reason, const QString &downloadDir);
    void failInstall(const QString &downloadDir);
    void setNotice(const QString &text);
    // Stores the time of the check whose outcome is settled.
    void settleCheck();
    QString baseUrl() const;

    UpdateEnvironment m_env;
    std::optional<AvailableUpdate> m_prompt;
    bool m_downloading = false;
    QString m_notice;
    // Start of the check whose offer awaits its answer; 0 when none does.
    double m_checkedAt = 0;
};

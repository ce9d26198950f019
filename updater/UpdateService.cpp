/*
 * Looks for a newer release, offers it, and on acceptance downloads it, checks it and hands it to
 * the install script. checkAndPrompt() fetches the manifest and puts an entry that passes offers()
 * into m_prompt; answerAlert() takes it out again and gives it to skip() or to download(), which
 * starts run(). The time of a check waits in m_checkedAt until settleCheck() writes it to the
 * settings, so the way an offer ends decides whether the next check has to wait. Both coroutines
 * test a QPointer to the service after each wait, before they touch its members again.
 */
#include "UpdateService.h"

#include "ReleaseEntry.h"
#include "UpdateAlertText.h"
#include "UpdateFetch.h"
#include "UpdateInstaller.h"
#include "UpdateLeftovers.h"
#include "UpdateNetwork.h"
#include "SystemBell.h"
#include "TreeRemover.h"

#include <API.h>
#include <Clock.h>

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <limits>

namespace {
const char *const kLastCheckKey = "vorn.mac.lastCheckAt";
const char *const kSkipKey = "vorn.mac.skipVersionCode";
constexpr int kManifestTimeoutMs = 10'000;
constexpr auto kQuitDelay = std::chrono::milliseconds(1000);

// A piece of a dotted version: an optional sign and decimal digits that fit
// 64 bits; anything else counts as 0.
qint64 pieceValue(const QString &piece)
{
    bool ok = false;
    const qint64 v = piece.toLongLong(&ok, 10);
    if (!ok)
        return 0;
    // toLongLong() also takes spaces around the digits; a piece may not.
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const QChar c = piece.at(i);
        if (!c.isDigit() && !(i == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-'))))
            return 0;
    }
    return v;
}

// Empty parts vanish instead of counting as 0: "1..2" gives {1, 2}, and an empty text gives an
// empty list, which the callers pad with zeros.
QList<qint64> piecesOf(const QString &text)
{
    QList<qint64> values;
    for (const QString &piece : text.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        values.append(pieceValue(piece));
    return values;
}

// A sum overflows only when both operands have the same sign, so the sign of b alone tells which
// limit to return.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return r;
}

// An overflowing product has no zero operand, so comparing the two signs is enough: unlike signs
// give the minimum, like signs the maximum.
qint64 saturatingMul(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        return (a < 0) != (b < 0) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return r;
}

// The last part of the address when it is a plain file name.
QString fileNameOf(const QUrl &url)
{
    const QString name = url.fileName();
    // run() joins this name to the download folder, where "." or ".." would name a directory
    // instead of a file. An address that ends in a slash has an empty name.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("Vorn-update.tar.xz");
    return name;
}

} // namespace

UpdateService::UpdateService(QObject *parent)
    : UpdateService(UpdateEnvironment::running(), parent)
{
}

UpdateService::UpdateService(UpdateEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_env(std::move(environment))
{
}

UpdateService &UpdateService::shared()
{
    // Made once and not deleted, so the pointer the worker holds stays valid. removeLeftovers()
    // reads only m_env, which is set in the constructor, so it needs no lock against the GUI
    // thread.
    static UpdateService *service = [] {
        auto *made = new UpdateService(UpdateEnvironment::running());
        // Off the GUI thread: a stage may hold two whole releases.
        (void)QtConcurrent::run([made] { made->removeLeftovers(); });
        return made;
    }();
    return *service;
}

void UpdateService::setPrompt(std::optional<AvailableUpdate> update)
{
    // Clearing an empty prompt is silent, so callers may clear without asking first. Setting an
    // offer emits even when it equals the present one.
    if (!update && !m_prompt)
        return;
    m_prompt = std::move(update);
    emit promptChanged();
}

void UpdateService::setNotice(const QString &text)
{
    if (m_notice == text)
        return;
    m_notice = text;
    emit noticeChanged();
}

bool UpdateService::installsInPlace() const
{
    // The release is swapped in only by the atomic exchange: where that
    // cannot run, there is no safe way to replace it.
    return UpdateInstaller::canReplace(m_env.installDir) && UpdateInstaller::canExchange(m_env.installDir);
}

QStringList UpdateService::removeLeftovers() const
{
    // Folders whose name carries the id of a living process are kept, so another running copy does
    // not lose its download here.
    QStringList removed = UpdateLeftovers::remove(m_env.cacheDir, UpdateInstaller::kDownloadPrefix);
    // Stages lie beside the install directory, not in it: for /opt/Vorn the folder searched is
    // /opt.
    if (!m_env.installDir.isEmpty())
        removed += UpdateLeftovers::remove(QFileInfo(m_env.installDir).absolutePath(), UpdateInstaller::kStagePrefix);
    return removed;
}

void UpdateService::setDownloading(bool on)
{
    if (m_downloading == on)
        return;
    m_downloading = on;
    emit isDownloadingChanged();
}

QString UpdateService::baseUrl() const
{
    return m_env.baseUrl.isEmpty() ? API::host() : m_env.baseUrl;
}

qint64 UpdateService::skippedVersionCode()
{
    // With nothing stored this is 0, which stands for no skipped release.
    return QSettings().value(QString::fromLatin1(kSkipKey), 0).toLongLong();
}

double UpdateService::lastCheckAt()
{
    // In seconds since the epoch. The default of 0 makes the first check due at once.
    return QSettings().value(QString::fromLatin1(kLastCheckKey), 0.0).toDouble();
}

// Missing pieces count as 0 and those after the third are ignored. A piece above 9 carries over:
// "1.12.3" gives 100 + 120 + 3 = 223. offers() uses this number only for an entry without a
// version name.
qint64 UpdateService::versionNumber(const QString &text)
{
    const QList<qint64> p = piecesOf(text);
    const auto at = [&p](int i) { return i < p.size() ? p.at(i) : 0; };
    return saturatingAdd(saturatingAdd(saturatingMul(at(0), 100), saturatingMul(at(1), 10)), at(2));
}

// Pieces are compared as numbers from the left, the shorter list padded with zeros: "1.10" is
// newer than "1.9", and "1.2" equals "1.2.0".
int UpdateService::compareVersion(const QString &a, const QString &b)
{
    const QList<qint64> pa = piecesOf(a);
    const QList<qint64> pb = piecesOf(b);
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const qint64 x = i < pa.size() ? pa.at(i) : 0;
        const qint64 y = i < pb.size() ? pb.at(i) : 0;
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

bool UpdateService::offers(const ReleaseEntry &entry, bool force) const
{
    // The version code and the version must both be newer. On build 106 of version 1.0.6, an entry
    // with code 107 named "1.0.6" is refused, since compareVersion() gives 0; without a name, 106
    // < 107 lets it through.
    if (!(m_env.localBuild < entry.versionCode))
        return false;
    if (!entry.versionName.isEmpty() ? compareVersion(entry.versionName, m_env.localVersion) <= 0
                                     : !(versionNumber(m_env.localVersion) < entry.versionCode))
        return false;
    // Only the exact code that was skipped is held back, so a later release is offered again. A
    // forced check passes over this test but not over the signature.
    if (!force && skippedVersionCode() == entry.versionCode)
        return false;
    // Only a release signed by a key this build trusts is ever offered.
    return UpdateSignature::verifies(entry, m_env.publicKeys);
}

QCoro::Task<> UpdateService::checkAndPrompt(bool force)
{
    QPointer<UpdateService> self(this);
    const Clock *clock = m_env.clock ? m_env.clock : Clock::system();
    // Seconds, the unit of kInterval: after a check stored at 20000, the next one is due from
    // 30800.
    const double now = double(clock->unixMillis()) / 1000.0;
    // A stored time in the future also waits.
    if (!force && now - lastCheckAt() < kInterval)
        co_return;

    const QString base = baseUrl();
    const QUrl url(base + QStringLiteral("/vorn-version.json?t=") + QString::number(qint64(now)), QUrl::StrictMode);
    if (!UpdateNetwork::isAllowed(url, base))
        co_return;
    QNetworkRequest request(url);
    // Together with the changing "t" in the query, this keeps a cached manifest from being taken
    // for the current one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Limits the time without any bytes moving, not the length of the whole transfer.
    request.setTransferTimeout(kManifestTimeoutMs);
    QNetworkReply *reply = UpdateNetwork::manager()->get(request);
    bool tooLong = false;
    // Nothing is read before the reply ends, so bytesAvailable() is the total so far. The flag is
    // set before abort(), which also emits finished() and so can resume the waiting coroutine.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, &tooLong] {
        if (reply->bytesAvailable() > kMaxManifestBytes && !tooLong) {
            tooLong = true;
            reply->abort();
        }
    });
    co_await qCoro(reply).waitForFinished();
    reply->deleteLater();
    // A status exists only when a server answered. Without one the method returns before
    // m_checkedAt changes, so a check made offline does not start the three-hour wait.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const QByteArray body = tooLong ? QByteArray() : reply->readAll();
    if (!self || !answered)
        co_return;
    // Any answer counts as a check, whatever its status, once it is settled:
    // at once when nothing is offered; for an offer, when the user has
    // answered it, unless the download then failed (the next start asks
    // again rather than leaving "check the network" with no way to retry).
    m_checkedAt = now;
    // Covers the early returns below: each of them stores the check as it leaves.
    auto nothingOffered = qScopeGuard([this] { settleCheck(); });
    if (tooLong || body.size() > kMaxManifestBytes)
        co_return;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        co_return;
    const ReleaseEntry entry = ReleaseEntry::read(doc.object(), base);
    if (!offers(entry, force))
        co_return;
    // From here the check stays open until skip() or run() settles it. A process that ends with
    // the prompt still showing has stored no time for it.
    nothingOffered.dismiss();

    AvailableUpdate offer;
    offer.versionCode = entry.versionCode;
    offer.versionName = entry.versionName.isEmpty() ? QStringLiteral("新版本") : entry.versionName;
    offer.url = entry.url;
    offer.size = entry.size;
    offer.notes = entry.notes;
    offer.force = entry.force;
    offer.bytes = entry.bytes;
    offer.sha256 = entry.sha256;
    // The answer may change while the prompt is open, so run() asks again before it downloads.
    offer.inPlace = installsInPlace();
    setPrompt(offer);
}

void UpdateService::settleCheck()
{
    // Zero means that no check is waiting, so a second call writes nothing and cannot overwrite
    // the stored time with 0.
    if (m_checkedAt > 0)
        QSettings().setValue(QString::fromLatin1(kLastCheckKey), m_checkedAt);
    m_checkedAt = 0;
}

void UpdateService::skip(const AvailableUpdate &update)
{
    // One code is remembered at a time: skipping 107 and later 108 leaves only 108 held back.
    QSettings().setValue(QString::fromLatin1(kSkipKey), update.versionCode);
    settleCheck();
    setPrompt(std::nullopt);
}

void UpdateService::answerAlert(const QString &button)
{
    if (!m_prompt) {
        setNotice(QString());
        return;
    }
    // Copied first, because clearing the prompt destroys the offer it holds. Every label other
    // than the one tested below starts the download.
    const AvailableUpdate offer = *m_prompt;
    setPrompt(std::nullopt);
    if (button == QStringLiteral("稍后再说"))
        skip(offer);
    else
        download(offer);
}

void UpdateService::cancelAlert()
{
    if (!m_prompt)
        setNotice(QString());
    else if (!m_prompt->force)
        answerAlert(QStringLiteral("稍后再说"));
}

void UpdateService::download(const AvailableUpdate &update)
{
    // The coroutine starts at once and goes on after the returned task is dropped. It takes the
    // update by value, as the reference passed here may be gone by the time it resumes.
    run(update);
}

void UpdateService::openInSystem(const QUrl &url)
{
    emit addressOpened(url);
    QDesktopServices::openUrl(url);
}

void UpdateService::failVerification(const QString &reason, const QString &downloadDir)
{
    // Bytes that failed a check are nobody's to open: they go at once.
    TreeRemover::remove(downloadDir);
    // The exact reason goes out only with the signal; the notice has the same words for every
    // failed check.
    emit verificationFailed(reason);
    setNotice(UpdateAlertText::notVerifiedNotice());
}

void UpdateService::failInstall(const QString &downloadDir)
{
    // Empty when the download folder could not be made, so there is nothing to remove.
    if (!downloadDir.isEmpty())
        TreeRemover::remove(downloadDir);
    setNotice(UpdateAlertText::notInstalledNotice());
}

QCoro::Task<> UpdateService::run(AvailableUpdate update)
{
    QPointer<UpdateService> self(this);
    const QUrl url(update.url, QUrl::StrictMode);
    // A second acceptance during a transfer is dropped and leaves the first one's state alone.
    if (m_downloading)
        co_return;
    if (update.url.isEmpty() || !UpdateNetwork::isAllowed(url, baseUrl())) {
        settleCheck();
        co_return;
    }
    if (!installsInPlace()) {
        settleCheck();
        // Not a release directory (a build tree), one this user cannot
        // replace or others may write beside, or one without the exchange:
        // the browser fetches it.
        setPrompt(std::nullopt);
        openInSystem(url);
        co_return;
    }
    setNotice(QString());
    setDownloading(true);
    const QString downloadDir = UpdateInstaller::makeDownloadDir(m_env.cacheDir, m_env.pid);
    if (downloadDir.isEmpty()) {
        settleCheck();
        setDownloading(false);
        setPrompt(std::nullopt);
        failInstall(QString());
        co_return;
    }
    // As made: the install script removes the folder only while it is still this one.
    const QString downloadId = UpdateInstaller::identityOf(downloadDir);
    const QString archive = downloadDir + QLatin1Char('/') + fileNameOf(url);
    Clock *clock = m_env.clock ? m_env.clock : Clock::system();
    const UpdateFetch::Result fetched
        = co_await UpdateFetch::toFile(url, archive, update.bytes, UpdateFetch::deadlineFor(update.bytes), clock);
    // Returning here leaves the download folder on disk; it carries the process id, so
    // removeLeftovers() can take it at a later start.
    if (!self)
        co_return;
    setDownloading(false);
    setPrompt(std::nullopt);
    // A transfer that failed or ran out of time is forgotten instead of stored. The other
    // outcomes, a refused archive among them, count as a finished check.
    if (fetched.outcome == UpdateFetch::Outcome::Failed || fetched.outcome == UpdateFetch::Outcome::TimedOut)
        m_checkedAt = 0;
    else
        settleCheck();

    switch (fetched.outcome) {
    case UpdateFetch::Outcome::Failed:
    case UpdateFetch::Outcome::TimedOut:
        TreeRemover::remove(downloadDir);
        // The system bell, where the platform has one, and the reason in words.
        SystemBell::ring();
        emit downloadFailed();
        setNotice(UpdateAlertText::downloadFailedNotice());
        co_return;
    case UpdateFetch::Outcome::WriteFailed:
        failInstall(downloadDir);
        co_return;
    case UpdateFetch::Outcome::TooLong:
        failVerification(QStringLiteral("the download is longer than the signed length"), downloadDir);
        co_return;
    case UpdateFetch::Outcome::Saved:
        break;
    }
    // TooLong covers only an excess; this also refuses a body that ended early.
    if (fetched.received != update.bytes) {
        failVerification(QStringLiteral("the download's length is not the signed one"), downloadDir);
        co_return;
    }
    // Compared as exact text. The hash of an offer is lower-case hex, since isSha256Hex() accepts
    // nothing else.
    if (fetched.sha256 != update.sha256) {
        failVerification(QStringLiteral("the download's SHA-256 is not the signed one"), downloadDir);
        co_return;
    }
    // Tested again because download() can be called with an update that did not come through
    // offers().
    if (update.versionCode <= m_env.localBuild) {
        failVerification(QStringLiteral("the release is not newer than the running one"), downloadDir);
        co_return;
    }

    if (m_env.beforeUnpack)
        m_env.beforeUnpack(archive);
    // Unpacked from the descriptor the download was written through, its
    // length and hash checked again there: never the file by its name.
    const QString installDir = m_env.installDir;
    // The worker gets values and no pointer to the service, which may go away meanwhile. `fetched`
    // lives in the coroutine's frame until the wait is over, and with it the file behind the
    // descriptor.
    const UpdateInstaller::Staged staged
        = co_await QtConcurrent::run(&UpdateInstaller::stage, fetched.file.fd(), installDir, update.versionCode,
                                     update.bytes, update.sha256, m_env.pid);
    if (!self)
        co_return;
    // On an error the stage is already gone, so only the download folder is left to remove.
    if (!staged.error.isEmpty()) {
        failVerification(staged.error, downloadDir);
        co_return;
    }
    QString script;
    if (!UpdateInstaller::start(staged, m_env.pid, installDir, downloadDir, downloadId, &script)) {
        // Until the script has started, both folders are this method's to remove. Afterwards they
        // are left alone here, as the script works with their paths.
        TreeRemover::remove(staged.stage);
        failInstall(downloadDir);
        co_return;
    }
    emit installStarted(script);
    // The quit waits a second after installStarted. An environment without a quit function keeps
    // the process running.
    clock->callAfter(kQuitDelay, this, [this] {
        if (m_env.quit)
            m_env.quit();
    });
}

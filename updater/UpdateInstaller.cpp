/*
 * Carries an update from its download folder to a running install script. makeDownloadDir()
 * provides a private folder for the download, while canReplace() and canExchange() tell what can
 * be done with the install directory. stage() checks the open archive again, unpacks it beside the
 * install directory and examines the release inside; start() needs the successful result of
 * stage(), writes the script into that folder and launches it detached. Folder identities travel
 * with the paths to the script.
 */
#include "UpdateInstaller.h"

#include "ReleaseFacts.h"
#include "SafeFolder.h"
#include "TreeRemover.h"
#include "UpdateLeftovers.h"
#include "UpdateUnpacker.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

QString UpdateInstaller::makePrivateDir(const QString &parent, const QString &prefix)
{
    // mkdtemp makes the folder with mode 0700 and a name nobody could have taken.
    QByteArray templ = QFile::encodeName(parent + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    // mkdtemp writes the letters it chose over the XXXXXX in this buffer, which then holds the
    // real path.
    if (!::mkdtemp(templ.data()))
        return QString();
    return QFile::decodeName(templ);
}

namespace {

// A real folder (not a link) of this user.
bool isOwnFolder(const QByteArray &path)
{
    struct stat st = {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

} // namespace

QString UpdateInstaller::makeDownloadDir(const QString &cacheDir, qint64 owner)
{
    if (cacheDir.isEmpty())
        return QString();
    // The deepest part of the path that exists already, and the folders
    // missing below it.
    QString existing = QDir::cleanPath(QFileInfo(cacheDir).absoluteFilePath());
    QStringList missing;
    struct stat st = {};
    // For /home/u/.cache/vorn/updates, when only /home/u/.cache exists, this leaves that folder in
    // `existing` and "vorn", "updates" in `missing`, in the order they must be made. lstat also
    // counts a dangling link as existing; wholePathIsPrivate() then refuses it because it resolves
    // to nothing.
    while (::lstat(QFile::encodeName(existing).constData(), &st) != 0) {
        if (errno != ENOENT || existing == QLatin1String("/"))
            return QString();
        missing.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).absolutePath();
    }
    // Whoever may rename a folder above it could swap the download for
    // their own: judged before anything is made there.
    if (!SafeFolder::wholePathIsPrivate(existing))
        return QString();
    QString made = existing;
    for (const QString &name : std::as_const(missing)) {
        made += (made.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + name;
        const QByteArray path = QFile::encodeName(made);
        // Another process may have made the folder in the meantime, so EEXIST is no failure; the
        // check below decides whether what stands there is a real folder of this user.
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            return QString();
        if (!isOwnFolder(path))
            return QString();
    }
    // When nothing was missing the loop did not run, and this is the first test that the cache
    // folder belongs to this user; wholePathIsPrivate() alone would also accept one owned by root.
    if (!isOwnFolder(QFile::encodeName(cacheDir)) || !SafeFolder::wholePathIsPrivate(cacheDir))
        return QString();
    return makePrivateDir(cacheDir, UpdateLeftovers::prefixFor(kDownloadPrefix, owner));
}

// access() answers whether this user may write, SafeFolder whether others may. A parent that
// everyone can write, such as /tmp, is refused even though it is sticky.
bool UpdateInstaller::canReplace(const QString &installDir)
{
    if (installDir.isEmpty())
        return false;
    const QString parentDir = QFileInfo(installDir).absolutePath();
    const QByteArray dir = QFile::encodeName(installDir);
    const QByteArray parent = QFile::encodeName(parentDir);
    // Moving a folder to another parent rewrites its "..": both need writing.
    return ::access(dir.constData(), W_OK | X_OK) == 0 && ::access(parent.constData(), W_OK | X_OK) == 0
        && SafeFolder::onlyThisUserCanWrite(installDir) && SafeFolder::onlyThisUserCanWrite(parentDir);
}

bool UpdateInstaller::canExchange(const QString &installDir)
{
    if (installDir.isEmpty())
        return false;
    const QString helper = installDir + QLatin1Char('/') + QLatin1String(kExchangeHelper);
    const QFileInfo info(helper);
    // isFile() follows links, so a link to a program would pass without the separate isSymLink()
    // test.
    if (!info.isFile() || info.isSymLink() || !info.isExecutable())
        return false;
    // The helper tries it on folders of its own beside the install: the
    // exchange needs the filesystem's support, which no file name tells.
    QProcess probe;
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.setStandardOutputFile(QProcess::nullDevice());
    probe.setStandardErrorFile(QProcess::nullDevice());
    probe.start(helper, {QStringLiteral("--probe"), QFileInfo(installDir).absolutePath()});
    // Blocks the caller for up to kProbeTimeoutMs. It also returns false when the helper could not
    // be started at all.
    if (!probe.waitForFinished(kProbeTimeoutMs)) {
        probe.kill();
        // Waits for the killed helper to end, so that the QProcess is not destroyed while its
        // child still runs.
        probe.waitForFinished();
        return false;
    }
    return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// Gives device, inode, owner and octal mode, such as "2049:131:1000:700" for a folder of user 1000
// with mode 0700. Another folder put under the same name gives a different text, but so does a
// chmod of the same one. Empty when `dir` is missing, a link or not a folder.
QString UpdateInstaller::identityOf(const QString &dir)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(dir).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return QString();
    return QStringLiteral("%1:%2:%3:%4")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(quint64(st.st_uid))
        .arg(uint(st.st_mode & 07777), 0, 8);
}

namespace {

// Length and SHA-256 of what the open file holds now, read from its start.
bool holdsSignedBytes(int fd, qint64 signedBytes, const QString &signedSha256)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != signedBytes)
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(256 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        // pread takes its own offset, so it does not matter that writing the download left the
        // descriptor's position at the end.
        const ssize_t n = ::pread(fd, block.data(), size_t(block.size()), off_t(total));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        hash.addData(QByteArrayView(block.constData(), n));
        total += n;
        // Stops early if the file grows while it is being read, after the size check above has
        // passed.
        if (total > signedBytes)
            return false;
    }
    // toHex() gives lowercase and the comparison heeds case, so a signed hash in capitals never
    // matches.
    return total == signedBytes && QString::fromLatin1(hash.result().toHex()) == signedSha256;
}

} // namespace

// Empty when the built-in resource cannot be opened, which start() treats as a failure.
QByteArray UpdateInstaller::scriptText()
{
    QFile file(QStringLiteral(":/vorn/updater/vorn-update-install.sh"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

UpdateInstaller::Staged UpdateInstaller::stage(int archiveFd, const QString &installDir, qint64 versionCode,
                                               qint64 signedBytes, const QString &signedSha256, qint64 owner)
{
    Staged staged;
    if (!holdsSignedBytes(archiveFd, signedBytes, signedSha256)) {
        staged.error = QStringLiteral("the downloaded file no longer holds the signed bytes");
        return staged;
    }
    const QString parent = QFileInfo(installDir).absolutePath();
    // A folder beside the install directory usually shares its filesystem, where a release can be
    // renamed into place rather than copied.
    staged.stage = makePrivateDir(parent, UpdateLeftovers::prefixFor(kStagePrefix, owner));
    if (staged.stage.isEmpty()) {
        staged.error = QStringLiteral("cannot make a folder beside the install directory");
        return staged;
    }
    // Taken while the folder is fresh, before anything from the archive is unpacked below it.
    staged.identity = identityOf(staged.stage);
    const QString unpacked = staged.stage + QStringLiteral("/unpacked");
    QString error;
    if (!QDir().mkdir(unpacked))
        error = QStringLiteral("cannot make the unpack folder");
    else
        error = UpdateUnpacker::extract(archiveFd, unpacked, UpdateUnpacker::budgetFor(signedBytes));
    staged.source = unpacked + QLatin1Char('/') + QLatin1String(UpdateUnpacker::kTopFolder);
    if (error.isEmpty()) {
        // The signature names a versionCode, so the archive must carry the same one: a release of
        // build 41 under a signed 42 is refused. A missing code reads as 0.
        const ReleaseFacts facts = ReleaseFacts::read(staged.source);
        const QFileInfo appRun(staged.source + QStringLiteral("/AppRun"));
        if (facts.id != QLatin1String("vorn"))
            error = QStringLiteral("the archive is not a Vorn release");
        else if (facts.versionCode != versionCode)
            error = QStringLiteral("the archive's versionCode is not the signed one");
        else if (!appRun.isFile() || appRun.isSymLink() || !appRun.isExecutable())
            error = QStringLiteral("the archive has no AppRun");
    }
    // Failures after the folder was made all end here. The caller gets either an error with empty
    // paths or a complete Staged, never a half unpacked one.
    if (!error.isEmpty()) {
        TreeRemover::remove(staged.stage);
        staged.error = error;
        staged.stage.clear();
        staged.identity.clear();
        staged.source.clear();
    }
    return staged;
}

bool UpdateInstaller::start(const Staged &staged, qint64 pid, const QString &installDir,
                            const QString &downloadDir, const QString &downloadId, QString *scriptPath)
{
    const QString script = staged.stage + QStringLiteral("/vorn-update-install.sh");
    QFile file(script);
    const QByteArray text = scriptText();
    // NewOnly makes the open fail if something already has the script's name, instead of writing
    // into it.
    if (text.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(text) != text.size()
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        return false;
    }
    file.close();
    // Filled in as soon as the script is written, so it can be set even when false is returned
    // below.
    if (scriptPath)
        *scriptPath = script;
    // The paths travel only as arguments; the script never builds a command from them.
    const QString installId = identityOf(installDir);
    // An install directory that has vanished or is a link has no identity, and then nothing is
    // launched.
    if (installId.isEmpty() || downloadId.isEmpty())
        return false;
    // The detached shell lives on after this application quits. True says that it was started, not
    // that the install succeeded. The script receives these arguments by position, so their order
    // must stay in step with it.
    return QProcess::startDetached(QStringLiteral("/bin/sh"),
                                   {script, QString::number(pid), staged.source, installDir, staged.stage,
                                    downloadDir, staged.identity, installId, downloadId});
}

#include "UpdateLeftovers.h"

#include "TreeRemover.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool processLives(qint64 pid)
{
    if (pid <= 0 || pid != qint64(pid_t(pid)))
        return false;
    // EPERM: it exists but belongs to someone else, so the folder is not ours to judge.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString UpdateLeftovers::prefixFor(const char *kind, qint64 pid)
{
    return QString::fromLatin1(kind) + QString::number(pid) + QLatin1Char('-');
}

bool UpdateLeftovers::isStale(const QString &path, const char *kind)
{
    const QString name = QDir(path).dirName();
    const QString prefix = QString::fromLatin1(kind);
    if (!name.startsWith(prefix) || name.size() == prefix.size())
        return false;
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // "<pid>-XXXXXX" from this build; "XXXXXX" alone from an older one, whose
    // process is gone since the app started again. Other names are not ours.
    static const QRegularExpression ours(QStringLiteral("^(?:([0-9]{1,10})-)?[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch match = ours.match(name.mid(prefix.size()));
    if (!match.hasMatch())
        return false;
    if (match.captured(1).isEmpty())
        return true;
    return !processLives(match.captured(1).toLongLong());
}

QStringList UpdateLeftovers::remove(const QString &parent, const char *kind)
{
    QStringList removed;
    if (parent.isEmpty())
        return removed;
    const QStringList names = QDir(parent).entryList({QString::fromLatin1(kind) + QLatin1Char('*')},
                                                     QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot
                                                         | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QString path = parent + QLatin1Char('/') + name;
        // Links inside go as links, never what they point to; a stage can be
        // deeper than any path the system takes.
        if (isStale(path, kind) && TreeRemover::remove(path))
            removed.append(path);
    }
    return removed;
}

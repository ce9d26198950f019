#include "SafeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder's own facts, when it is a real folder of this user or root.
bool ownFolder(const QString &dir, struct stat &st)
{
    if (dir.isEmpty() || ::lstat(QFile::encodeName(dir).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return st.st_uid == ::geteuid() || st.st_uid == 0;
}

bool othersMayWrite(const struct stat &st)
{
    return (st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && st.st_gid != ::getegid());
}

} // namespace

bool SafeFolder::nobodyElseCanChange(const QString &dir)
{
    struct stat st = {};
    if (!ownFolder(dir, st))
        return false;
    // In a sticky folder only an entry's owner may rename or remove it.
    return (st.st_mode & S_ISVTX) || !othersMayWrite(st);
}

bool SafeFolder::onlyThisUserCanWrite(const QString &dir)
{
    struct stat st = {};
    return ownFolder(dir, st) && !othersMayWrite(st);
}

namespace {

// Each folder from "/" down `path`, as it is named: a link on the way is
// judged by its owner (its folder is judged as the step before it) and
// followed to the next name.
bool chainIsPrivate(const QString &path)
{
    QString at = QStringLiteral("/");
    if (!SafeFolder::nobodyElseCanChange(at))
        return false;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += (at.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + part;
        struct stat st = {};
        if (::lstat(QFile::encodeName(at).constData(), &st) != 0)
            return false;
        if (S_ISLNK(st.st_mode) ? st.st_uid != ::geteuid() && st.st_uid != 0 : !SafeFolder::nobodyElseCanChange(at))
            return false;
    }
    return true;
}

} // namespace

bool SafeFolder::wholePathIsPrivate(const QString &dir)
{
    // Both the names given and the folders they lead to.
    const QString real = QFileInfo(dir).canonicalFilePath();
    return !real.isEmpty() && chainIsPrivate(QDir::cleanPath(QFileInfo(dir).absoluteFilePath())) && chainIsPrivate(real);
}

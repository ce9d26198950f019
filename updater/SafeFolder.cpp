#include "SafeFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

bool SafeFolder::nobodyElseCanChange(const QString &dir)
{
    struct stat st = {};
    if (dir.isEmpty() || ::lstat(QFile::encodeName(dir).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return false;
    // In a sticky folder only an entry's owner may rename or remove it.
    if (st.st_mode & S_ISVTX)
        return true;
    if (st.st_mode & S_IWOTH)
        return false;
    return !(st.st_mode & S_IWGRP) || st.st_gid == ::getegid();
}

bool SafeFolder::wholePathIsPrivate(const QString &dir)
{
    const QString real = QFileInfo(dir).canonicalFilePath();
    if (real.isEmpty())
        return false;
    QString at = QStringLiteral("/");
    if (!nobodyElseCanChange(at))
        return false;
    for (const QString &part : real.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += (at.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + part;
        if (!nobodyElseCanChange(at))
            return false;
    }
    return true;
}

#pragma once

#include <QString>
#include <QStringList>

// Folders an interrupted or refused update left behind: download folders in
// the cache and stages beside the install directory, up to about twice the
// unpacked release. Each name carries the id of the process that made it
// ("<prefix><pid>-XXXXXX"); a folder is removed only when it is a real folder
// (no link) of this user, has the updater's own prefix and its process is
// gone, or when it has the name an older build gave (no process id).
class UpdateLeftovers
{
public:
    // The mkdtemp prefix of a folder made by process `pid`.
    static QString prefixFor(const char *kind, qint64 pid);
    // Removes the stale folders of `kind` directly inside `parent`; returns
    // the paths removed.
    static QStringList remove(const QString &parent, const char *kind);
    static bool isStale(const QString &path, const char *kind);
};

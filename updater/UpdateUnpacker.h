#pragma once

#include <QHash>
#include <QString>

// Unpacks a release archive (.tar.xz holding one folder "Vorn/") into an
// empty private folder. A first pass over the archive reads every entry
// without writing anything: absolute names, "..", links whose target leaves
// the tree (through other links too), paths through a link, paths longer
// than kMaxPathBytes, hard links, devices, fifos and sockets refuse it, and
// so do more entries or more declared content than the budget allows. Only then is it written, with
// the same checks again.
class UpdateUnpacker
{
public:
    static constexpr const char *kTopFolder = "Vorn";
    // The release holds a few hundred files; a tree of far more is no release
    // but something that would fill the disk's index with empty entries.
    static constexpr qint64 kMaxEntries = 20'000;
    // Longest entry path, in bytes, as stored in the archive.
    static constexpr qsizetype kMaxPathBytes = 1024;

    // Empty on success, else why the archive was refused. `into` may then
    // hold part of the content; it is the caller's private folder to remove.
    // Reads the open file `fd` from its start, twice; it is never reopened.
    static QString extract(int fd, const QString &into, qint64 maxBytes, qint64 maxEntries = kMaxEntries);
    // The same for the file at `archive`, opened once without following a link.
    static QString extract(const QString &archive, const QString &into, qint64 maxBytes,
                           qint64 maxEntries = kMaxEntries);
    // How much unpacked content an archive of `signedBytes` may hold.
    static qint64 budgetFor(qint64 signedBytes);
    // Whether a link stored at `entryPath` pointing to `target` stays inside
    // the archive's top folder, following the archive's other `links` (path
    // inside the archive -> target) wherever the target passes through one.
    static bool linkStaysInside(const QString &entryPath, const QString &target,
                                const QHash<QString, QString> &links = {});
};

#pragma once

#include <QString>

// Unpacks a release archive (.tar.xz holding one folder "Vorn/") into an
// empty private folder. Anything that could write outside that folder is
// refused before it is written: absolute names, "..", links whose target
// leaves the tree, paths through a link, hard links, devices, fifos and
// sockets; so is more content, or more entries, than the budget allows.
class UpdateUnpacker
{
public:
    static constexpr const char *kTopFolder = "Vorn";
    // The release holds a few hundred files; a tree of far more is no release
    // but something that would fill the disk's index with empty entries.
    static constexpr qint64 kMaxEntries = 20'000;

    // Empty on success, else why the archive was refused. `into` may then
    // hold part of the content; it is the caller's private folder to remove.
    static QString extract(const QString &archive, const QString &into, qint64 maxBytes,
                           qint64 maxEntries = kMaxEntries);
    // How much unpacked content an archive of `signedBytes` may hold.
    static qint64 budgetFor(qint64 signedBytes);
    // Whether a link stored at `entryPath` pointing to `target` stays inside
    // the archive's top folder.
    static bool linkStaysInside(const QString &entryPath, const QString &target);
};

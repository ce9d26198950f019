#pragma once

#include <QString>

// Unpacks a release archive (.tar.xz holding one folder "Vorn/") into an
// empty private folder. Anything that could write outside that folder is
// refused before it is written: absolute names, "..", links whose target
// leaves the tree, paths through a link, hard links, devices, fifos and
// sockets; so is more content than the budget allows.
class UpdateUnpacker
{
public:
    static constexpr const char *kTopFolder = "Vorn";

    // Empty on success, else why the archive was refused. `into` may then
    // hold part of the content; it is the caller's private folder to remove.
    static QString extract(const QString &archive, const QString &into, qint64 maxBytes);
    // How much unpacked content an archive of `signedBytes` may hold.
    static qint64 budgetFor(qint64 signedBytes);
    // Whether a link stored at `entryPath` pointing to `target` stays inside
    // the archive's top folder.
    static bool linkStaysInside(const QString &entryPath, const QString &target);
};

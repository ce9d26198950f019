#pragma once

#include <QString>

// Removes a folder and everything below it, at any depth: the tree is walked
// through open folder descriptors (openat, unlinkat, fdopendir), never by
// path, so neither PATH_MAX nor a limit on open files stops it, and links
// inside are removed as links, never followed.
class TreeRemover
{
public:
    // True when `path` is gone. False, with as much removed as could be,
    // when a part could not be removed or the tree moved under the walk; a
    // link at `path` itself is left alone (false).
    static bool remove(const QString &path);
};

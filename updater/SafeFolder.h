#pragma once

#include <QString>

// Whether a folder can be changed by nobody but this user (and root): a
// folder that another user may write lets that user swap what lies in it
// between a check and its use.
class SafeFolder
{
public:
    // The folder itself (not followed if it is a link, which fails): owned
    // by this user or root, and not writable by others unless sticky (as
    // /tmp); writable by its group only when that group is this user's own.
    static bool nobodyElseCanChange(const QString &dir);
    // Stricter: the folder (not followed if it is a link) is owned by this
    // user or root and nobody else may write it, sticky or not. In a sticky
    // folder another user cannot touch this user's entries, but may still add
    // entries of their own under any free name.
    static bool onlyThisUserCanWrite(const QString &dir);
    // The same for every folder from "/" down to `dir`, both along the names
    // given (a link on the way must be this user's or root's) and along the
    // folders they resolve to; false when `dir` is missing.
    static bool wholePathIsPrivate(const QString &dir);
};

#include "TreeRemover.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// One folder on the way down: who it is, and its name in the folder above.
struct Level
{
    dev_t dev;
    ino_t ino;
    QByteArray name;
};

bool same(const struct stat &st, const Level &level)
{
    return st.st_dev == level.dev && st.st_ino == level.ino;
}

// Opens the folder `name` in `at` to walk into it. A folder of this user
// that its own mode keeps closed (an archive may set any mode) is opened up
// first; it is going anyway.
int openFolder(int at, const char *name, const struct stat &st)
{
    if (st.st_uid == ::geteuid() && (st.st_mode & 0700) != 0700)
        ::fchmodat(at, name, 0700, 0);
    return ::openat(at, name, kOpenFolder);
}

enum class Step { Emptied, Descend, Failed };

// Removes every entry of `fd` that is not a folder; stops at the first
// folder, whose name it gives in `child`.
Step clearFiles(int fd, QByteArray &child, struct stat &childStat)
{
    const int listing = ::dup(fd);
    if (listing < 0)
        return Step::Failed;
    DIR *dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return Step::Failed;
    }
    ::rewinddir(dir);
    Step step = Step::Emptied;
    while (dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat st = {};
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            step = Step::Failed;
            break;
        }
        if (S_ISDIR(st.st_mode)) {
            child = QByteArray(name);
            childStat = st;
            step = Step::Descend;
            break;
        }
        if (::unlinkat(fd, name, 0) != 0 && errno != ENOENT) {
            step = Step::Failed;
            break;
        }
    }
    ::closedir(dir);
    return step;
}

} // namespace

bool TreeRemover::remove(const QString &path)
{
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.fileName());
    const int parent = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0 || name.isEmpty()) {
        if (parent >= 0)
            ::close(parent);
        return false;
    }
    struct stat st = {};
    if (::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        const bool gone = errno == ENOENT;
        ::close(parent);
        return gone;
    }
    if (!S_ISDIR(st.st_mode)) {
        ::close(parent);
        return false;
    }
    // Only the folder being walked is open; the way back up is ".." checked
    // against the folder that was walked down from, so nothing that moved
    // in the meantime is removed.
    QList<Level> levels{{st.st_dev, st.st_ino, name}};
    int fd = openFolder(parent, name.constData(), st);
    bool ok = fd >= 0 && ::fstat(fd, &st) == 0 && same(st, levels.last());
    while (ok) {
        QByteArray child;
        struct stat childStat = {};
        const Step step = clearFiles(fd, child, childStat);
        if (step == Step::Failed) {
            ok = false;
            break;
        }
        if (step == Step::Descend) {
            const int down = openFolder(fd, child.constData(), childStat);
            struct stat opened = {};
            if (down < 0 || ::fstat(down, &opened) != 0 || opened.st_dev != childStat.st_dev
                || opened.st_ino != childStat.st_ino) {
                if (down >= 0)
                    ::close(down);
                ok = false;
                break;
            }
            ::close(fd);
            fd = down;
            levels.append({opened.st_dev, opened.st_ino, child});
            continue;
        }
        // This folder is empty: up one, and remove it from there.
        const Level done = levels.takeLast();
        if (levels.isEmpty()) {
            ::close(fd);
            fd = -1;
            ok = ::unlinkat(parent, done.name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT;
            break;
        }
        const int up = ::openat(fd, "..", kOpenFolder);
        struct stat upStat = {};
        if (up < 0 || ::fstat(up, &upStat) != 0 || !same(upStat, levels.last())) {
            if (up >= 0)
                ::close(up);
            ok = false;
            break;
        }
        ::close(fd);
        fd = up;
        if (::unlinkat(fd, done.name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
            ok = false;
            break;
        }
    }
    if (fd >= 0)
        ::close(fd);
    ::close(parent);
    return ok;
}

// vorn-exchange A B: swaps the two folders A and B in one step (Linux's
// renameat2 with RENAME_EXCHANGE), so that at every moment each name holds a
// whole release. The install script uses it to put a new release in place;
// a kill at any point leaves either the old or the new release installed.
//
// vorn-exchange --probe DIR: whether folders in DIR can be exchanged so,
// tried on two empty folders of its own in a private folder inside DIR
// (".vorn-update-<pid>-XXXXXX", which the app removes should this be killed);
// the app installs in place only where this answers 0.
//
// Exit status: 0 swapped (or can swap); 2 wrong arguments; 3 the filesystem
// or kernel cannot exchange; 1 any other failure. Nothing was changed unless
// the status is 0.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace {

bool isFolder(const char *path)
{
    struct stat st = {};
    return lstat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int exchange(int fromDir, const char *from, int toDir, const char *to)
{
    // The system call itself: older C libraries have no wrapper for it.
    if (syscall(SYS_renameat2, fromDir, from, toDir, to, RENAME_EXCHANGE) == 0)
        return 0;
    const int error = errno;
    std::fprintf(stderr, "vorn-exchange: %s\n", std::strerror(error));
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ? 3 : 1;
}

int probe(const char *dir)
{
    std::string templ = std::string(dir) + "/.vorn-update-" + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(templ.data())) {
        std::fprintf(stderr, "vorn-exchange: %s\n", std::strerror(errno));
        return 1;
    }
    const int fd = open(templ.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int status = 1;
    if (fd >= 0 && mkdirat(fd, "a", 0700) == 0 && mkdirat(fd, "b", 0700) == 0)
        status = exchange(fd, "a", fd, "b");
    if (fd >= 0) {
        unlinkat(fd, "a", AT_REMOVEDIR);
        unlinkat(fd, "b", AT_REMOVEDIR);
        close(fd);
    }
    rmdir(templ.c_str());
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--probe") == 0 && argv[2][0] == '/' && isFolder(argv[2]))
        return probe(argv[2]);
    if (argc != 3 || argv[1][0] != '/' || argv[2][0] != '/' || !isFolder(argv[1]) || !isFolder(argv[2])) {
        std::fputs("usage: vorn-exchange /absolute/folder /absolute/folder\n"
                   "       vorn-exchange --probe /absolute/folder\n",
                   stderr);
        return 2;
    }
    return exchange(AT_FDCWD, argv[1], AT_FDCWD, argv[2]);
}

// vorn-exchange A B: swaps the two folders A and B in one step (Linux's
// renameat2 with RENAME_EXCHANGE), so that at every moment each name holds a
// whole release. The install script uses it to put a new release in place;
// a kill at any point leaves either the old or the new release installed.
//
// Exit status: 0 swapped; 2 wrong arguments; 3 the filesystem or kernel
// cannot exchange (the script then falls back to two renames); 1 any other
// failure. Nothing was changed unless the status is 0.
#include <cerrno>
#include <cstdio>
#include <cstring>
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

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 || argv[1][0] != '/' || argv[2][0] != '/' || !isFolder(argv[1]) || !isFolder(argv[2])) {
        std::fputs("usage: vorn-exchange /absolute/folder /absolute/folder\n", stderr);
        return 2;
    }
    // The system call itself: older C libraries have no wrapper for it.
    if (syscall(SYS_renameat2, AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_EXCHANGE) == 0)
        return 0;
    const int error = errno;
    std::fprintf(stderr, "vorn-exchange: %s\n", std::strerror(error));
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ? 3 : 1;
}

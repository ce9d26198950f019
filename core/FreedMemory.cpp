#include "FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>
#endif

void FreedMemory::release()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void FreedMemory::dropThreadTop(std::initializer_list<std::size_t> sizes)
{
#if defined(__GLIBC__)
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    std::vector<void *> taken;
    for (std::size_t bytes : sizes) {
        if (bytes == 0)
            continue;
        void *block = std::malloc(bytes);
        if (!block)
            continue;
        // Only whole pages inside the block: the allocator's own records sit
        // just before and after it.
        const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
        const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(page - 1);
        if (end > begin)
            madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
        taken.push_back(block);
    }
    // Freed after all are taken, so each size came from the top, not from
    // the block freed just before.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        std::free(*it);
#else
    Q_UNUSED(sizes);
#endif
}

#include "PickMemory.h"

#include "FreedMemory.h"

#include <QMutexLocker>
#include <QSemaphore>

#include <cstdlib>

#if defined(__GLIBC__)
#include <unistd.h>
#endif

namespace {
#if defined(__GLIBC__)
std::size_t pageSize()
{
    static const std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    return size;
}

void touchPages(void *block, std::size_t bytes)
{
    // Written through a volatile pointer: stores into memory that is freed
    // right after would otherwise be left out by the compiler.
    auto *p = static_cast<volatile unsigned char *>(block);
    for (std::size_t i = 0; i < bytes; i += pageSize())
        p[i] = 0;
}

#endif
}

PickMemory &PickMemory::instance()
{
    static PickMemory memory;
    return memory;
}

PickMemory::PickMemory()
{
    m_pool.setMaxThreadCount(1);
    // The thread stays: a new one could be given another arena.
    m_pool.setExpiryTimeout(-1);
}

QThreadPool *PickMemory::pool() { return &m_pool; }

void PickMemory::hold(bool ready)
{
    QMutexLocker locker(&m_lock);
    ++m_holds;
    if (ready && !m_readyAsked) {
        m_readyAsked = true;
        m_pool.start([this] { readyPages(); });
    }
}

void PickMemory::release()
{
    QMutexLocker locker(&m_lock);
    if (m_holds <= 0)
        return;
    if (--m_holds > 0)
        return;
    m_readyAsked = false;
    m_pool.start([this] { givePagesBack(); });
}

int PickMemory::holds() const
{
    QMutexLocker locker(&m_lock);
    return m_holds;
}

bool PickMemory::isReady() const { return m_ready.load(); }

void PickMemory::settle()
{
    // A future's wait would run a job not yet started on the waiting thread
    // itself, so the marker is waited for by its own signal.
    QSemaphore done;
    m_pool.start([&done] { done.release(); });
    done.acquire();
}

void PickMemory::readyPages()
{
#if defined(__GLIBC__)
    // glibc maps a block past its threshold (128 KiB at first) afresh and
    // unmaps it when freed, but freeing one lifts the threshold to its size.
    // So one block of the larger size is taken and freed first; the two that
    // follow then come from this thread's arena, and stay there once freed
    // (below the arena's trim threshold, twice the lifted one).
    void *lift = std::malloc(kDecodeBytes);
    if (lift) // a block never used could be left out by the compiler
        static_cast<volatile unsigned char *>(lift)[0] = 0;
    std::free(lift);
    void *decode = std::malloc(kDecodeBytes);
    void *result = std::malloc(kResultBytes);
    if (decode)
        touchPages(decode, kDecodeBytes);
    if (result)
        touchPages(result, kResultBytes);
    std::free(result);
    std::free(decode);
#endif
    m_ready = true;
}

void PickMemory::givePagesBack()
{
#if defined(__GLIBC__)
    // The same blocks are taken again from the top of the pick thread's
    // arena and their pages dropped before they are freed.
    FreedMemory::dropThreadTop({kDecodeBytes, kResultBytes});
#endif
    FreedMemory::release();
    m_ready = false;
}

PickMemory::Batch::Batch() { PickMemory::instance().hold(); }
PickMemory::Batch::~Batch() { PickMemory::instance().release(); }

#pragma once

#include "RemotePictureDecoder.h"

#include <QFuture>
#include <QMutex>
#include <QThreadPool>

#include <atomic>
#include <cstddef>

// Where remote pictures are decoded, and the memory that decoding leaves.
//
// Each decode makes a bitmap at the codec's scale and the picture at the view's
// size, on a thread of its own pool. Freed, those blocks stay resident in that
// thread's allocator arena: the allocator hands back the free top of a
// thread's arena only past a threshold it lifts by itself (to twice the
// largest block freed anywhere, a downloaded photo's bytes for one), and
// trimming does not reach that top. A few threads, each keeping a few
// megabytes after a scroll through camera photos, add up.
//
// So decodes run on a small pool of threads that stay, and when a burst ends
// (no decode running or waiting) every one of them hands back what it kept: the
// blocks of the largest sizes it decoded are taken again, their pages dropped
// and freed, and the allocator is trimmed.
class DecodeMemory
{
public:
    static DecodeMemory &instance();

    // Decodes on the pool (see RemotePictureDecoder::decode).
    QFuture<RemotePictureDecoder::Result> decode(const QByteArray &body, const QSize &box, bool fill);

    // How many bursts have ended with their memory handed back.
    int bursts() const { return m_bursts.load(); }
    int threads() const { return m_threads; }

private:
    DecodeMemory();
    void ended();

    const int m_threads;
    QThreadPool m_pool;
    QMutex m_lock;
    int m_running = 0;
    std::atomic<int> m_bursts{0};
};

#pragma once

#include <QMutex>
#include <QThreadPool>

#include <atomic>
#include <cstddef>

// The memory picture picks work in. A pick decodes a camera picture into a
// bitmap of about 12 MB and scales it into one of about 8 MB; memory that
// large comes fresh from the system the first times, thousands of page faults
// that made the first picks of a run take twice as long as later ones.
//
// Every pick runs on one long-lived thread, so all of them draw on the same
// allocator arena. While a picker is open (the user takes longer to choose
// than this takes) that arena is readied with pages of a pick's sizes; when
// nothing holds it any more (the picker answered and the picks it started are
// encoded) the pages are handed back, so no pick leaves 20 MB behind.
class PickMemory
{
public:
    static PickMemory &instance();

    // The single thread picks run on, in the order they are started.
    QThreadPool *pool();

    // While held the readied pages stay. `ready` also readies them (a picker
    // opening); a plain hold only keeps what is there (a pick running, or a
    // batch of picks made one after another).
    void hold(bool ready = false);
    // The last release hands the pages back on the pick thread, after every
    // pick started before it.
    void release();
    int holds() const;
    // The pick thread's arena holds readied pages (set and cleared on that thread).
    bool isReady() const;
    // Waits until everything started on the pick thread so far has run.
    void settle();

    // Holds for its lifetime.
    class Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
    };

    // A camera picture's scaled decode (phone cameras' 4:3 pictures of 12 to
    // 50 megapixels decode at or below 2048 × 1536) and the upload picture
    // (1600 × 1200), four bytes a pixel.
    static constexpr std::size_t kDecodeBytes = std::size_t(2048) * 1536 * 4;
    static constexpr std::size_t kResultBytes = std::size_t(1600) * 1200 * 4;

private:
    PickMemory();
    void readyPages();
    void givePagesBack();

    mutable QMutex m_lock;
    int m_holds = 0;
    bool m_readyAsked = false;
    std::atomic<bool> m_ready{false};
    QThreadPool m_pool;
};

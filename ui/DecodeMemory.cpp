#include "DecodeMemory.h"

#include "FreedMemory.h"

#include <QMutexLocker>
#include <QSemaphore>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>

namespace {
// The largest blocks this thread's decodes made since it last handed back:
// the bitmap at the codec's scale and the picture kept.
thread_local std::size_t t_readBytes = 0;
thread_local std::size_t t_keptBytes = 0;

// JPEG decodes at the smallest eighth of the stored size that holds the view's
// size, then shrinks to it; the other formats decode whole.
QSize readSize(const QByteArray &body, const QSize &source, const QSize &kept)
{
    if (RemotePictureDecoder::sniff(body) != "jpeg")
        return source;
    for (int eighths = 1; eighths < 8; ++eighths) {
        const QSize scaled((source.width() * eighths + 7) / 8, (source.height() * eighths + 7) / 8);
        if (scaled.width() >= kept.width() && scaled.height() >= kept.height())
            return scaled;
    }
    return source;
}

void noteBlocks(const QByteArray &body, const RemotePictureDecoder::Result &result)
{
    if (result.image.isNull())
        return;
    const QSize read = readSize(body, result.source, result.image.size());
    t_readBytes = std::max(t_readBytes, std::size_t(read.width()) * std::size_t(read.height()) * 4);
    t_keptBytes = std::max(t_keptBytes, std::size_t(result.image.sizeInBytes()));
}
}

DecodeMemory &DecodeMemory::instance()
{
    static DecodeMemory memory;
    return memory;
}

DecodeMemory::DecodeMemory() : m_threads(std::clamp(QThread::idealThreadCount() / 2, 1, 4))
{
    m_pool.setMaxThreadCount(m_threads);
    // The threads stay, and with them the arenas whose tops are handed back.
    m_pool.setExpiryTimeout(-1);
}

QFuture<RemotePictureDecoder::Result> DecodeMemory::decode(const QByteArray &body, const QSize &box, bool fill)
{
    {
        QMutexLocker locker(&m_lock);
        ++m_running;
    }
    return QtConcurrent::run(&m_pool, [this, body, box, fill] {
        RemotePictureDecoder::Result result = RemotePictureDecoder::decode(body, box, fill);
        noteBlocks(body, result);
        ended();
        return result;
    });
}

void DecodeMemory::ended()
{
    QMutexLocker locker(&m_lock);
    if (--m_running > 0)
        return;
    // One job per thread: each waits until all have started, so every thread
    // of the pool runs exactly one and hands back its own arena's top.
    auto met = std::make_shared<QSemaphore>(0);
    auto done = std::make_shared<QSemaphore>(0);
    for (int i = 0; i < m_threads; ++i) {
        m_pool.start([this, met, done] {
            met->release();
            met->acquire(m_threads);
            met->release(m_threads);
            FreedMemory::dropThreadTop({t_readBytes, t_keptBytes});
            t_readBytes = 0;
            t_keptBytes = 0;
            // The last one out trims what every arena holds free besides.
            done->release();
            if (done->tryAcquire(m_threads)) {
                FreedMemory::release();
                ++m_bursts;
            }
        });
    }
}

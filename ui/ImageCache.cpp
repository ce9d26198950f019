/*
 * Keeps decoded pictures in a hash under one mutex, together with a running total of their bytes.
 * Each lookup, store and clear holds the lock for its whole body, so the total and the hash change
 * as one step.
 */
#include "ImageCache.h"

#include "RemotePictureDecoder.h"

#include <QMutexLocker>

ImageCache &ImageCache::shared()
{
    static ImageCache *instance = new ImageCache; // lives for the whole process
    return *instance;
}

std::optional<QImage> ImageCache::image(const QString &key) const
{
    QMutexLocker locker(&m_lock);
    const auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd())
        return std::nullopt;
    // The copy shares its pixels by reference count, so it stays valid after the entry is replaced
    // or cleared.
    return it->image;
}

std::optional<QImage> ImageCache::image(const QString &key, const QSize &box, bool fill) const
{
    QMutexLocker locker(&m_lock);
    const auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd())
        return std::nullopt;
    // The need is worked out from the picture's own size, not from the decode held.
    const QSize need = RemotePictureDecoder::wanted(it->source, box, fill);
    // A pixel short from rounding is no reason to download again.
    if (it->image.width() + 1 < need.width() || it->image.height() + 1 < need.height())
        return std::nullopt;
    return it->image;
}

// Takes no lock itself: the mutex is not recursive and the overload locks it.
void ImageCache::store(const QString &key, const QImage &image) { store(key, image, image.size()); }

void ImageCache::store(const QString &key, const QImage &image, const QSize &source)
{
    QMutexLocker locker(&m_lock);
    if (m_cache.size() > kMaxEntries || m_bytes > kMaxBytes) {
        m_cache.clear();
        m_bytes = 0;
    }
    const auto old = m_cache.constFind(key);
    if (old != m_cache.constEnd()) {
        if (old->image.width() > image.width() && old->image.height() >= image.height())
            return;
        // insert() below replaces this entry, so its bytes leave the total first.
        m_bytes -= old->image.sizeInBytes();
    }
    m_cache.insert(key, Entry{image, source});
    m_bytes += image.sizeInBytes();
}

qint64 ImageCache::bytes() const
{
    QMutexLocker locker(&m_lock);
    return m_bytes;
}

int ImageCache::count() const
{
    QMutexLocker locker(&m_lock);
    return int(m_cache.size());
}

void ImageCache::clear()
{
    QMutexLocker locker(&m_lock);
    m_cache.clear();
    m_bytes = 0;
}

#include "ImageCache.h"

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
    return *it;
}

void ImageCache::store(const QString &key, const QImage &image)
{
    QMutexLocker locker(&m_lock);
    if (m_cache.size() > kMaxEntries || m_bytes > kMaxBytes) {
        m_cache.clear();
        m_bytes = 0;
    }
    const auto old = m_cache.constFind(key);
    if (old != m_cache.constEnd())
        m_bytes -= old->sizeInBytes();
    m_cache.insert(key, image);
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

#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <optional>

// Decoded remote pictures shared by URL text (exactly as given) across the
// process. Bounded by count: a store into a cache that already holds more than
// `kMaxEntries` entries empties it first, so it never holds more than
// kMaxEntries + 1. Bounded by memory the same way: a store into a cache whose
// decoded pixels already pass `kMaxBytes` empties it first. Safe to use from
// any thread.
class ImageCache
{
public:
    static constexpr int kMaxEntries = 260;
    static constexpr qint64 kMaxBytes = 256LL * 1024 * 1024;

    static ImageCache &shared();

    std::optional<QImage> image(const QString &key) const;
    void store(const QString &key, const QImage &image);
    int count() const;
    // The decoded size of every picture held.
    qint64 bytes() const;
    void clear();

private:
    mutable QMutex m_lock;
    QHash<QString, QImage> m_cache;
    qint64 m_bytes = 0;
};

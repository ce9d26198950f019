#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>

#include <optional>

// Decoded remote pictures shared by URL text (exactly as given) across the
// process. One entry per URL holds the largest decode made so far, with the
// picture's own size, and serves every view that needs no more pixels than it
// has; a view drawn larger decodes again and its picture replaces the entry.
// Bounded by count: a store into a cache that already holds more than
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

    // Whatever is held for the key, at any size.
    std::optional<QImage> image(const QString &key) const;
    // What is held for the key when it has the pixels a view of `box` device
    // pixels needs (see RemotePictureDecoder::wanted).
    std::optional<QImage> image(const QString &key, const QSize &box, bool fill) const;
    // Stores a full-size picture.
    void store(const QString &key, const QImage &image);
    // Stores a decode of a picture whose own size is `source`; a smaller
    // decode never replaces a larger one.
    void store(const QString &key, const QImage &image, const QSize &source);
    int count() const;
    // The decoded size of every picture held.
    qint64 bytes() const;
    void clear();

private:
    struct Entry
    {
        QImage image;
        QSize source;
    };
    mutable QMutex m_lock;
    QHash<QString, Entry> m_cache;
    qint64 m_bytes = 0;
};

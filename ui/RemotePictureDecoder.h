#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Turns the bytes of a downloaded picture into a bitmap no larger than it is
// drawn. Pure and thread-safe: no network, no cache, no event loop.
//
// Only JPEG, PNG, WebP and GIF (its first frame) are decoded, recognised by
// their first bytes, never by the address or the answer's header: other
// formats (vector ones above all) have no pixel bound before they are parsed.
namespace RemotePictureDecoder {

// Larger files are refused before decoding.
constexpr int kAllocationLimitMiB = 128;
// A canvas claiming more pixels than a large camera photo is refused unread:
// decoding it, even scaled, would keep a thread busy for long.
constexpr qint64 kMaxPixels = 120'000'000;
// Without a drawn size, the longest side kept.
constexpr int kDefaultSide = 2048;
// The largest longest side any view may ask for (a full-window viewer on a
// high-density screen).
constexpr int kMaxSide = 4096;

// The reader's name of the format the bytes begin with ("jpeg", "png",
// "webp", "gif"), or empty when they are none of these.
QByteArray sniff(const QByteArray &body);

// The size to decode a picture of `source` pixels (camera orientation
// applied) so that it covers `box` (fill) or fits in it (fit), never larger
// than the source or kMaxSide; an empty box means kDefaultSide.
QSize wanted(const QSize &source, const QSize &box, bool fill);

struct Result
{
    QImage image;
    // The picture's own size, camera orientation applied: a decode at this
    // size holds every pixel there is.
    QSize source;
};

// Decodes `body` for a view of `box` device pixels; a null image on any
// failure (unknown format, too large a canvas, broken data).
Result decode(const QByteArray &body, const QSize &box = {}, bool fill = true);

} // namespace RemotePictureDecoder

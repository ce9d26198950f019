#include "RemotePictureDecoder.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace RemotePictureDecoder {

QByteArray sniff(const QByteArray &body)
{
    if (body.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (body.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("png");
    if (body.startsWith("GIF87a") || body.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    if (body.size() >= 12 && body.startsWith("RIFF") && body.mid(8, 4) == "WEBP")
        return QByteArrayLiteral("webp");
    return {};
}

QSize wanted(const QSize &source, const QSize &box, bool fill)
{
    if (source.isEmpty())
        return {};
    QSize out = source;
    if (!box.isEmpty())
        out = source.scaled(box, fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const int cap = box.isEmpty() ? kDefaultSide : kMaxSide;
    if (std::max(out.width(), out.height()) > cap)
        out = out.scaled(cap, cap, Qt::KeepAspectRatio);
    if (out.width() > source.width() || out.height() > source.height())
        out = source;
    return out.expandedTo(QSize(1, 1));
}

Result decode(const QByteArray &body, const QSize &box, bool fill)
{
    const QByteArray format = sniff(body);
    if (format.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Only the handler of the recognised format: no other plugin gets a try
    // when it fails.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(kAllocationLimitMiB);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return {};
    if (qint64(stored.width()) * stored.height() > kMaxPixels)
        return {};
    // The scaled size applies before the camera's rotation.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize source = turned ? stored.transposed() : stored;
    const QSize target = wanted(source, box, fill);
    if (target.isEmpty())
        return {};
    if (target != source) {
        // JPEG shrinks while decoding (DCT scaling), then smooths the rest;
        // the other formats decode whole lines into the smaller bitmap.
        reader.setQuality(100);
        reader.setScaledSize(turned ? target.transposed() : target);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // A GIF may draw its first frame on a larger screen than the size it
    // announced: what was read is then the picture, shrunk once to the view.
    if (image.width() > target.width() + 1 || image.height() > target.height() + 1) {
        const QSize read = image.size();
        image = image.scaled(wanted(read, box, fill), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return {std::move(image), read};
    }
    return {std::move(image), source};
}

} // namespace RemotePictureDecoder

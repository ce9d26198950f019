#include "ImageUtil.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoroFuture>

#include <cmath>

namespace {
// Large phone panoramas decode to a few hundred MiB; more than this is refused.
constexpr int kLocalAllocationLimitMiB = 512;

struct Format
{
    QByteArray readerName;
    QStringList suffixes;
};

const QList<Format> &partFormats()
{
    static const QList<Format> formats = {
        {"png", {QStringLiteral("png")}},
        {"jpeg", {QStringLiteral("jpg"), QStringLiteral("jpeg")}},
        {"heic", {QStringLiteral("heic"), QStringLiteral("heif")}},
        {"gif", {QStringLiteral("gif")}},
        {"bmp", {QStringLiteral("bmp")}},
        {"tiff", {QStringLiteral("tif"), QStringLiteral("tiff")}},
        {"webp", {QStringLiteral("webp")}},
    };
    return formats;
}
}

QString ImageUtil::pickerMessage(int limit)
{
    return QStringLiteral("选择图片（最多 %1 张）").arg(limit);
}

QString ImageUtil::pickerAcceptLabel() { return QStringLiteral("选择"); }

QStringList ImageUtil::pickerSuffixes()
{
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    QStringList out;
    for (const Format &f : partFormats()) {
        if (readable.contains(f.readerName))
            out += f.suffixes;
    }
    return out;
}

QStringList ImageUtil::pickerNameFilters()
{
    QStringList patterns;
    for (const QString &s : pickerSuffixes())
        patterns << QStringLiteral("*.") + s << QStringLiteral("*.") + s.toUpper();
    return {QStringLiteral("图片 (%1)").arg(patterns.join(QLatin1Char(' ')))};
}

bool ImageUtil::opensPanel(int limit) { return limit > 0; }
bool ImageUtil::allowsMultiple(int limit) { return limit > 1; }

QList<QUrl> ImageUtil::chosen(const QList<QUrl> &selected, int limit)
{
    if (limit <= 0)
        return {};
    return selected.mid(0, limit);
}

QSize ImageUtil::targetSize(const QSize &size, qreal maxEdge)
{
    const double w = size.width();
    const double h = size.height();
    if (w <= 0 || h <= 0)
        return {};
    const double scale = std::min(double(maxEdge) / std::max(w, h), 1.0);
    return QSize(std::max(1, int(std::floor(w * scale))), std::max(1, int(std::floor(h * scale))));
}

std::optional<QByteArray> ImageUtil::jpeg(const QImage &image, qreal maxEdge, qreal quality)
{
    const QSize target = targetSize(image.size(), maxEdge);
    if (target.isEmpty())
        return std::nullopt;

    const QImage scaled = image.size() == target
        ? image
        : image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage canvas(target, QImage::Format_RGB32);
    if (canvas.isNull())
        return std::nullopt;
    // JPEG has no alpha: transparent pixels become white, not black.
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        p.drawImage(QPoint(0, 0), scaled);
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(qBound(0, qRound(quality * 100), 100));
    if (!writer.write(canvas))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> ImageUtil::loadJPEG(const QUrl &url, qreal maxEdge, qreal quality)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kLocalAllocationLimitMiB);
    // A JPEG decoder can shrink while decoding (DCT scaling), which saves most
    // of the work on camera pictures; the size is the stored one, before the
    // camera orientation is applied, and each side is cut the same way.
    if (reader.supportsOption(QImageIOHandler::ScaledSize) && reader.format() == "jpeg") {
        const QSize target = targetSize(reader.size(), maxEdge);
        if (target.isValid() && target != reader.size()) {
            reader.setQuality(100); // smooth scaling after the DCT step
            reader.setScaledSize(target);
        }
    }
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return jpeg(image, maxEdge, quality);
}

std::optional<QByteArray> ImageUtil::loadJPEGWork(QUrl url, qreal maxEdge, qreal quality)
{
    return loadJPEG(url, maxEdge, quality);
}

QCoro::Task<std::optional<QByteArray>> ImageUtil::loadJPEGAsync(QUrl url, qreal maxEdge, qreal quality)
{
    // g++ 12 destroys a capturing lambda built inside a co_await expression
    // twice; the future is made in its own statement.
    QFuture<std::optional<QByteArray>> work = QtConcurrent::run(&ImageUtil::loadJPEGWork, url, maxEdge, quality);
    co_return co_await work;
}

#include "ImageUtil.h"

#include "PickMemory.h"
#include "PicturePickerState.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoroFuture>

#include <cmath>
#include <mutex>

namespace {
// Large phone panoramas decode to a few hundred MiB; more than this is refused.
constexpr int kLocalAllocationLimitMiB = 512;
// A canvas past any camera's (a phone's full panorama stays under 100 million
// pixels) is refused unread: the JPEG decoder would otherwise shrink a broken
// file claiming 50000 × 50000 into a large grey picture.
constexpr qint64 kLocalMaxPixels = 400'000'000;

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

bool ImageUtil::usesOwnPicker()
{
    // Qt on Linux hands file dialogs to the desktop only through these
    // platform themes; sandboxes always go through the portal.
    if (qEnvironmentVariableIsSet("FLATPAK_ID") || qEnvironmentVariableIsSet("SNAP"))
        return false;
    const QString theme = qEnvironmentVariable("QT_QPA_PLATFORMTHEME").toLower();
    static const QStringList native = {QStringLiteral("gtk3"), QStringLiteral("xdgdesktopportal"),
                                       QStringLiteral("flatpak"), QStringLiteral("snap"), QStringLiteral("kde")};
    return !native.contains(theme.section(QLatin1Char(':'), 0, 0));
}

QUrl ImageUtil::pickerStartFolder() { return QUrl::fromLocalFile(PicturePickerState::startFolder()); }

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
    QImage opaque;
    if (!scaled.hasAlphaChannel()) {
        // The writer's own layouts go as they are; any other is converted once.
        const QImage::Format f = scaled.format();
        opaque = f == QImage::Format_RGB32 || f == QImage::Format_RGB888 || f == QImage::Format_Grayscale8
            ? scaled
            : scaled.convertToFormat(QImage::Format_RGB32);
    } else {
        opaque = QImage(target, QImage::Format_RGB32);
        if (opaque.isNull())
            return std::nullopt;
        // JPEG has no alpha: transparent pixels become white, not black.
        opaque.fill(Qt::white);
        QPainter p(&opaque);
        p.drawImage(QPoint(0, 0), scaled);
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(qBound(0, qRound(quality * 100), 100));
    if (!writer.write(opaque))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> ImageUtil::loadJPEG(const QUrl &url, qreal maxEdge, qreal quality)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kLocalAllocationLimitMiB);
    const QSize stored = reader.size();
    if (stored.isValid() && qint64(stored.width()) * stored.height() > kLocalMaxPixels)
        return std::nullopt;
    // A JPEG decoder can shrink while decoding (DCT scaling), which saves most
    // of the work on camera pictures; the size is the stored one, before the
    // camera orientation is applied, and each side is cut the same way.
    if (reader.supportsOption(QImageIOHandler::ScaledSize) && reader.format() == "jpeg") {
        const QSize target = targetSize(stored, maxEdge);
        if (target.isValid() && target != stored) {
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

void ImageUtil::warmUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The thread the picks run on loads the format plugins and sets up
        // the codec, so a pick finds them ready.
        PickMemory::instance().pool()->start([] {
            QImageReader::supportedImageFormats();
            QImage small(64, 48, QImage::Format_ARGB32);
            small.fill(QColor(40, 120, 200, 128));
            const auto bytes = jpeg(small, kMaxEdge, kQuality);
            if (!bytes)
                return;
            QBuffer buffer;
            buffer.setData(*bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "jpeg");
            reader.setQuality(100);
            reader.setScaledSize(QSize(32, 24));
            jpeg(reader.read(), kMaxEdge, kQuality);
        });
    });
}

QCoro::Task<std::optional<QByteArray>> ImageUtil::loadJPEGAsync(QUrl url, qreal maxEdge, qreal quality)
{
    // The pick memory stays ready until this pick is encoded.
    const PickMemory::Batch held;
    // g++ 12 destroys a capturing lambda built inside a co_await expression
    // twice; the future is made in its own statement.
    QFuture<std::optional<QByteArray>> work
        = QtConcurrent::run(PickMemory::instance().pool(), &ImageUtil::loadJPEGWork, url, maxEdge, quality);
    co_return co_await work;
}

// Usage: bench_jpeg [picture-file] [rounds]
// Re-encodes a picture (default: a generated 4000 × 3000 photo-like picture)
// to the upload JPEG (longest side 1600, quality 0.85) with the app's own
// code path, file read and decode included, and prints the time per picture.
#include "ImageUtil.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {
QImage photoLike(int w, int h)
{
    // Gradients and noise, so the encoder works as hard as on a real photo.
    QImage image(w, h, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 27);
            line[x] = qRgb((x * 255 / w + n) & 0xFF, (y * 255 / h + n) & 0xFF, ((x + y) * 255 / (w + h)) & 0xFF);
        }
    }
    return image;
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("generated_4000x3000.jpg"));
        if (!photoLike(4000, 3000).save(path, "jpeg", 92)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
    }
    const QSize source = QImageReader(path).size();
    const QUrl url = QUrl::fromLocalFile(path);

    std::vector<double> ms;
    qsizetype bytes = 0;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const auto out = ImageUtil::loadJPEG(url, ImageUtil::kMaxEdge, ImageUtil::kQuality);
        const auto end = std::chrono::steady_clock::now();
        if (!out) {
            std::fprintf(stderr, "not a readable picture: %s\n", qPrintable(path));
            return 1;
        }
        bytes = out->size();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    std::printf("picture %s (%dx%d) -> longest side %.0f, quality %.2f, %lld bytes\n", qPrintable(path),
                source.width(), source.height(), ImageUtil::kMaxEdge, ImageUtil::kQuality, static_cast<long long>(bytes));
    std::printf("rounds %d  per picture: mean %.1f ms  median %.1f ms  min %.1f ms  max %.1f ms\n", rounds,
                sum / ms.size(), ms[ms.size() / 2], ms.front(), ms.back());
    return 0;
}

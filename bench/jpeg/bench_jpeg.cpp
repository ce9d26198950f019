// Usage: bench_jpeg [--warm] [--vips] [picture-file | -] [rounds]
// Re-encodes a picture (default: a generated 4000 × 3000 photo-like picture)
// to the upload JPEG (longest side 1600, quality 0.85) with the app's own
// code path, file read and decode included, on the thread the app picks on,
// and prints the time per picture: the first one of the process apart. The
// rounds are one batch of picks: the pick memory is held across them and
// handed back after the last, and the resident memory before and after that
// is printed.
// --warm does what a picker does when it opens (readies the codecs and the
// pick memory) and waits for it, as a pick made after choosing finds it.
// --vips compares whole processes with whole processes: right after each round
// it times a fresh process of this program that starts, makes one pick of the
// same file and ends (--single-pick), then a run of `vipsthumbnail` (Debian's
// libvips-tools) on it, and prints the paired ratio of the two wall times.
// (A pick inside this warm process against vipsthumbnail's whole run would
// set work against work plus a process start.)
// Runs offscreen unless QT_QPA_PLATFORM says otherwise, so it needs no display.
#include "ImageUtil.h"
#include "PickMemory.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QCoroTask>

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {
struct Usage
{
    double cpuMs;
    long faults;
};

Usage usage()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return {(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3,
            u.ru_minflt};
}

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024.0 * 1024.0) : -1;
}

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--single-pick")) {
        // The app's side of the whole-process comparison: one pick, as the
        // first of a process, then the end.
        const auto out = QCoro::waitFor(
            ImageUtil::loadJPEGAsync(QUrl::fromLocalFile(args[1]), ImageUtil::kMaxEdge, ImageUtil::kQuality));
        return out ? 0 : 1;
    }
    const bool warm = args.removeAll(QStringLiteral("--warm")) > 0;
    const bool vips = args.removeAll(QStringLiteral("--vips")) > 0;
    QTemporaryDir dir;
    // "-" stands for the generated picture where an argument must hold a place.
    QString path = args.size() > 0 && args[0] != QLatin1String("-") ? args[0] : QString();
    const int rounds = args.size() > 1 ? std::max(2, args[1].toInt()) : 10;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("generated_4000x3000.jpg"));
        if (!photoLike(4000, 3000).save(path, "jpeg", 92)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
    }
    const QSize source = QImageReader(path).size();
    const QUrl url = QUrl::fromLocalFile(path);
    PickMemory &memory = PickMemory::instance();
    memory.hold(); // the batch
    std::printf("resident before the picks %.1f MiB\n", residentMiB());
    if (warm) {
        const Usage before = usage();
        const auto start = std::chrono::steady_clock::now();
        ImageUtil::warmUp();
        memory.hold(true);
        memory.settle();
        const Usage after = usage();
        std::printf("warm-up %.1f ms, %ld page faults, resident %.1f MiB\n",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                    after.faults - before.faults, residentMiB());
        // The picker answers: its hold ends, the batch's goes on.
        memory.release();
    }

    std::vector<double> ms;
    std::vector<double> ratios;
    qsizetype bytes = 0;
    // The same work by vipsthumbnail: longest side 1600, quality 85, written
    // to a file (the app keeps its bytes in memory).
    auto timeProcess = [](const QString &program, const QStringList &arguments) -> double {
        QProcess p;
        const auto start = std::chrono::steady_clock::now();
        p.start(program, arguments);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return -1;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    auto runVips = [&] {
        return timeProcess(QStringLiteral("vipsthumbnail"),
                           {path, QStringLiteral("-s"), QStringLiteral("1600x1600"), QStringLiteral("-o"),
                            dir.filePath(QStringLiteral("vips.jpg[Q=85]"))});
    };
    auto runAppProcess = [&] {
        return timeProcess(QCoreApplication::applicationFilePath(), {QStringLiteral("--single-pick"), path});
    };
    for (int i = 0; i < rounds; ++i) {
        const Usage before = usage();
        const auto start = std::chrono::steady_clock::now();
        // Awaited as the app does: waiting on the future itself could run
        // the pick on this thread instead.
        const auto out = QCoro::waitFor(ImageUtil::loadJPEGAsync(url, ImageUtil::kMaxEdge, ImageUtil::kQuality));
        const auto end = std::chrono::steady_clock::now();
        if (!out) {
            std::fprintf(stderr, "not a readable picture: %s\n", qPrintable(path));
            return 1;
        }
        bytes = out->size();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        // Processor time and fresh pages tell the picture's own work from
        // waiting on a busy machine.
        const Usage after = usage();
        std::printf("picture %d: %.1f ms, processor %.1f ms, %ld page faults", i + 1, ms.back(),
                    after.cpuMs - before.cpuMs, after.faults - before.faults);
        if (vips) {
            const double a = runAppProcess();
            const double v = runVips();
            if (a <= 0 || v <= 0) {
                std::fprintf(stderr, "\n%s failed%s\n", a <= 0 ? "the single-pick process" : "vipsthumbnail",
                             a <= 0 ? "" : " (is libvips-tools installed?)");
                return 1;
            }
            ratios.push_back(a / v);
            std::printf("; whole processes: app %.1f ms, vipsthumbnail %.1f ms, ratio %.2f", a, v, ratios.back());
        }
        std::printf("\n");
    }
    const double held = residentMiB();
    memory.release();
    memory.settle();
    std::printf("resident after the last pick %.1f MiB, after the batch ends %.1f MiB\n", held, residentMiB());
    const double first = ms.front();
    ms.erase(ms.begin());
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    std::printf("picture %s (%dx%d) -> longest side %.0f, quality %.2f, %lld bytes\n", qPrintable(path),
                source.width(), source.height(), ImageUtil::kMaxEdge, ImageUtil::kQuality, static_cast<long long>(bytes));
    std::printf("%s first picture %.1f ms; the next %d: mean %.1f ms  median %.1f ms  min %.1f ms  max %.1f ms\n",
                warm ? "warmed," : "cold,", first, rounds - 1, sum / ms.size(), ms[ms.size() / 2], ms.front(),
                ms.back());
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        std::printf("whole processes (start, one pick, end), app / vipsthumbnail, paired: min %.2f  median %.2f  max %.2f\n",
                    ratios.front(),
                    ratios[ratios.size() / 2], ratios.back());
    }
    std::printf("first / median of the rest: %.2f\n", first / ms[ms.size() / 2]);
    return 0;
}

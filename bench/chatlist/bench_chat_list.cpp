// Usage: bench_chat_list [--runs R] [--idle S] [--sizes 10,1000,10000,20000] [--breakdown] [--in-search]
// The messages tab at growing sizes of the conversation list. For each size,
// R times: a stand-in process (`vorn-service --demo-chats N`) and a fresh
// measuring process that builds the app's whole window as the app does (main
// shell, sidebar, renderer and style of main()), on a display (a private Xvfb
// one where there is none), signs in, opens the messages tab and reports
//   - the time from clicking the tab's button to its first rows on screen,
//   - its resident memory once the rows are shown and after the idle time,
//   - its own CPU time, wake-ups and frames over S idle seconds (the page's
//     5 s refresh and the whole shell's schedule running), and the CPU of the
//     part of them once the caret rests (10 s after the click),
//   - the requests the stand-in received: avatars while loading, all of them a
//     minute while idle.
// --in-search clicks into the search field once the rows show, so the idle
// time has a caret in it. Each figure is printed as min / median / max over
// the runs. --breakdown also prints, for every run, where the memory sits at
// each step (see printMemory).
#include "../common/ChildProcess.h"
#include "../common/BenchKit.h"
#include "../common/AppProcess.h"

#include <API.h>
#include <AppState.h>
#include <CaretRest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include <sys/resource.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace {

void sleepInLoop(int ms)
{
    QEventLoop rest;
    QTimer::singleShot(ms, &rest, &QEventLoop::quit);
    rest.exec();
}

// Where the resident memory sits at one step: anonymous against file-backed
// pages, and what the allocator holds in use, holds free, and has mapped for
// single large blocks. One "memory ..." line, shown by the driver with
// --breakdown.
void printMemory(const char *step)
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    long anon = -1, file = -1;
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            const long kib = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLong();
            if (line.startsWith("Anonymous:"))
                anon = kib;
            else if (line.startsWith("Rss:"))
                file = kib;
        }
        if (file >= 0 && anon >= 0)
            file -= anon;
    }
    long used = -1, held = -1, mapped = -1;
#if defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    used = long((m.uordblks + m.hblkhd) / 1024);
    held = long(m.fordblks / 1024);
    mapped = long(m.hblkhd / 1024);
#endif
    std::printf("memory %-12s rss_kib=%ld anon_kib=%ld file_kib=%ld heap_used_kib=%ld heap_free_kib=%ld "
                "large_blocks_kib=%ld\n",
                step, bench::residentKiB(), anon, file, used, held, mapped);
    std::fflush(stdout);
}

// The measuring process: the app's whole window (main shell, sidebar, tab
// bar) on the messages tab, as a user has it. Prints "mark load", "mark
// idle", "mark end" around its phases (the driver counts the stand-in's
// requests between them), "rest ..." lines and one "figures ..." line.
int child(const QString &url, int idleSeconds, bool inSearch)
{
    bench::SignedInApp shell;
    if (!shell.start(url)) {
        std::fprintf(stderr, "could not sign in\n");
        return 1;
    }
    QQuickWindow &window = *shell.window();
    window.resize(1100, 760);
    QQuickItem *root = window.contentItem();
    if (!bench::waitFor([&] { return bench::findItem(root, QStringLiteral("mainShell")) != nullptr; }, 60000)) {
        std::fprintf(stderr, "the main shell did not show\n");
        return 1;
    }
    // Let the sign-in's follow-up loads land before the page is measured.
    sleepInLoop(1500);
    printMemory("signed-in");
    std::printf("mark load\n");
    std::fflush(stdout);

    QElapsedTimer clock;
    clock.start();
    // As a user opens it: a click on the tab's button, which also starts the
    // caret's blinking wherever the focus lands.
    QQuickItem *tabButton = bench::findItem(root, QStringLiteral("tabButton_消息"));
    if (!tabButton) {
        std::fprintf(stderr, "no messages tab button\n");
        return 1;
    }
    bench::click(&window, tabButton);
    QElapsedTimer sinceClick;
    sinceClick.start();
    bool drawn = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { drawn = true; });
    const bool rows = bench::waitFor(
        [&] {
            QList<QQuickItem *> found;
            bench::findAll(root, QStringLiteral("chatRow"), found);
            drawn = drawn && !found.isEmpty();
            return !found.isEmpty() && drawn;
        },
        120000);
    const qint64 firstMs = rows ? clock.elapsed() : -1;
    QQuickItem *page = bench::findItem(root, QStringLiteral("chatRow"));
    while (page && page->objectName() != QLatin1String("tabPageLayer"))
        page = page->parentItem();
    if (!page)
        page = root;
    printMemory("first-rows");
    sleepInLoop(2000);
    QList<QQuickItem *> created;
    bench::findAll(page, QStringLiteral("chatRow"), created);
    const long shownKiB = bench::residentKiB();
    if (inSearch) {
        // The focus in the search field, as after a search: its caret blinks.
        if (QQuickItem *search = bench::findItem(root, QStringLiteral("chatSearchField"))) {
            bench::click(&window, search);
            sinceClick.restart();
        }
    }
    printMemory("rows-shown");

    QQuickItem *focus = window.activeFocusItem();
    std::printf("focus %s %s\n", focus ? focus->metaObject()->className() : "none",
                focus ? qPrintable(focus->objectName()) : "");
    std::printf("mark idle\n");
    std::fflush(stdout);
    // The whole idle stretch, and apart its part once the caret rests (10 s
    // after the click), when there is one.
    const int toRest = std::max(0, int(CaretRest::kDefaultRestMs - sinceClick.elapsed()) + 500);
    const bench::RestCost early = bench::measureRest(&window, std::min(toRest, idleSeconds * 1000));
    const bench::RestCost late = bench::measureRest(&window, std::max(1000, idleSeconds * 1000 - toRest));
    bench::printRest("after-click", early);
    bench::printRest("at-rest", late);
    bench::RestCost rest;
    rest.seconds = early.seconds + late.seconds;
    rest.cpuPct = (early.cpuPct * early.seconds + late.cpuPct * late.seconds) / rest.seconds;
    rest.wakeupsPerSec = (early.wakeupsPerSec * early.seconds + late.wakeupsPerSec * late.seconds) / rest.seconds;
    rest.framesPerSec = (early.framesPerSec * early.seconds + late.framesPerSec * late.seconds) / rest.seconds;
    const double cpuPct = rest.cpuPct;
    printMemory("after-idle");
    std::printf("mark end\n");
    std::printf("figures first_ms=%lld rss_kib=%ld rss_idle_kib=%ld cpu_pct=%.3f rows=%lld wakeups=%.2f frames=%.2f "
                "rest_cpu_pct=%.3f\n",
                firstMs, shownKiB, bench::residentKiB(), cpuPct, qint64(created.size()), rest.wakeupsPerSec,
                rest.framesPerSec, late.cpuPct);
    std::fflush(stdout);
#if defined(__GLIBC__)
    // What of it the allocator could still give back: freed blocks it keeps.
    malloc_trim(0);
    printMemory("trimmed");
#endif
    return rows ? 0 : 1;
}

struct Run
{
    double firstMs = -1, rssMiB = -1, rssIdleMiB = -1, cpuPct = -1, perMinute = -1, avatarsAtLoad = -1,
           avatarsIdle = -1, rows = -1, wakeups = -1, frames = -1, restCpuPct = -1;
};

std::optional<Run> measure(const QString &self, int chats, int idleSeconds, bool breakdown, bool inSearch)
{
    QProcess service;
    service.start(QStringLiteral(VORN_SERVICE_BINARY),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--demo-chats"), QString::number(chats)});
    const auto url = bench::waitForLine(service, QRegularExpression(QStringLiteral("listening on (http://127.0.0.1:\\d+)")), 60000);
    if (!url)
        return std::nullopt;

    // The stand-in prints one line per request: "GET /path status".
    QStringList requests;
    auto drain = [&] {
        service.waitForReadyRead(0);
        while (service.canReadLine())
            requests.append(QString::fromUtf8(service.readLine()).trimmed());
    };
    auto avatars = [&](qsizetype from, qsizetype to) {
        qsizetype n = 0;
        for (qsizetype i = from; i < to; ++i)
            n += requests[i].contains(QLatin1String("/static/v3/avatars/")) ? 1 : 0;
        return double(n);
    };

    QProcess app;
    QStringList childArgs{QStringLiteral("--child"), *url, QString::number(idleSeconds)};
    if (inSearch)
        childArgs << QStringLiteral("--in-search");
    app.start(self, childArgs);
    Run run;
    qsizetype loadAt = -1, idleAt = -1, endAt = -1;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < (idleSeconds + 240) * 1000) {
        drain();
        while (app.canReadLine()) {
            const QString line = QString::fromUtf8(app.readLine()).trimmed();
            drain();
            if (line == QLatin1String("mark load"))
                loadAt = requests.size();
            else if (line == QLatin1String("mark idle"))
                idleAt = requests.size();
            else if (line == QLatin1String("mark end"))
                endAt = requests.size();
            else if (line.startsWith(QLatin1String("focus ")) || line.startsWith(QLatin1String("rest ")))
                std::printf("  %d: %s\n", chats, qPrintable(line));
            else if (line.startsWith(QLatin1String("memory "))) {
                if (breakdown)
                    std::printf("  %d: %s\n", chats, qPrintable(line));
            } else if (line.startsWith(QLatin1String("figures "))) {
                QMap<QString, double> f;
                for (const QString &kv : line.mid(8).split(QLatin1Char(' ')))
                    f.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1).toDouble());
                run.firstMs = f.value(QStringLiteral("first_ms"), -1);
                run.rssMiB = f.value(QStringLiteral("rss_kib")) / 1024.0;
                run.rssIdleMiB = f.value(QStringLiteral("rss_idle_kib")) / 1024.0;
                run.cpuPct = f.value(QStringLiteral("cpu_pct"), -1);
                run.rows = f.value(QStringLiteral("rows"), -1);
                run.wakeups = f.value(QStringLiteral("wakeups"), -1);
                run.frames = f.value(QStringLiteral("frames"), -1);
                run.restCpuPct = f.value(QStringLiteral("rest_cpu_pct"), -1);
            }
        }
        if (app.state() == QProcess::NotRunning && !app.canReadLine())
            break;
        app.waitForReadyRead(50);
    }
    bench::stop(app);
    bench::stop(service);
    if (loadAt < 0 || idleAt < 0 || endAt < 0 || run.firstMs < 0)
        return std::nullopt;
    run.avatarsAtLoad = avatars(loadAt, idleAt);
    run.avatarsIdle = avatars(idleAt, endAt);
    run.perMinute = double(endAt - idleAt) * 60.0 / idleSeconds;
    return run;
}

void report(const char *what, QList<double> v, const char *unit)
{
    v.removeAll(-1);
    if (v.isEmpty())
        return;
    std::sort(v.begin(), v.end());
    std::printf("  %-30s min %9.2f  median %9.2f  max %9.2f %s\n", what, v.first(), v.at(v.size() / 2), v.last(), unit);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && QByteArray(argv[1]) == "--child") {
        bench::beforeApp();
        QGuiApplication app(argc, argv);
        bench::afterApp();
        return child(QString::fromLocal8Bit(argv[2]), std::max(1, atoi(argv[3])), argc > 4 && QByteArray(argv[4]) == "--in-search");
    }
    bench::ensureDisplay(argc, argv);
    QCoreApplication app(argc, argv);
    int runs = 3;
    int idleSeconds = 60;
    QList<int> sizes{10, 1000, 10000, 20000};
    const QStringList args = app.arguments();
    const bool breakdown = args.contains(QLatin1String("--breakdown"));
    const bool inSearch = args.contains(QLatin1String("--in-search"));
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--idle"))
            idleSeconds = std::max(5, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString &s : args[i + 1].split(QLatin1Char(',')))
                sizes.append(std::max(1, s.toInt()));
        }
    }
    std::printf("messages tab of the whole window, %d runs per size, %d s idle, platform %s, renderer %s\n", runs,
                idleSeconds, qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default"))),
                qPrintable(qEnvironmentVariable("QT_QUICK_BACKEND", QStringLiteral("the app's choice"))));
    for (int chats : sizes) {
        QList<double> first, rss, rssIdle, cpu, perMinute, avatarsLoad, avatarsIdle, rows, wakeups, frames, restCpu;
        for (int r = 0; r < runs; ++r) {
            const auto run = measure(app.applicationFilePath(), chats, idleSeconds, breakdown, inSearch);
            if (!run) {
                std::printf("  run %d with %d conversations failed\n", r + 1, chats);
                continue;
            }
            first << run->firstMs;
            rss << run->rssMiB;
            rssIdle << run->rssIdleMiB;
            cpu << run->cpuPct;
            perMinute << run->perMinute;
            avatarsLoad << run->avatarsAtLoad;
            avatarsIdle << run->avatarsIdle;
            rows << run->rows;
            wakeups << run->wakeups;
            restCpu << run->restCpuPct;
            frames << run->frames;
        }
        std::printf("%d conversations\n", chats);
        report("time to first rows", first, "ms");
        report("resident memory, rows shown", rss, "MiB");
        report("resident memory, after idle", rssIdle, "MiB");
        report("idle CPU", cpu, "% of a core");
        report("idle CPU, caret at rest", restCpu, "% of a core");
        report("idle wake-ups", wakeups, "a second");
        report("idle frames drawn", frames, "a second");
        report("requests a minute, idle", perMinute, "");
        report("avatar requests, loading", avatarsLoad, "");
        report("avatar requests, idle", avatarsIdle, "");
        report("rows created", rows, "");
        std::fflush(stdout);
    }
    return 0;
}

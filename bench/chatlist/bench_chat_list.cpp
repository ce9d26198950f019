// Usage: bench_chat_list [--runs R] [--idle S] [--sizes 10,1000,10000,20000] [--breakdown]
// The conversation list at growing sizes. For each size, R times: a stand-in
// process (`vorn-service --demo-chats N`) and a fresh measuring process that
// signs in, shows the messages tab in a 891 × 760 window (the tab page of the
// default 1100 × 760 window) and reports
//   - the time from creating the page to its first rows on screen,
//   - its resident memory once the rows are shown and after the idle time,
//   - its own CPU time over S idle seconds (the page's 5 s refresh running),
//   - the requests the stand-in received: avatars while loading, all of them a
//     minute while idle.
// Each figure is printed as min / median / max over the runs. --breakdown also
// prints, for every run, where the memory sits at each step (see printMemory).
#include "../common/ChildProcess.h"
#include "../common/BenchKit.h"

#include <API.h>
#include <AppState.h>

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

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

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

// The measuring process: prints "mark load", "mark idle", "mark end" around its
// phases (the driver counts the stand-in's requests between them) and one
// "figures ..." line.
int child(const QString &url, int idleSeconds)
{
    API::setHost(url);
    API api(QStringLiteral("vorn-bench-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    AppState store(&api);
    AppState::setCurrent(&store);
    QCoro::waitFor(api.restoreCookies());
    QCoro::waitFor(store.login(QStringLiteral(VORN_DEMO_PHONE), QStringLiteral(VORN_DEMO_CODE), QString()));
    // Let the sign-in's follow-up loads land before the page is measured.
    sleepInLoop(1500);
    printMemory("signed-in");
    std::printf("mark load\n");
    std::fflush(stdout);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(VORN_QML_DIR));
    QQuickWindow window;
    window.resize(891, 760);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Vorn.Chat\nChatsView { width: 891; height: 760 }",
                      QUrl(QStringLiteral("qrc:/bench-chat-list.qml")));
    QElapsedTimer clock;
    clock.start();
    auto *page = qobject_cast<QQuickItem *>(component.create());
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    page->setParentItem(window.contentItem());
    window.show();
    bool drawn = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { drawn = true; });
    const bool rows = bench::waitFor(
        [&] {
            QList<QQuickItem *> found;
            bench::findAll(page, QStringLiteral("chatRow"), found);
            return !found.isEmpty() && drawn;
        },
        120000);
    const qint64 firstMs = rows ? clock.elapsed() : -1;
    printMemory("first-rows");
    sleepInLoop(2000);
    QList<QQuickItem *> created;
    bench::findAll(page, QStringLiteral("chatRow"), created);
    const long shownKiB = bench::residentKiB();
    printMemory("rows-shown");

    std::printf("mark idle\n");
    std::fflush(stdout);
    const double cpu0 = cpuSeconds();
    QElapsedTimer idle;
    idle.start();
    sleepInLoop(idleSeconds * 1000);
    const double cpuPct = 100.0 * (cpuSeconds() - cpu0) / (idle.elapsed() / 1000.0);
    printMemory("after-idle");
    std::printf("mark end\n");
    std::printf("figures first_ms=%lld rss_kib=%ld rss_idle_kib=%ld cpu_pct=%.3f rows=%lld\n", firstMs, shownKiB,
                bench::residentKiB(), cpuPct, qint64(created.size()));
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
           avatarsIdle = -1, rows = -1;
};

std::optional<Run> measure(const QString &self, int chats, int idleSeconds, bool breakdown)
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!env.contains(QStringLiteral("QT_QUICK_BACKEND")))
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    app.setProcessEnvironment(env);
    app.start(self, {QStringLiteral("--child"), *url, QString::number(idleSeconds)});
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
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return child(QString::fromLocal8Bit(argv[2]), std::max(1, atoi(argv[3])));
    }
    QCoreApplication app(argc, argv);
    int runs = 3;
    int idleSeconds = 60;
    QList<int> sizes{10, 1000, 10000, 20000};
    const QStringList args = app.arguments();
    const bool breakdown = args.contains(QLatin1String("--breakdown"));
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
    std::printf("conversation list, %d runs per size, %d s idle, renderer %s\n", runs, idleSeconds,
                qPrintable(qEnvironmentVariable("QT_QUICK_BACKEND", QStringLiteral("software"))));
    for (int chats : sizes) {
        QList<double> first, rss, rssIdle, cpu, perMinute, avatarsLoad, avatarsIdle, rows;
        for (int r = 0; r < runs; ++r) {
            const auto run = measure(app.applicationFilePath(), chats, idleSeconds, breakdown);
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
        }
        std::printf("%d conversations\n", chats);
        report("time to first rows", first, "ms");
        report("resident memory, rows shown", rss, "MiB");
        report("resident memory, after idle", rssIdle, "MiB");
        report("idle CPU", cpu, "% of a core");
        report("requests a minute, idle", perMinute, "");
        report("avatar requests, loading", avatarsLoad, "");
        report("avatar requests, idle", avatarsIdle, "");
        report("rows created", rows, "");
        std::fflush(stdout);
    }
    return 0;
}

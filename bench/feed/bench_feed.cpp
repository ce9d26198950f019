// Usage: bench_feed [--runs R] [--app PATH]... [--settle S]
// The feed of camera pictures as a user meets it: the stand-in runs as
// `vorn-service --demo-camera-pictures` (30 posts of three 4000 × 3000 JPEG
// photos), and each run starts the app itself (signed in by its debug boot on
// the 动态 tab) in a real window, on the display given or on a private Xvfb
// display when there is none. Once the first pictures have come, the mouse
// wheel is turned over the feed, notch after notch as a hand does, until
// every picture of the feed has been asked for and a few notches more; the
// app's resident memory is read (from /proc) with the feed shown and again
// once the end has been reached and the last pictures have settled.
//
// With several --app (for example a build from before a change beside the
// current one) the runs of each alternate, so all of them meet the same load.
// Each figure is printed as min / median / max over the runs.
#include "../common/ChildProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int kPictures = 30 * 3;

// The stand-in; its one line per request tells which pictures the app asked for.
struct Service
{
    QProcess process;
    QString url;
    QSet<QString> pictures;
    QElapsedTimer sinceLast;

    // Reads what the stand-in printed so far; true when a picture was new.
    bool poll(int waitMs = 20)
    {
        process.waitForReadyRead(waitMs);
        static const QRegularExpression line(QStringLiteral("^GET (/static/media/camera_\\S+) 200"));
        bool fresh = false;
        while (process.canReadLine()) {
            const auto m = line.match(QString::fromUtf8(process.readLine()).trimmed());
            if (m.hasMatch() && !pictures.contains(m.captured(1))) {
                pictures.insert(m.captured(1));
                sinceLast.restart();
                fresh = true;
            }
        }
        return fresh;
    }
    // Turns until no new picture has been asked for during `quietMs`.
    void settle(int quietMs, int timeoutMs = 60000)
    {
        QElapsedTimer t;
        t.start();
        sinceLast.restart();
        while (sinceLast.elapsed() < quietMs && t.elapsed() < timeoutMs)
            poll(50);
    }
};

struct Memory
{
    qint64 rss = -1;
    qint64 peak = -1;
};

Memory memoryOf(qint64 pid)
{
    Memory m;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const qint64 kib = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
        if (line.startsWith("VmRSS:"))
            m.rss = kib;
        else if (line.startsWith("VmHWM:"))
            m.peak = kib;
    }
    return m;
}

// Runs xdotool with `args`; its output, or nothing when it fails.
std::optional<QString> xdotool(const QStringList &args, int timeoutMs = 20000)
{
    QProcess x;
    x.start(QStringLiteral("xdotool"), args);
    if (!x.waitForFinished(timeoutMs)) {
        bench::stop(x);
        return std::nullopt;
    }
    if (x.exitStatus() != QProcess::NormalExit || x.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(x.readAllStandardOutput()).trimmed();
}

struct Run
{
    Memory shown;
    Memory end;
    int notches = 0;
    int pictures = 0;
};

std::optional<Run> runOnce(Service &service, const QString &appBinary, const QProcessEnvironment &display,
                           int settleSeconds)
{
    QProcessEnvironment env = display;
    env.insert(QStringLiteral("VORN_API_HOST"), service.url);
    env.insert(QStringLiteral("VORN_BENCH_REPORT"), QStringLiteral("1"));
    env.insert(QStringLiteral("VORN_PHONE"), QStringLiteral(VORN_DEMO_PHONE));
    env.insert(QStringLiteral("VORN_CODE"), QStringLiteral(VORN_DEMO_CODE));
    env.insert(QStringLiteral("VORN_TAB"), QStringLiteral("动态"));
    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::SeparateChannels);
    app.start(appBinary, {});
    auto fail = [&](const char *why) {
        std::fprintf(stderr, "bench_feed: %s\n", why);
        bench::stop(app);
        std::fprintf(stderr, "%s", app.readAllStandardError().right(2000).constData());
        return std::optional<Run>();
    };
    if (!bench::waitForLine(app, QRegularExpression(QStringLiteral("^vorn-screen (main) \\d+$")), 60000))
        return fail("the app did not reach the main shell");
    const auto window = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), QString::number(app.processId())});
    if (!window || window->isEmpty())
        return fail("no window of the app found");
    const QString id = window->split(QLatin1Char('\n')).first();

    // The feed tab with its first pictures.
    service.pictures.clear();
    QElapsedTimer t;
    t.start();
    while (service.pictures.isEmpty() && t.elapsed() < 60000)
        service.poll(50);
    if (service.pictures.isEmpty())
        return fail("the feed asked for no picture");
    service.settle(2000);
    QThread::sleep(settleSeconds);
    Run run;
    run.shown = memoryOf(app.processId());

    // The pointer over the feed column (right of the tab bar), then the wheel
    // down a few notches at a time, about 15 notches a second.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id, QStringLiteral("650"), QStringLiteral("420")});
    int after = -1;
    while (run.notches < 1000) {
        // Through XTest, as a real wheel: a click sent to the window would be
        // a synthetic event.
        xdotool({QStringLiteral("click"), QStringLiteral("--repeat"),
                 QStringLiteral("3"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("5")});
        run.notches += 3;
        service.poll(10);
        if (after < 0 && service.pictures.size() >= kPictures)
            after = run.notches;
        if (after >= 0 && run.notches - after >= 30)
            break;
    }
    service.settle(2000);
    QThread::sleep(settleSeconds);
    run.end = memoryOf(app.processId());
    run.pictures = int(service.pictures.size());
    bench::stop(app);
    return run;
}

// Starts Xvfb on a display it picks itself; its number, or nothing.
std::optional<QString> startXvfb(QProcess &xvfb)
{
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                        QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    const auto number = bench::waitForLine(xvfb, QRegularExpression(QStringLiteral("^(\\d+)$")), 30000);
    if (!number)
        return std::nullopt;
    return QStringLiteral(":") + *number;
}

QString spread(QList<double> v)
{
    if (v.isEmpty())
        return QStringLiteral("—");
    std::sort(v.begin(), v.end());
    return QStringLiteral("%1 / %2 / %3")
        .arg(v.first(), 0, 'f', 1)
        .arg(v.at(v.size() / 2), 0, 'f', 1)
        .arg(v.last(), 0, 'f', 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication core(argc, argv);
    int runs = 3;
    int settleSeconds = 3;
    QStringList apps;
    const QStringList args = core.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--settle"))
            settleSeconds = std::max(0, args[++i].toInt());
        else if (args[i] == QLatin1String("--app"))
            apps << args[++i];
    }
    if (apps.isEmpty())
        apps << QStringLiteral(VORN_APP_BINARY);

    QProcessEnvironment display = QProcessEnvironment::systemEnvironment();
    QProcess xvfb;
    if (display.value(QStringLiteral("DISPLAY")).isEmpty()) {
        const auto name = startXvfb(xvfb);
        if (!name) {
            std::fprintf(stderr, "bench_feed: no display and Xvfb did not start\n");
            return 1;
        }
        display.insert(QStringLiteral("DISPLAY"), *name);
        // xdotool runs with this process's environment.
        qputenv("DISPLAY", name->toUtf8());
    }
    display.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    Service service;
    QElapsedTimer seeding;
    seeding.start();
    service.process.start(QStringLiteral(VORN_SERVICE_BINARY),
                          {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--demo-camera-pictures")});
    const auto url = bench::waitForLine(service.process,
                                        QRegularExpression(QStringLiteral("listening on (http://127.0.0.1:\\d+)")), 60000);
    if (!url) {
        std::fprintf(stderr, "bench_feed: vorn-service did not start\n");
        return 1;
    }
    service.url = *url;
    std::printf("display %s (xcb), vorn-service --demo-camera-pictures listening after %lld ms, %d runs per app\n",
                qPrintable(display.value(QStringLiteral("DISPLAY"))), seeding.elapsed(), runs);

    QList<QList<Run>> results(apps.size());
    for (int r = 0; r < runs; ++r) {
        for (int a = 0; a < apps.size(); ++a) {
            if (const auto run = runOnce(service, apps.at(a), display, settleSeconds)) {
                results[a].append(*run);
                std::printf("  %s run %d: %.1f -> %.1f MiB (+%.1f), peak %.1f MiB, %d notches, %d pictures asked\n",
                            qPrintable(apps.at(a)), r + 1, run->shown.rss / 1024.0, run->end.rss / 1024.0,
                            (run->end.rss - run->shown.rss) / 1024.0, run->end.peak / 1024.0, run->notches,
                            run->pictures);
                std::fflush(stdout);
            }
        }
    }
    for (int a = 0; a < apps.size(); ++a) {
        QList<double> shown, end, growth, peak;
        for (const Run &run : results.at(a)) {
            shown << run.shown.rss / 1024.0;
            end << run.end.rss / 1024.0;
            growth << (run.end.rss - run.shown.rss) / 1024.0;
            peak << run.end.peak / 1024.0;
        }
        std::printf("%s (%lld runs)\n", qPrintable(apps.at(a)), qint64(results.at(a).size()));
        std::printf("  resident, feed shown (MiB)         %s\n", qPrintable(spread(shown)));
        std::printf("  resident, scrolled to the end (MiB) %s\n", qPrintable(spread(end)));
        std::printf("  growth (MiB)                       %s\n", qPrintable(spread(growth)));
        std::printf("  peak resident (MiB)                %s\n", qPrintable(spread(peak)));
    }
    bench::stop(service.process);
    bench::stop(xvfb);
    return 0;
}

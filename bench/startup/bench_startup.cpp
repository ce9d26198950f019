// Measures the app as a user meets it: one process start after another, each
// timed from the start of the process to the line the app prints (with
// VORN_BENCH_REPORT set) when the first frame of a screen has been drawn: the
// first window (the splash, or the screen that replaced it before it was
// drawn), which is what a user sees first, and the screen the start leads to.
// VORN_BENCH_APP names another build of the app to run (before and after a
// change, from one driver).
// Beside each, the same measure of a bare Qt Quick window (bench_bare_window).
// Every measure is taken twice: with Qt Quick's software renderer (what the
// app picks on a machine without a GPU render node) and with the default
// hardware path (OpenGL, on Mesa's llvmpipe where there is no GPU).
#include "../common/ChildProcess.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// QT_QUICK_BACKEND of the app runs: "software" or "rhi" (the default path).
QString g_backend;

struct Service
{
    QProcess process;
    QString url;
};

bool startService(Service &s)
{
    s.process.start(QStringLiteral(VORN_SERVICE_BINARY), {QStringLiteral("--port"), QStringLiteral("0")});
    const auto port = bench::waitForLine(s.process, QRegularExpression(QStringLiteral("listening on (http://127.0.0.1:\\d+)")), 10000);
    if (!port)
        return false;
    s.url = *port;
    return true;
}

QProcessEnvironment appEnv(const Service &s, bool debugSignIn)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORN_API_HOST"), s.url);
    env.insert(QStringLiteral("VORN_BENCH_REPORT"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), g_backend);
    env.remove(QStringLiteral("VORN_PHONE"));
    env.remove(QStringLiteral("VORN_CODE"));
    env.remove(QStringLiteral("VORN_TAB"));
    if (debugSignIn) {
        env.insert(QStringLiteral("VORN_PHONE"), QStringLiteral(VORN_DEMO_PHONE));
        env.insert(QStringLiteral("VORN_CODE"), QStringLiteral(VORN_DEMO_CODE));
    }
    return env;
}

QString appBinary()
{
    return qEnvironmentVariable("VORN_BENCH_APP", QStringLiteral(VORN_APP_BINARY));
}

// Milliseconds from process start to the first frame of the first screen
// shown and of `screen`; -1 where it was not reached.
struct Seen
{
    qint64 first = -1;
    qint64 screen = -1;
    qint64 windowBuilt = -1;
    qint64 sessionRead = -1;
};

// The screen "bare" is the bare Qt Quick window, not the app.
Seen timeTo(const Service &s, const QString &screen, bool debugSignIn, QProcess *keep = nullptr)
{
    QProcess local;
    QProcess &app = keep ? *keep : local;
    app.setProcessEnvironment(appEnv(s, debugSignIn));
    app.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    app.start(screen == QLatin1String("bare") ? QStringLiteral(VORN_BARE_BINARY) : appBinary(), {});
    // "vorn-screen <name> <ms>" for a screen's first frame; "vorn-step <what>
    // <ms>" for the window built and the saved session read, in the app's own
    // milliseconds since it made its store.
    static const QRegularExpression shown(QStringLiteral("^vorn-(screen|step) ([\\w-]+) (\\d+)$"));
    Seen seen;
    while (const auto line = bench::waitForLine(app, QRegularExpression(QStringLiteral("^(vorn-.*)$")),
                                                int(std::max<qint64>(1, 60000 - t.elapsed())))) {
        const auto m = shown.match(*line);
        if (!m.hasMatch())
            continue;
        if (m.captured(1) == QLatin1String("step")) {
            (m.captured(2) == QLatin1String("window-built") ? seen.windowBuilt : seen.sessionRead) = m.captured(3).toLongLong();
            continue;
        }
        if (seen.first < 0)
            seen.first = t.elapsed();
        if (m.captured(2) == screen) {
            seen.screen = t.elapsed();
            break;
        }
    }
    if (!keep)
        bench::stop(app);
    return seen;
}

qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void report(const char *what, QList<qint64> ms)
{
    ms.removeAll(-1);
    if (ms.isEmpty()) {
        std::printf("%-46s no run reached the screen\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-46s runs %lld  min %lld ms  median %lld ms  max %lld ms\n", what, qint64(ms.size()), ms.first(),
                ms.at(ms.size() / 2), ms.last());
}

// Both unless --backend names one.
QStringList kBackends{QStringLiteral("software"), QStringLiteral("rhi")};

QString label(const char *what)
{
    return QStringLiteral("%1 [%2]").arg(QString::fromUtf8(what), g_backend);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    int idleSeconds = 10;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--idle"))
            idleSeconds = std::max(0, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--backend"))
            kBackends = {args[i + 1]};
    }

    Service service;
    if (!startService(service)) {
        std::fprintf(stderr, "bench_startup: vorn-service did not start\n");
        return 1;
    }
    std::printf("platform %s, %d runs each, app %s\n",
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen"))), runs,
                qPrintable(appBinary()));

    // Without a kept session (run in a fresh keyring: bench/startup/run.sh).
    for (const QString &backend : kBackends) {
        g_backend = backend;
        QList<qint64> first, signIn;
        for (int i = 0; i < runs; ++i) {
            const Seen seen = timeTo(service, QStringLiteral("signin"), false);
            first.append(seen.first);
            signIn.append(seen.screen);
        }
        report(qPrintable(label("start -> first window (signed out)")), first);
        report(qPrintable(label("start -> sign-in page")), signIn);
    }

    // One debug sign-in keeps a session for the runs that follow; the app
    // gets a moment to finish writing it to the keyring.
    g_backend = kBackends.first();
    QProcess first;
    if (timeTo(service, QStringLiteral("main"), true, &first).screen < 0) {
        std::fprintf(stderr, "bench_startup: the debug sign-in did not reach the main shell\n");
        bench::stop(first);
        bench::stop(service.process);
        return 1;
    }
    QThread::sleep(2);
    bench::stop(first);
    for (const QString &backend : kBackends) {
        g_backend = backend;
        // Interleaved with the bare window, so both meet the same machine load.
        QList<qint64> splash, shell, bare, readAfterBuilt;
        for (int i = 0; i < runs; ++i) {
            bare.append(timeTo(service, QStringLiteral("bare"), false).screen);
            const Seen seen = timeTo(service, QStringLiteral("main"), false);
            splash.append(seen.first);
            shell.append(seen.screen);
            if (seen.windowBuilt >= 0 && seen.sessionRead >= 0)
                readAfterBuilt.append(seen.sessionRead - seen.windowBuilt);
        }
        report(qPrintable(label("start -> bare Qt Quick window")), bare);
        report(qPrintable(label("start -> first window (kept session)")), splash);
        report(qPrintable(label("start -> main shell (kept session)")), shell);
        // Per run, so the process start's spread on a busy machine drops out.
        QList<qint64> wait;
        for (int i = 0; i < runs; ++i) {
            if (splash[i] >= 0 && shell[i] >= 0)
                wait.append(shell[i] - splash[i]);
        }
        report(qPrintable(label("first window -> main shell (kept session)")), wait);
        // Negative: the session was read while the window was being built.
        std::sort(readAfterBuilt.begin(), readAfterBuilt.end());
        if (!readAfterBuilt.isEmpty())
            std::printf("%-46s runs %lld  min %lld ms  median %lld ms  max %lld ms\n",
                        qPrintable(label("session read - window built (kept session)")), qint64(readAfterBuilt.size()),
                        readAfterBuilt.first(), readAfterBuilt.at(readAfterBuilt.size() / 2), readAfterBuilt.last());

        QProcess idleBare;
        if (timeTo(service, QStringLiteral("bare"), false, &idleBare).screen >= 0) {
            QThread::sleep(idleSeconds);
            std::printf("%-46s %.1f MiB after %d s idle\n", qPrintable(label("resident memory, bare window")),
                        residentKiB(idleBare.processId()) / 1024.0, idleSeconds);
        }
        bench::stop(idleBare);
        QProcess idle;
        if (timeTo(service, QStringLiteral("main"), false, &idle).screen >= 0) {
            QThread::sleep(idleSeconds);
            const qint64 kib = residentKiB(idle.processId());
            std::printf("%-46s %.1f MiB after %d s idle on the main shell\n", qPrintable(label("resident memory")),
                        kib / 1024.0, idleSeconds);
        }
        bench::stop(idle);
    }
    bench::stop(service.process);
    return 0;
}

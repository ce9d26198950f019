#pragma once

// What the benchmarks that measure the app at rest share: the app built as
// its main() builds it (renderer choice, style, font) in this process, in a
// real window on a display (a private Xvfb one where there is none), signed
// in against a stand-in process; and the cost of a stretch of rest: CPU,
// wake-ups and frames drawn.

#include "ChildProcess.h"

#include <API.h>
#include <AppFont.h>
#include <AppState.h>
#include <SceneGraphChoice.h>
#include <VornApp.h>

#include <QCoroTask>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QUuid>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace bench {

// Runs this program again on a private Xvfb display (scripts/with-xvfb.sh)
// when there is no display, so the window is drawn as on a desktop. A
// platform named in QT_QPA_PLATFORM (offscreen, say) is kept as it is.
inline void ensureDisplay(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    static QByteArray script = QByteArray(VORN_SOURCE_DIR) + "/scripts/with-xvfb.sh";
    std::vector<char *> args{const_cast<char *>("bash"), script.data()};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    std::fflush(stdout);
    execvp("bash", args.data());
    std::perror("bench: cannot start Xvfb through with-xvfb.sh");
}

// Before the QGuiApplication: the renderer the app picks for this machine.
inline void beforeApp()
{
    SceneGraphChoice::apply();
}

// After it: the look main() sets.
inline void afterApp()
{
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication::setFont(AppFont::body(14));
}

inline void sleepInLoop(int ms)
{
    QEventLoop rest;
    QTimer::singleShot(ms, &rest, &QEventLoop::quit);
    rest.exec();
}

// A stand-in process on a free port; its address, or empty when it did not start.
inline QString startService(QProcess &service, const QStringList &extra = {})
{
    service.start(QStringLiteral(VORN_SERVICE_BINARY), QStringList{QStringLiteral("--port"), QStringLiteral("0")} + extra);
    const auto url = waitForLine(service, QRegularExpression(QStringLiteral("listening on (http://127.0.0.1:\\d+)")), 60000);
    return url.value_or(QString());
}

// The app's window, signed in as the demo account against `url`.
struct SignedInApp
{
    std::unique_ptr<API> api;
    std::unique_ptr<VornApp> app;

    bool start(const QString &url)
    {
        API::setHost(url);
        api = std::make_unique<API>(QStringLiteral("vorn-bench-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        QCoro::waitFor(api->restoreCookies());
        app = std::make_unique<VornApp>(api.get());
        app->setDebugBootEnabled(false);
        if (!app->start(QStringLiteral(VORN_QML_DIR)))
            return false;
        QCoro::waitFor(app->store()->login(QStringLiteral(VORN_DEMO_PHONE), QStringLiteral(VORN_DEMO_CODE), QString()));
        return app->store()->hasMe();
    }
    QQuickWindow *window() const { return app ? app->window() : nullptr; }
};

// A click at the centre of `target`, through the window as a mouse gives it.
inline void click(QQuickWindow *window, QQuickItem *target)
{
    const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    const QPointF global = window->mapToGlobal(at.toPoint());
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &release);
}

struct RestCost
{
    double seconds = 0;
    double cpuPct = 0;        // of one core
    double wakeupsPerSec = 0; // voluntary context switches of all threads
    double framesPerSec = 0;  // frames the window drew
};

// The cost of `ms` of the event loop running undisturbed.
inline RestCost measureRest(QQuickWindow *window, int ms)
{
    int frames = 0;
    const auto counting = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; });
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer t;
    t.start();
    sleepInLoop(ms);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    QObject::disconnect(counting);
    auto secondsOf = [](const timeval &v) { return double(v.tv_sec) + double(v.tv_usec) / 1e6; };
    const double cpu = secondsOf(after.ru_utime) - secondsOf(before.ru_utime) + secondsOf(after.ru_stime)
        - secondsOf(before.ru_stime);
    RestCost cost;
    cost.seconds = double(t.elapsed()) / 1000.0;
    cost.cpuPct = 100.0 * cpu / cost.seconds;
    cost.wakeupsPerSec = double(after.ru_nvcsw - before.ru_nvcsw) / cost.seconds;
    cost.framesPerSec = double(frames) / cost.seconds;
    return cost;
}

inline void printRest(const char *what, const RestCost &c)
{
    std::printf("rest %s seconds=%.1f cpu_pct=%.3f wakeups_per_s=%.2f frames_per_s=%.2f\n", what, c.seconds, c.cpuPct,
                c.wakeupsPerSec, c.framesPerSec);
    std::fflush(stdout);
}

} // namespace bench

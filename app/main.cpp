#include "SceneGraphChoice.h"
#include "VornApp.h"

#include <API.h>
#include <AppFont.h>
#include <QtTranslations.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A window closed right after signing in must not lose the new session: the
// keychain write of the last answer's cookies is asynchronous, so give it a
// bounded moment to land once the window is gone.
void finishSavingSession()
{
    API &api = API::shared();
    if (!api.sessionSaving())
        return;
    QEventLoop loop;
    QObject::connect(&api, &API::sessionSaved, &loop, &QEventLoop::quit);
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    if (api.sessionSaving())
        loop.exec();
}

int g_quitPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_quitPipe[0], &byte, 1);
}

// A session logout or a `kill` ends the app like closing its window, so the
// session save above still gets its moment instead of the process dying mid-write.
void quitOnTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_quitPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_quitPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte;
        [[maybe_unused]] const auto n = ::read(g_quitPipe[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    // Checked before anything touches the display, so a bad address is
    // reported even where no window could open.
    const QString reason = API::checkHost(API::host());
    if (!reason.isEmpty()) {
        std::fprintf(stderr, "vorn: cannot use the service address \"%s\": %s\n"
                             "Set VORN_API_HOST to https://host[:port], or http:// for a loopback host.\n",
                     qPrintable(API::host()), qPrintable(reason));
        return 2;
    }

    // Before the first window: no GPU means Qt Quick's software renderer.
    SceneGraphChoice::apply();
    QGuiApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vorn"));
    QCoreApplication::setApplicationName(QStringLiteral("Vorn"));
    // What the settings page shows as the version.
    QCoreApplication::setApplicationVersion(QStringLiteral(VORN_APP_VERSION));
    // Always the light Basic look: the desktop theme never leaks in.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // Controls that set no font of their own still draw in the app's CJK face.
    QGuiApplication::setFont(AppFont::body(14));
    // Qt's own dialogs and controls speak Chinese like the app.
    QtTranslations::install(&application);
    quitOnTerminationSignals();

    VornApp app;
    if (!app.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../qml")))
        return 1;
    const int status = application.exec();
    finishSavingSession();
    return status;
}

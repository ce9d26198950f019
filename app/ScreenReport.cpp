/*
 * Measures when each root screen first reaches the display. Store signals lead to follow(), which
 * works out the screen and, if it changed, arms a listener for the next swapped frame. That
 * listener prints the time, may save a picture, and disarms itself.
 */
#include "ScreenReport.h"

#include "BootSwitch.h"

#include <AppState.h>

#include <QQuickWindow>

#include <cstdio>

ScreenReport::ScreenReport(AppState *app, QQuickWindow *window, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_window(window)
{
    m_since.start();
    connect(app, &AppState::bootChanged, this, &ScreenReport::follow);
    connect(app, &AppState::onboardingChanged, this, &ScreenReport::follow);
    // Covers the screen already current at construction, which no signal announces.
    follow();
}

bool ScreenReport::wanted()
{
    return qEnvironmentVariableIsSet("VORN_BENCH_REPORT");
}

QString ScreenReport::screenName(int screen)
{
    switch (screen) {
    case BootSwitch::Splash:
        return QStringLiteral("splash");
    case BootSwitch::SignIn:
        return QStringLiteral("signin");
    case BootSwitch::Onboarding:
        return QStringLiteral("onboarding");
    default:
        return QStringLiteral("main");
    }
}

void ScreenReport::follow()
{
    if (!m_app || !m_window)
        return;
    const int screen = BootSwitch::screenFor(m_app->boot(), m_app->onboarding());
    if (screen == m_shown)
        return;
    m_shown = screen;
    disconnect(m_frame);
    // Numbers each arming: if Splash was armed as 1 and SignIn then takes 2, a queued Splash call
    // still holding 1 returns without printing.
    const int generation = ++m_generation;
    m_frame = connect(m_window, &QQuickWindow::frameSwapped, this, [this, screen, generation] {
        // Frames already queued for an earlier screen, or a second frame of this one.
        if (generation != m_generation)
            return;
        ++m_generation;
        disconnect(m_frame);
        std::printf("vorn-screen %s %lld\n", qPrintable(screenName(screen)), m_since.elapsed());
        std::fflush(stdout);
        const QString shots = qEnvironmentVariable("VORN_SCREENSHOT_DIR");
        if (!shots.isEmpty() && m_window) {
            const QString file = QStringLiteral("%1/%2-%3.png").arg(shots).arg(++m_shots).arg(screenName(screen));
            m_window->grabWindow().save(file);
        }
    }, Qt::QueuedConnection);
    // Asks for a redraw, since an idle window may swap no frame.
    m_window->update();
}

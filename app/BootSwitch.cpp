/*
 * Maps the store's boot and onboarding state to a screen, and the screen to its QML address.
 * Nothing is cached: each read asks the store again, and either store signal is passed on as
 * screenChanged so that bindings re-read. Without a store the screen stays Splash and start() does
 * nothing.
 */
#include "BootSwitch.h"

BootSwitch::BootSwitch(QObject *parent)
    : QObject(parent)
    , m_app(AppState::current())
{
    if (m_app) {
        connect(m_app, &AppState::bootChanged, this, &BootSwitch::screenChanged);
        connect(m_app, &AppState::onboardingChanged, this, &BootSwitch::screenChanged);
    }
}

BootSwitch::Screen BootSwitch::screenFor(AppState::Boot boot, const QString &onboarding)
{
    switch (boot) {
    case AppState::Boot::Unknown:
        return Splash;
    case AppState::Boot::LoggedOut:
        return SignIn;
    case AppState::Boot::Ready:
        break;
    }
    return onboarding == QLatin1String("done") ? MainShell : Onboarding;
}

BootSwitch::Screen BootSwitch::screen() const
{
    if (!m_app)
        return Splash;
    return screenFor(m_app->boot(), m_app->onboarding());
}

QUrl BootSwitch::pageFor(Screen screen)
{
    switch (screen) {
    case Splash:
        break;
    case SignIn:
        return QUrl(QStringLiteral("qrc:/Vorn/SignIn/LoginView.qml"));
    case Onboarding:
        return QUrl(QStringLiteral("qrc:/Vorn/SignIn/OnboardingView.qml"));
    case MainShell:
        return QUrl(QStringLiteral("qrc:/Vorn/App/MainShell.qml"));
    }
    return QUrl(QStringLiteral("qrc:/Vorn/App/Splash.qml"));
}

QUrl BootSwitch::page() const
{
    return pageFor(screen());
}

void BootSwitch::start()
{
    if (m_started || !m_app)
        return;
    // Set before the call, so a handler that re-enters start() during bootstrap() returns at once.
    m_started = true;
    m_app->bootstrap();
}

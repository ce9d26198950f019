#include "VornApp.h"

#include "AppRoutes.h"
#include "DebugBoot.h"
#include "ScreenReport.h"

#include <API.h>
#include <AppState.h>
#include <CaretRest.h>
#include <UpdateService.h>

#include <QCoroQml>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QUrl>

#include <cstdio>

VornApp::VornApp(API *api, QObject *parent)
    : VornApp(api, nullptr, parent)
{
}

VornApp::VornApp(API *api, UpdateService *updater, QObject *parent)
    : QObject(parent)
    , m_store(std::make_unique<AppState>(api ? api : &API::shared()))
    , m_updater(updater ? updater : &UpdateService::shared())
{
    AppState::setCurrent(m_store.get());
    // Lets pages await the store's operations with `.then(...)`.
    QCoro::Qml::registerTypes();
    if (ScreenReport::wanted()) {
        // When the saved session was read, against when the window was built
        // (printed by start()): the read is meant to be done during the build.
        m_made.start();
        connect(api ? api : &API::shared(), &API::restoreFinished, this, [this] {
            std::printf("vorn-step session-read %lld\n", m_made.elapsed());
            std::fflush(stdout);
        });
    }
}

VornApp::~VornApp()
{
    // The window goes before the store its views read.
    m_engine.reset();
    if (AppState::current() == m_store.get())
        AppState::setCurrent(nullptr);
}

bool VornApp::start(const QString &qmlImportPath)
{
    // Before any page that opens another area's page is built.
    AppRoutes::fill();
    // A window left alone draws nothing, not even a blinking caret.
    m_caretRest = std::make_unique<CaretRest>();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(qmlImportPath);
    m_engine->setInitialProperties({{QStringLiteral("updater"), QVariant::fromValue(m_updater)}});
    m_engine->load(QUrl(QStringLiteral("qrc:/Vorn/App/Main.qml")));
    const auto roots = m_engine->rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!m_window)
        return false;
    // Launch brings the app to the front with its one window centred.
    m_window->requestActivate();
    centre();
    if (ScreenReport::wanted()) {
        std::printf("vorn-step window-built %lld\n", m_made.elapsed());
        std::fflush(stdout);
        new ScreenReport(m_store.get(), m_window, this);
    }
    runStartupTasks();
    return true;
}

void VornApp::centre()
{
    if (QScreen *screen = m_window->screen()) {
        const QRect area = screen->availableGeometry();
        m_window->setPosition(area.center() - QPoint(m_window->width() / 2, m_window->height() / 2));
    }
}

void VornApp::runStartupTasks()
{
    // Two independent tasks; neither waits for the other.
    if (m_debugBoot)
        DebugBoot::run(m_store.get());
    m_updater->checkAndPrompt(false);
}

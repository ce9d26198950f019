#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QQuickWindow>
#include <QPointer>
#include <QString>

#include <memory>

class API;
class AppState;
class CaretRest;
class QQmlApplicationEngine;
class UpdateService;

// The application object: owns the one store and the update service for the
// life of the process, opens the single main window and runs the start-up
// tasks (the debug boot and the update check) once its content is shown.
class VornApp : public QObject
{
    Q_OBJECT
public:
    // `api` is the client the store talks through, `updater` the update
    // service; the shared ones when null.
    explicit VornApp(API *api = nullptr, QObject *parent = nullptr);
    VornApp(API *api, UpdateService *updater, QObject *parent = nullptr);
    ~VornApp() override;

    // Loads the window from the QML modules under `qmlImportPath`; false when
    // the window could not be built.
    bool start(const QString &qmlImportPath);
    // Whether the debug boot runs when the window opens (tests drive their own).
    void setDebugBootEnabled(bool enabled) { m_debugBoot = enabled; }

    AppState *store() const { return m_store.get(); }
    UpdateService *updater() const { return m_updater; }
    QQuickWindow *window() const { return m_window; }
    QQmlApplicationEngine *engine() const { return m_engine.get(); }
    // Stops the caret's blinking while the user leaves the window alone.
    CaretRest *caretRest() const { return m_caretRest.get(); }

private:
    void runStartupTasks();
    void centre();

    std::unique_ptr<AppState> m_store;
    UpdateService *m_updater;
    std::unique_ptr<CaretRest> m_caretRest;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    bool m_debugBoot = true;
    QElapsedTimer m_made;
};

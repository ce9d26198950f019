#pragma once

#include <AppState.h>

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The root view's choice of screen, read from the store's boot and onboarding
// state. The store's operations make every change; this only follows them.
class BootSwitch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged)
    // The screen's file: only the shown screen's types are ever loaded, so a
    // kept session never compiles the sign-in pages, and the splash does not
    // wait for the main shell's.
    Q_PROPERTY(QUrl page READ page NOTIFY screenChanged)
public:
    enum Screen { Splash, SignIn, Onboarding, MainShell };
    Q_ENUM(Screen)

    explicit BootSwitch(QObject *parent = nullptr);

    // The table: unknown -> splash; signed out -> sign-in; ready -> main shell
    // when onboarding is exactly "done", else the wizard.
    static Screen screenFor(AppState::Boot boot, const QString &onboarding);
    static QUrl pageFor(Screen screen);

    QUrl page() const;

    Screen screen() const;
    // Runs the store's bootstrap; only the first call does anything.
    Q_INVOKABLE void start();

signals:
    void screenChanged();

private:
    QPointer<AppState> m_app;
    bool m_started = false;
};

#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QQuickWindow>
#include <QPointer>
#include <QString>

class AppState;

// With VORN_BENCH_REPORT set, prints one line "vorn-screen <name> <ms>" on
// stdout when the first frame of each newly chosen root screen is drawn
// (ms since the report started). Start-up benchmarks and the executable's
// test read these lines. With VORN_SCREENSHOT_DIR also set, each of those
// frames is saved there as a picture.
class ScreenReport : public QObject
{
    Q_OBJECT
public:
    ScreenReport(AppState *app, QQuickWindow *window, QObject *parent = nullptr);

    static bool wanted();
    static QString screenName(int screen);

private:
    void follow();

    QPointer<AppState> m_app;
    QPointer<QQuickWindow> m_window;
    QElapsedTimer m_since;
    int m_shown = -1;
    int m_generation = 0;
    int m_shots = 0;
    QMetaObject::Connection m_frame;
};

// The yardstick for the app's start: a bare Qt Quick window of the app's size
// with one filled rectangle and one line of text, using the same renderer
// choice (QT_QUICK_BACKEND from the driver). Prints "vorn-screen bare <ms>"
// once its first frame has been drawn, like the app does for its screens.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char **argv)
{
    QElapsedTimer since;
    since.start();
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\n"
                    "Window { width: 1100; height: 760; visible: true; color: \"#f6f4f1\"\n"
                    "  Rectangle { width: 208; height: parent.height; color: \"#efece8\" }\n"
                    "  Text { x: 240; y: 40; text: \"Vorn\"; font.pixelSize: 19 } }");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        static bool once = false;
        if (once)
            return;
        once = true;
        std::printf("vorn-screen bare %lld\n", since.elapsed());
        std::fflush(stdout);
    });
    return app.exec();
}

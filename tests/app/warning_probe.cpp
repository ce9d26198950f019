#include "RunTimeWarnings.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

// Run by tst_run_time_warnings, never on its own: a page that loads cleanly
// and prints a QML warning a turn of the event loop later, under the check
// every end-to-end test installs. This run must fail.
class WarningProbe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RunTimeWarnings::failOnAny(); }

    void lateQmlWarning()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQml\nQtObject {\n property var gone: null\n property real read: 0\n"
                          " Component.onCompleted: Qt.callLater(() => read = gone.width)\n}\n",
                          QUrl(QStringLiteral("qrc:/late_warning.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QTest::qWait(50);
    }

    // A benign message on the list passes.
    void benignMessage() { qWarning().noquote() << RunTimeWarnings::benign().first(); }
};

QTEST_MAIN(WarningProbe)
#include "warning_probe.moc"

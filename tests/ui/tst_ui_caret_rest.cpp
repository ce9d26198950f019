#include "CaretRest.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QtTest>

#include <memory>

// The caret of a focused kit field stops blinking after a while without
// input and stays drawn, so a window at rest draws nothing; a key or a click
// starts the blinking again.
class TstUiCaretRest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;
    int m_frames = 0;

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_root.get()); }

    QQuickWindow *show(bool tall)
    {
        m_root.reset();
        const QByteArray qml = QByteArray("import QtQuick\nimport Vorn.UI\n"
                                          "Window { width: 320; height: 160; visible: true; color: \"white\"\n"
                                          "  EditField { objectName: \"field\"; x: 20; y: 20; width: 280; tall: ")
            + (tall ? "true" : "false") + " }\n}\n";
        QQmlComponent component(m_engine.get());
        component.setData(qml, QUrl(QStringLiteral("qrc:/inline/CaretRest.qml")));
        if (component.isError()) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        m_root.reset(component.create());
        QQuickWindow *w = window();
        if (!w || !QTest::qWaitForWindowExposed(w))
            return nullptr;
        connect(w, &QQuickWindow::frameSwapped, this, [this] { ++m_frames; });
        return w;
    }

    // Frames the window draws over `ms` of the event loop.
    int framesOver(int ms)
    {
        m_frames = 0;
        QTest::qWait(ms);
        return m_frames;
    }

    // The pixels of the caret's rectangle, as drawn now.
    static QImage caretArea(QQuickWindow *w, QQuickItem *editor)
    {
        const QRectF caret = editor->property("cursorRectangle").toRectF();
        const QRect inScene = editor->mapRectToScene(caret).toAlignedRect().adjusted(-1, 0, 1, 0);
        return w->grabWindow().copy(inScene);
    }

private slots:
    void initTestCase()
    {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral(VORN_QML_DIR));
    }

    void cleanup()
    {
        m_root.reset();
        QGuiApplication::styleHints()->setCursorFlashTime(1000);
    }

    void restsAndWakes_data()
    {
        QTest::addColumn<bool>("tall");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("one-line field, woken by a key") << false << true;
        QTest::newRow("one-line field, woken by a click") << false << false;
        QTest::newRow("multi-line field, woken by a key") << true << true;
        QTest::newRow("multi-line field, woken by a click") << true << false;
    }

    void restsAndWakes()
    {
        QFETCH(bool, tall);
        QFETCH(bool, byKey);
        // A quick blink, so a blinking caret draws several frames in a short wait.
        QGuiApplication::styleHints()->setCursorFlashTime(400);
        CaretRest rest;
        rest.setRestInterval(800);

        QQuickWindow *w = show(tall);
        QVERIFY(w);
        w->requestActivate();
        QQuickItem *field = m_root->findChild<QQuickItem *>(QStringLiteral("field"));
        QVERIFY(field);
        auto *editor = field->property("editor").value<QQuickItem *>();
        QVERIFY(editor);
        editor->forceActiveFocus();
        QTRY_VERIFY(editor->hasActiveFocus());
        QVERIFY(editor->property("cursorVisible").toBool());

        // Blinking while input is recent.
        QVERIFY2(framesOver(700) >= 2, "the caret should blink before the rest");

        // After the quiet interval: no frame at all, and the caret stays drawn.
        QTRY_VERIFY_WITH_TIMEOUT(rest.resting(), 5000);
        QTest::qWait(100);
        QCOMPARE(framesOver(1200), 0);
        const QImage first = caretArea(w, editor);
        QTest::qWait(300);
        const QImage later = caretArea(w, editor);
        QCOMPARE(later, first);
        editor->setProperty("cursorVisible", false);
        const QImage hidden = caretArea(w, editor);
        editor->setProperty("cursorVisible", true);
        QVERIFY2(first != hidden, "the resting caret should be drawn");
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);

        // Input starts the blinking again, with the desktop's own period.
        if (byKey)
            QTest::keyClick(w, Qt::Key_End);
        else
            QTest::mouseClick(w, Qt::LeftButton, {}, editor->mapToScene(QPointF(4, 6)).toPoint());
        QVERIFY(!rest.resting());
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 400);
        QVERIFY(editor->hasActiveFocus());
        QVERIFY2(framesOver(700) >= 2, "the caret should blink again after input");
    }

    // A desktop that asks for a steady caret keeps it; nothing is put back.
    void leavesASteadyCaretAlone()
    {
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        CaretRest rest;
        rest.setRestInterval(50);
        QTest::qWait(200);
        QVERIFY(!rest.resting());
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    }

    // Going away never leaves the application without its blink.
    void givesTheBlinkBackWhenGone()
    {
        QGuiApplication::styleHints()->setCursorFlashTime(400);
        {
            CaretRest rest;
            rest.setRestInterval(50);
            QTRY_VERIFY(rest.resting());
            QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);
        }
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 400);
    }
};

QTEST_MAIN(TstUiCaretRest)
#include "tst_ui_caret_rest.moc"

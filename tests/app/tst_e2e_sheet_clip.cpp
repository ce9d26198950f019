// What a sheet holds is drawn inside the sheet, also with Qt Quick's software
// renderer (machines without a GPU use it): customer service opened over the
// settings, several lines typed into its description, and the page scrolled
// with the wheel until the field has left the sheet's top.
#include "AppDriver.h"

#include <LayoutCheck.h>

#include <QInputMethodEvent>
#include <QQuickWindow>
#include <QWheelEvent>
#include <QtTest>

using namespace AppDriver;

class TestE2eSheetClip : public QObject
{
    Q_OBJECT

    VornService m_service;

    static void wheelOver(QQuickWindow *window, QQuickItem *target)
    {
        const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QWheelEvent event(at, window->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &event);
    }

private slots:
    void initTestCase()
    {
        // Before the first window: the renderer of machines without a GPU.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        RunTimeWarnings::failOnAny();
        QVERIFY(m_service.listen(0));
    }

    void scrolledFieldStaysInItsSheet()
    {
        SignedInApp app(m_service);
        QVERIFY(app.started);
        QQuickWindow *window = app.window();
        QCOMPARE(window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        window->resize(960, 640);
        QTRY_COMPARE(window->height(), 640);
        click(window, item(window, "tabButton_我的"));
        QTRY_VERIFY(showing(window, "MeView"));
        for (const char *row : {"rowSettings", "settingsFeedback"}) {
            QQuickItem *entry = nullptr;
            QTRY_VERIFY2((entry = item(window, row)) && entry->isVisible(), row);
            reveal(entry);
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            click(window, entry);
        }
        QTRY_VERIFY(showing(window, "FeedbackView"));
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = item(window, "feedbackContent")) && field->isVisible());
        QQuickItem *editor = field->property("editor").value<QQuickItem *>();
        QVERIFY(editor);
        reveal(editor);
        click(window, editor);
        QTRY_VERIFY(editor->hasActiveFocus());
        for (int line = 1; line <= 6; ++line) {
            QInputMethodEvent typed;
            typed.setCommitString(QStringLiteral("第%1行：打开聊天里的图片时一直转圈\n").arg(line));
            QCoreApplication::sendEvent(editor, &typed);
        }
        QCOMPARE(settle(window->contentItem()), QString());
        const QStringList typed = LayoutCheck::windowFaults(window);
        QVERIFY2(typed.isEmpty(), qPrintable(typed.join(u'\n')));

        // The wheel over the page, a notch at a time, to its end: the field
        // leaves through the sheet's top, and nothing of it may show past
        // the sheet on the way.
        const QQuickItem *sheet = item(window, "sheetFrame");
        QVERIFY(sheet);
        // (The field under the pointer scrolls its own lines first.)
        auto fieldTop = [&] { return editor->mapToScene(QPointF(0, 0)).y(); };
        for (int notch = 0; notch < 24; ++notch) {
            wheelOver(window, item(window, "FeedbackView"));
            QCOMPARE(settle(window->contentItem()), QString());
            const QStringList faults = LayoutCheck::windowFaults(window);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        }
        QVERIFY2(fieldTop() < sheet->mapToScene(QPointF(0, 0)).y(), "the wheel left the field inside the sheet");
        // The field redraws while out of view, as its caret does when it
        // blinks: still nothing of it past the sheet.
        const QColor ink = editor->property("color").value<QColor>();
        for (const QColor &color : {QColor(Qt::black), ink}) {
            editor->setProperty("color", color);
            QCOMPARE(settle(window->contentItem()), QString());
            const QStringList faults = LayoutCheck::windowFaults(window);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        }
    }
};

QTEST_MAIN(TestE2eSheetClip)
#include "tst_e2e_sheet_clip.moc"

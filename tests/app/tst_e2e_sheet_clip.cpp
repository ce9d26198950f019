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

    // A notch a tenth of a second after the last one: Flickable ignores a
    // wheel event that comes no later than the one before it.
    static void wheelAt(QQuickWindow *window, const QPointF &at)
    {
        static quint64 stamp = quint64(1) << 30;
        stamp += 100;
        QWheelEvent event(at, window->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        event.setTimestamp(stamp);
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

        // The wheel over the page below the field, a notch at a time, until
        // the field leaves through the sheet's top, and nothing of it may
        // show past the sheet on the way. (Over the field, the wheel would
        // scroll its own lines first; how far a notch goes depends on the
        // machine's pace, so the notches are counted only to end a stuck run.)
        const QQuickItem *sheet = item(window, "sheetFrame");
        QVERIFY(sheet);
        const qreal sheetTop = sheet->mapToScene(QPointF(0, 0)).y();
        const QPointF belowTheField = sheet->mapToScene(QPointF(sheet->width() / 2, sheet->height() - 40));
        auto fieldTop = [&] { return editor->mapToScene(QPointF(0, 0)).y(); };
        auto boxTop = [&] { return field->mapToScene(QPointF(0, 0)).y(); };
        auto boxBottom = [&] { return field->mapToScene(QPointF(0, field->height())).y(); };
        for (int notch = 0; notch < 300 && boxTop() >= sheetTop; ++notch) {
            wheelAt(window, belowTheField);
            QCOMPARE(settle(window->contentItem()), QString());
            const QStringList faults = LayoutCheck::windowFaults(window);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        }
        QVERIFY2(boxTop() < sheetTop && fieldTop() < sheetTop,
                 qPrintable(QStringLiteral("the wheel left the field inside the sheet (field at %1, sheet at %2)")
                                .arg(boxTop()).arg(sheetTop)));
        // The field redraws while out of view, as its caret does when it
        // blinks: still nothing of it past the sheet, where it reaches
        // across the sheet's top edge and once it has left the sheet whole
        // (the page put there exactly, as the wheel's steps vary with the
        // machine's pace).
        QQuickItem *page = field->parentItem();
        while (page && !page->inherits("QQuickFlickable"))
            page = page->parentItem();
        QVERIFY(page);
        const QColor ink = editor->property("color").value<QColor>();
        const auto redrawnInside = [&] {
            for (const QColor &color : {QColor(Qt::black), ink}) {
                editor->setProperty("color", color);
                if (!settle(window->contentItem()).isEmpty())
                    return QStringLiteral("the window did not settle");
                const QStringList faults = LayoutCheck::windowFaults(window);
                if (!faults.isEmpty())
                    return faults.join(u'\n');
            }
            return QString();
        };
        QCOMPARE(redrawnInside(), QString());
        // The field's bottom 40 and 10 px below the sheet's top, then the
        // page at its end.
        const qreal end = page->property("contentHeight").toReal() - page->height();
        for (const qreal reach : {40.0, 10.0, -1000.0}) {
            const qreal by = boxBottom() - (sheetTop + reach);
            const qreal to = qBound(0.0, page->property("contentY").toReal() + by, end);
            page->setProperty("contentY", to);
            QCOMPARE(settle(window->contentItem()), QString());
            QVERIFY2(to == end || qAbs(boxBottom() - (sheetTop + reach)) < 1, "the page did not take the field there");
            QCOMPARE(redrawnInside(), QString());
        }
        // Out of sight it kept the keyboard, and back in sight it is drawn
        // again, its text with it.
        QVERIFY(editor->hasActiveFocus());
        reveal(field);
        QCOMPARE(settle(window->contentItem()), QString());
        QVERIFY2(boxTop() >= sheetTop, "the field did not come back into view");
        QVERIFY(editor->hasActiveFocus());
        const QImage shown = window->grabWindow();
        editor->setOpacity(0);
        const QImage without = window->grabWindow();
        editor->setOpacity(1);
        const QRect box = field->mapRectToScene(QRectF(0, 0, field->width(), field->height())).toAlignedRect()
                          & QRect(QPoint(), window->size());
        bool drawn = false;
        for (int y = box.top(); y <= box.bottom() && !drawn; ++y) {
            for (int x = box.left(); x <= box.right() && !drawn; ++x)
                drawn = shown.pixel(x, y) != without.pixel(x, y);
        }
        QVERIFY2(drawn, "the field's text is not drawn once back in sight");
    }
};

QTEST_MAIN(TestE2eSheetClip)
#include "tst_e2e_sheet_clip.moc"

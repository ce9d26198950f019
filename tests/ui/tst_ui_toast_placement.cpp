#include <QmlPageHost.h>
#include <ToastPlacement.h>

#include <QtTest>

// Where the toast goes: near the bottom, unless that covers the focused field
// or a control of the top sheet; then just above them, or at the top.
class TstToastPlacement : public QObject
{
    Q_OBJECT
private slots:
    void place_data()
    {
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<QSizeF>("toast");
        QTest::addColumn<QList<QRectF>>("avoid");
        QTest::addColumn<QPointF>("expected");
        const QSizeF small(960, 640);
        const QSizeF toast(200, 40);
        // Bottom: 640 - 26 - 40 = 574; centred: (960 - 200) / 2 = 380.
        QTest::newRow("nothing to avoid") << small << toast << QList<QRectF>{} << QPointF(380, 574);
        QTest::newRow("avoided things elsewhere")
            << small << toast << QList<QRectF>{QRectF(0, 0, 100, 100), QRectF(700, 560, 100, 40)} << QPointF(380, 574);
        // A sheet 616 high (12 free above and below): its footer band is 556..628.
        QTest::newRow("over a sheet's main button")
            << small << toast << QList<QRectF>{QRectF(220, 556, 520, 72)} << QPointF(380, 556 - 8 - 40);
        // The conversation's input field near the bottom, with the footer of no sheet.
        QTest::newRow("over the focused field")
            << small << toast << QList<QRectF>{QRectF(260, 590, 600, 36)} << QPointF(380, 590 - 8 - 40);
        QTest::newRow("field above the footer: above both")
            << small << toast << QList<QRectF>{QRectF(220, 556, 520, 72), QRectF(240, 510, 480, 36)}
            << QPointF(380, 510 - 8 - 40);
        QTest::newRow("tall sheet: just above it")
            << small << toast << QList<QRectF>{QRectF(0, 80, 960, 560)} << QPointF(380, 80 - 8 - 40);
        QTest::newRow("covered everywhere: the usual place")
            << small << toast << QList<QRectF>{QRectF(0, 0, 960, 640)} << QPointF(380, 574);
    }

    void place()
    {
        QFETCH(QSizeF, area);
        QFETCH(QSizeF, toast);
        QFETCH(QList<QRectF>, avoid);
        QFETCH(QPointF, expected);
        QCOMPARE(ToastPlacement::place(area, toast, avoid), expected);
    }

    // Only the controls a person can see on the top sheet are kept clear: a
    // sheet whose buttons sit above the toast's usual place leaves it there.
    void keepsClearOfTheTopSheetsControls_data()
    {
        QTest::addColumn<int>("buttonY"); // in the sheet, which starts at y 12
        QTest::addColumn<int>("scrolled"); // the sheet's list scrolled by
        QTest::addColumn<int>("toastY");
        // Window 600 x 640: the usual place is 640 - 26 - 40 = 574.
        QTest::newRow("buttons above the usual place") << 400 << 0 << 574;
        QTest::newRow("main button at the bottom") << 560 << 0 << 12 + 560 - 8 - 40;
        QTest::newRow("button scrolled out of sight") << 560 << 200 << 574;
        QTest::newRow("button scrolled into the toast's way") << 760 << 200 << 12 + 560 - 8 - 40;
    }
    void keepsClearOfTheTopSheetsControls()
    {
        QFETCH(int, buttonY);
        QFETCH(int, scrolled);
        QFETCH(int, toastY);
        QmlPageHost host({{QStringLiteral("QtQuick.Controls.Basic"), QStringLiteral("QtQuick.Templates as T"),
                           QStringLiteral("Vorn.UI")},
                          QSize(600, 640), true, true});
        QVERIFY(host.load(QStringLiteral(
            "Item { anchors.fill: parent\n"
            "  Popup { objectName: \"sheet\"; x: 40; y: 12; width: 520; height: 616; padding: 0; visible: true\n"
            "    closePolicy: Popup.NoAutoClose\n"
            "    Flickable { anchors.fill: parent; clip: true; contentHeight: 1000; contentY: %2\n"
            "      Text { y: 560; text: \"only words\" }\n"
            "      Button { objectName: \"button\"; x: 160; y: %1; width: 200; height: 36; text: \"save\" } } }\n"
            "  Item { id: layer; parent: T.Overlay.overlay; z: 1000; anchors.fill: parent\n"
            "    Rectangle { id: toast; objectName: \"toast\"; width: 200; height: 40 }\n"
            "    ToastSpot { layer: layer; toast: toast; active: true } } }")
                                  .arg(buttonY)
                                  .arg(scrolled)));
        QTRY_COMPARE(host.item("toast")->position(), QPointF(200, toastY));
    }

    // The shown toast follows what it keeps clear of when that moves without
    // the focus moving (a page still laying out, a sheet growing), and goes
    // back down once the way is clear.
    void shownToastFollowsTheFocusedField()
    {
        QmlPageHost host({{QStringLiteral("Vorn.UI")}, QSize(600, 760), true, true});
        QVERIFY(host.load(QStringLiteral(
            "Item { anchors.fill: parent\n"
            "  TextInput { objectName: \"field\"; x: 100; y: 300; width: 400; height: 36; focus: true }\n"
            "  Item { id: layer; anchors.fill: parent\n"
            "    Rectangle { id: toast; objectName: \"toast\"; width: 200; height: 40 }\n"
            "    ToastSpot { layer: layer; toast: toast; active: true } } }")));
        QQuickItem *field = host.item("field");
        QQuickItem *toast = host.item("toast");
        QTRY_VERIFY(field->hasActiveFocus());
        // 760 - 26 - 40: the usual place, centred.
        QTRY_COMPARE(toast->position(), QPointF(200, 694));
        field->setY(690);
        QTRY_COMPARE(toast->position(), QPointF(200, 690 - ToastPlacement::gap - 40));
        field->setY(300);
        QTRY_COMPARE(toast->position(), QPointF(200, 694));
    }
};

QTEST_MAIN(TstToastPlacement)
#include "tst_ui_toast_placement.moc"

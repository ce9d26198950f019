#include <QmlPageHost.h>
#include <ToastPlacement.h>

#include <QtTest>

// Where the toast goes: near the bottom, unless that covers the focused field
// or the top sheet's footer; then just above them, or at the top.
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
        QTest::newRow("over a sheet's footer")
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

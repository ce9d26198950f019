// The project's own radio rows, chips and tabs drawn on plain buttons: a
// screen reader that starts after the page still hears their role and whether
// they are chosen, and its press chooses them.
#include "StoreFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

namespace {
// Repeated delegates have no QObject parent for findChild to follow.
QQuickItem *inTree(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    // Depth first, with the item itself tested before its children, so the first match in child
    // order wins when a name occurs twice.
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = inTree(child, name))
            return found;
    }
    return nullptr;
}
} // namespace

// Each row names two buttons of one group, one chosen and one not. The page is built while
// accessibility is off; it is then switched on, and both buttons are checked through their
// accessible interfaces, a reader's press and real mouse clicks.
class TestLateReader : public QObject
{
    Q_OBJECT

private slots:
    void roleAndPressSurviveLateReader_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("chosenControl");
        // Whether the page moves the choice when the control is pressed. It decides the expected
        // state of both buttons after the press.
        QTest::addColumn<bool>("accepts");
        // One bool drives both tabs: pressing t2 sets a to false, which makes t2 active and t1
        // inactive in the same step.
        QTest::newRow("sidebar tab")
            << "import Vorn.App\nRow { property bool a: true\n"
               "TabButton { objectName: \"t1\"; title: \"首页\"; active: a; onClicked: a = true }\n"
               "TabButton { objectName: \"t2\"; title: \"消息\"; active: !a; onClicked: a = false } }"
            << "t2" << int(QAccessible::PageTab) << "t1" << true;
        // With no onClicked and constant active values nothing answers the press, so t1 has to
        // stay chosen and t2 unchosen.
        QTest::newRow("sidebar tab, page refuses")
            << "import Vorn.App\nRow {\n"
               "TabButton { objectName: \"t1\"; title: \"首页\"; active: true }\n"
               "TabButton { objectName: \"t2\"; title: \"消息\"; active: false } }"
            << "t2" << int(QAccessible::PageTab) << "t1" << false;
        // The page writes the picked value back to current, so pressing g_m moves current from "f"
        // to "m" and g_f loses its mark.
        QTest::newRow("sign-in chips")
            << "import Vorn.SignIn\nChoiceChips { objectName: \"g\"; current: \"f\"; onPicked: v => current = v\n"
               "options: [{value: \"f\", label: \"女\"}, {value: \"m\", label: \"男\"}] }"
            << "g_m" << int(QAccessible::RadioButton) << "g_f" << true;
        QTest::newRow("sign-in chips, page refuses")
            << "import Vorn.SignIn\nChoiceChips { objectName: \"g\"; current: \"f\"\n"
               "options: [{value: \"f\", label: \"女\"}, {value: \"m\", label: \"男\"}] }"
            << "g_m" << int(QAccessible::RadioButton) << "g_f" << false;
        QTest::newRow("kit radio chip")
            << "import Vorn.UI\nRow { property bool a: true\n"
               "RadioChip { objectName: \"s1\"; title: \"推荐\"; chosen: a; onClicked: a = true }\n"
               "RadioChip { objectName: \"s2\"; title: \"关注\"; chosen: !a; onClicked: a = false } }"
            << "s2" << int(QAccessible::RadioButton) << "s1" << true;
        QTest::newRow("kit radio chip, page refuses")
            << "import Vorn.UI\nRow {\n"
               "RadioChip { objectName: \"s1\"; title: \"推荐\"; chosen: true }\n"
               "RadioChip { objectName: \"s2\"; title: \"关注\"; chosen: false } }"
            << "s2" << int(QAccessible::RadioButton) << "s1" << false;
        QTest::newRow("discover filter chip")
            << "import Vorn.Discover\nDiscoverFilterView {}"
            << "seekChip_女生" << int(QAccessible::RadioButton) << "seekChip_全部" << true;
        // The first reason is set in Component.onCompleted, which runs inside completeCreate(), so
        // row 0 is already chosen when the reader starts.
        QTest::newRow("report reason row")
            << "import Vorn.UI\nReportReasonSheet { kind: \"user\"; targetId: \"1\"; Component.onCompleted: form.reason = form.options[0] }"
            << "reportReason_1" << int(QAccessible::RadioButton) << "reportReason_0" << true;
    }
    void roleAndPressSurviveLateReader()
    {
        QFETCH(QString, source);
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, chosenControl);
        QFETCH(bool, accepts);
        StoreFixture f;
        QVERIFY(f.signIn(QStringLiteral("13312345678")));
        // Set after the sign-in, so only warnings from building and using the page fail the row.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        // Locals are destroyed in reverse order: root goes before the component, the window and
        // the engine, so the items are deleted while their engine still exists.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral(VORN_QML_DIR));
        QQuickWindow window;
        window.resize(1100, 760);
        QQmlComponent component(&engine);
        component.setData(("import QtQuick\n" + source).toUtf8(), QUrl());
        // Creation is split in two so that the item already sits in the window when
        // completeCreate() finishes it and runs its onCompleted handlers.
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.beginCreate(engine.rootContext())));
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setParentItem(window.contentItem());
        component.completeCreate();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QQuickItem *target = inTree(root.get(), control);
        QQuickItem *chosen = inTree(root.get(), chosenControl);
        QVERIFY(target && chosen);
        // The case depends on this: with accessibility already on, the controls would be built
        // with a reader present and the late start would not be exercised.
        QVERIFY(!QAccessible::isActive());
        // The reader starts only now, after the page was built.
        QAccessible::setActive(true);
        // Also runs when a failed check returns early. Without it the next row would stop at the
        // isActive() check above.
        auto inactive = qScopeGuard([] { QAccessible::setActive(false); });

        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(target);
        QAccessibleInterface *chosenFace = QAccessible::queryAccessibleInterface(chosen);
        QVERIFY(face && chosenFace);
        QCOMPARE(int(face->role()), role);
        QCOMPARE(int(chosenFace->role()), role);
        QVERIFY(face->state().checkable);
        QVERIFY(!face->state().checked);
        QVERIFY(chosenFace->state().checked);

        // The reader's press asks the page, which decides what is chosen.
        QVERIFY(face->actionInterface());
        QVERIFY(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
        // State is read afresh through the same interface, and the checked property is compared as
        // well, so the two cannot disagree unnoticed. If the page accepts, target goes from false
        // to true and chosen from true to false; if it refuses, both keep their values.
        QCOMPARE(bool(face->state().checked), accepts);
        QCOMPARE(target->property("checked").toBool(), accepts);
        QCOMPARE(bool(chosenFace->state().checked), !accepts);
        QCOMPARE(chosen->property("checked").toBool(), !accepts);

        // A click never flips a button by itself, chosen or not.
        for (QQuickItem *button : {target, chosen}) {
            const bool was = button->property("checked").toBool();
            // An accepting page is clicked only on the button that is now chosen, since a click on
            // the other would rightly move the choice. For "sidebar tab" that means t2 is clicked
            // and must stay checked, while t1 is skipped. A refusing page gets both clicks, and
            // only the originally chosen button may be checked after each.
            if (!accepts || was) {
                QTest::mouseClick(&window, Qt::LeftButton, {},
                                  button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
                QCOMPARE(button->property("checked").toBool(), accepts ? was : button == chosen);
            }
        }
        // Read once more after the clicks, so a mouse press that left the accessible state or role
        // out of step with the button also fails.
        QCOMPARE(bool(face->state().checked), accepts);
        QCOMPARE(int(face->role()), role);
    }
};

QTEST_MAIN(TestLateReader)
#include "tst_late_reader.moc"

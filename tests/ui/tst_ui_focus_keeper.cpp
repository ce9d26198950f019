// The window's focus keeper: when an action takes away the focused control,
// the focus stays with the control's item (its row rebuilt, an editor the
// action opened, the row itself), and a row that leaves hands it to the row
// now in its place, never to a button of another item.

#include <QmlPageHost.h>

#include <FocusItem.h>

class TstUiFocusKeeper : public QObject
{
    Q_OBJECT

    static QmlPageHost::Options options()
    {
        return {{QStringLiteral("QtQuick.Controls.Basic"), QStringLiteral("Vorn.UI")}, QSize(600, 500), true, true};
    }

    // Rows a, b, c rebuilt whenever `rows` changes; each has "act" (off
    // while its key is `off`), "open" that opens the row's field and hides
    // itself, and the field's "cancel"; with no row, the list's empty note
    // shows. The root's id is no property name of an item: inside a
    // delegate, an item's own `top` (its anchor line) would be found before
    // an outer id `top`.
    static QString page()
    {
        return QStringLiteral(
            "KitLayer { id: page; base: true; anchors.fill: parent; focus: true\n"
            "  property var rows: [\"a\", \"b\", \"c\"]\n"
            "  property string off: \"\"\n"
            "  property string editing: \"\"\n"
            "  property bool loneShown: true\n"
            "  Column {\n"
            "    GhostButton { objectName: \"before\"; title: \"before\" }\n"
            "    GhostButton { objectName: \"lone\"; title: \"lone\"; visible: page.loneShown }\n"
            "    GhostButton { objectName: \"after\"; title: \"after\" }\n"
            "    Column { objectName: \"list\"\n"
            "      Repeater { model: page.rows\n"
            "        delegate: Rectangle { id: r; required property string modelData\n"
            "          objectName: \"row_\" + modelData; FocusItem.key: modelData; width: 400; height: 40\n"
            "          Row {\n"
            "            GhostButton { objectName: \"act\"; title: \"act \" + r.modelData; enabled: page.off !== r.modelData }\n"
            "            GhostButton { objectName: \"open\"; title: \"open\"; visible: page.editing !== r.modelData\n"
            "                          onClicked: page.editing = r.modelData }\n"
            "            TextInput { objectName: \"field_\" + r.modelData; width: 60; height: 20; visible: page.editing === r.modelData }\n"
            "            GhostButton { objectName: \"cancel\"; title: \"cancel\"; visible: page.editing === r.modelData\n"
            "                          FocusItem.returnsFocus: true; onClicked: page.editing = \"\" }\n"
            "          } } } }\n"
            "    EmptyBox { objectName: \"empty\"; text: \"none\"; visible: page.rows.length === 0 } } }");
    }

    static QQuickItem *in(QQuickItem *root, const QString &name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name && root->isVisible())
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = in(child, name))
                return found;
        }
        return nullptr;
    }

    static QString where(QQuickWindow &window)
    {
        QQuickItem *now = window.activeFocusItem();
        if (!now)
            return QStringLiteral("nothing");
        QQuickItem *row = FocusItem::rowOf(now);
        return now->objectName() + (row && row != now ? QStringLiteral(" in ") + row->objectName() : QString());
    }

private slots:
    void focusStaysWithTheItem_data()
    {
        QTest::addColumn<QString>("start");      // row key
        QTest::addColumn<QString>("control");    // focused control in that row
        QTest::addColumn<QString>("change");     // what happens
        QTest::addColumn<QString>("expected");   // where the focus is: "control in row" or "row"
        QTest::newRow("row rebuilt") << "b" << "act" << "rebuild" << "act in row_b";
        QTest::newRow("rows reordered") << "b" << "act" << "reorder" << "act in row_b";
        QTest::newRow("row removed") << "b" << "act" << "remove" << "row_c";
        QTest::newRow("last row removed") << "c" << "act" << "remove" << "row_b";
        QTest::newRow("every row removed: the empty note") << "b" << "act" << "remove all" << "empty";
        QTest::newRow("no item: the next control") << "" << "lone" << "hide lone" << "after";
        QTest::newRow("control disabled") << "b" << "act" << "disable" << "row_b";
        QTest::newRow("editor opened") << "b" << "open" << "open" << "field_b in row_b";
        QTest::newRow("editor cancelled") << "b" << "open" << "open, cancel" << "open in row_b";
    }
    void focusStaysWithTheItem()
    {
        QFETCH(QString, start);
        QFETCH(QString, control);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        QmlPageHost host(options());
        QVERIFY(host.load(page()));
        QQuickItem *target = start.isEmpty() ? host.item(control.toUtf8().constData())
                                             : in(host.item(("row_" + start).toUtf8().constData()), control);
        QVERIFY(target);
        target->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasActiveFocus());
        QCoreApplication::processEvents();
        if (change == QLatin1String("rebuild"))
            host.root->setProperty("rows", QStringList{"a", "b", "c"});
        else if (change == QLatin1String("reorder"))
            host.root->setProperty("rows", QStringList{"b", "c", "a"});
        else if (change == QLatin1String("disable")) {
            host.root->setProperty("off", start);
            // The page did grey it out: the keeper is what is under test.
            QVERIFY(!target->isEnabled());
        } else if (change == QLatin1String("remove")) {
            QStringList rows{"a", "b", "c"};
            rows.removeAll(start);
            host.root->setProperty("rows", rows);
        } else if (change == QLatin1String("remove all")) {
            host.root->setProperty("rows", QStringList{});
        } else if (change == QLatin1String("open"))
            QTest::keyClick(&host.window, Qt::Key_Space);
        else if (change == QLatin1String("open, cancel")) {
            QTest::keyClick(&host.window, Qt::Key_Space);
            QTRY_COMPARE(where(host.window), QStringLiteral("field_b in row_b"));
            QQuickItem *cancel = in(host.item("row_b"), QStringLiteral("cancel"));
            QVERIFY(cancel);
            cancel->forceActiveFocus(Qt::TabFocusReason);
            QTRY_VERIFY(cancel->hasActiveFocus());
            QTest::keyClick(&host.window, Qt::Key_Space);
        } else if (change == QLatin1String("hide lone"))
            host.root->setProperty("loneShown", false);
        QTRY_COMPARE(where(host.window), expected);
    }
};

QTEST_MAIN(TstUiFocusKeeper)
#include "tst_ui_focus_keeper.moc"

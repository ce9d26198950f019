/*
 * Builds a small QML window for each data row, with a ListView between two buttons, changes its
 * ListModel at run time and compares three readings of the rows with one expected list: the
 * model's order, the accessibility tree and the Tab chain. The helpers read the window held in
 * m_root, so they work only once followsDrawnOrder has created it. The Tab reading comes last
 * because the Shift+Tab check starts from where it leaves the focus. A separate test calls
 * DrawnOrder::sorted on bare items.
 */
#include "DrawnOrder.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// A list whose rows are inserted above, removed and moved is walked by Tab
// and by a screen reader in the order its rows are drawn, top to bottom: a
// ListView by itself leaves them in the order it made them.
class TstUiDrawnOrder : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QQmlEngine> m_engine;
    // Declared after the engine so that it is destroyed first: the window's objects must not
    // outlive the engine that made them.
    std::unique_ptr<QObject> m_root;

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_root.get()); }

    // The rows' names in Tab order, from the button above the list to the
    // one below it.
    QStringList tabOrder() const
    {
        QQuickWindow *w = window();
        m_root->findChild<QQuickItem *>(QStringLiteral("above"))->forceActiveFocus();
        QStringList names;
        // The cap of 20 ends the walk if Tab never reaches "below". A full walk leaves the focus
        // on "below", which the Shift+Tab loop in followsDrawnOrder relies on.
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(w, Qt::Key_Tab);
            QQuickItem *now = w->activeFocusItem();
            if (!now || now->objectName() == QLatin1String("below"))
                break;
            names.append(now->property("title").toString());
        }
        return names;
    }

    // The rows' names as a screen reader walks the tree.
    static void readerWalk(QAccessibleInterface *face, QStringList &out, int depth = 0)
    {
        // A null interface or a depth of 32 ends the descent. Cutting the 4 characters of the "row
        // " prefix turns "row A" into "A", the same text tabOrder reads from title, so both
        // compare with one expected list.
        for (int i = 0; face && depth < 32 && i < face->childCount(); ++i) {
            QAccessibleInterface *child = face->child(i);
            if (!child)
                continue;
            const QString name = child->text(QAccessible::Name);
            if (child->role() == QAccessible::Button && name.startsWith(QLatin1String("row ")))
                out.append(name.mid(4));
            readerWalk(child, out, depth + 1);
        }
    }
    QStringList readerOrder() const
    {
        QStringList names;
        readerWalk(QAccessible::queryAccessibleInterface(window()), names);
        return names;
    }

    QStringList drawnOrder() const
    {
        QVariant out;
        QMetaObject::invokeMethod(m_root.get(), "drawn", Q_RETURN_ARG(QVariant, out));
        return out.toStringList();
    }

    static void settle()
    {
        // Ten rounds with 5 ms waits give view changes that are put off to a later pass of the
        // event loop time to happen before the order is read.
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
    }

private slots:
    void initTestCase()
    {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral(VORN_QML_DIR));
        QAccessible::setActive(true);
    }

    // Runs before each data row, so a warning, such as one from a QML binding, fails the row that
    // raised it.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void followsDrawnOrder_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        const QStringList start = {u"A"_s, u"B"_s, u"C"_s, u"D"_s};
        QTest::newRow("as made") << QString() << start;
        QTest::newRow("insert at the top") << u"rows.insert(0, { name: \"N\" })"_s
                                           << QStringList{u"N"_s, u"A"_s, u"B"_s, u"C"_s, u"D"_s};
        QTest::newRow("insert in between") << u"rows.insert(2, { name: \"N\" })"_s
                                           << QStringList{u"A"_s, u"B"_s, u"N"_s, u"C"_s, u"D"_s};
        QTest::newRow("remove") << u"rows.remove(1)"_s << QStringList{u"A"_s, u"C"_s, u"D"_s};
        QTest::newRow("move to the top") << u"rows.move(3, 0, 1)"_s << QStringList{u"D"_s, u"A"_s, u"B"_s, u"C"_s};
        QTest::newRow("move down") << u"rows.move(0, 2, 1)"_s << QStringList{u"B"_s, u"C"_s, u"A"_s, u"D"_s};
        // ABCD becomes NABCD, then NACD as index 2 holds B, then NDAC as D goes from 3 to 1: each
        // step's indexes count on the step before.
        QTest::newRow("insert, remove and move") << u"rows.insert(0, { name: \"N\" }); rows.remove(2); rows.move(3, 1, 1)"_s
                                                 << QStringList{u"N"_s, u"D"_s, u"A"_s, u"C"_s};
    }
    void followsDrawnOrder()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        // The change becomes the body of apply(), so it runs on rows already made. Five rows and
        // the header take 10 + 5 * 40 + 4 * 4 = 226 of the list's 300 pixels, so no row is
        // scrolled out of view.
        const QByteArray qml = "import QtQuick\nimport Vorn.UI\n"
            "Window {\n width: 300; height: 400; visible: true\n"
            " function apply() { " + change.toUtf8() + " }\n"
            " function drawn() { let out = []; for (let i = 0; i < rows.count; ++i) out.push(rows.get(i).name); return out }\n"
            " ListModel { id: rows\n"
            "  ListElement { name: \"A\" } ListElement { name: \"B\" } ListElement { name: \"C\" } ListElement { name: \"D\" } }\n"
            " Column { anchors.fill: parent\n"
            "  KitButton { objectName: \"above\"; title: \"above\" }\n"
            "  ListView { id: list; width: 300; height: 300; spacing: 4; model: rows\n"
            "   header: Item { width: 10; height: 10 }\n"
            "   DrawnOrder { target: list }\n"
            "   delegate: KitButton { required property string name; width: 300; height: 40; title: name; accessibleName: \"row \" + name } }\n"
            "  KitButton { objectName: \"below\"; title: \"below\" } }\n"
            "}\n";
        QQmlComponent component(m_engine.get());
        component.setData(qml, QUrl(QStringLiteral("qrc:/inline/Test.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        m_root.reset(component.create());
        QVERIFY(window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        settle();
        if (!change.isEmpty()) {
            // What the reader saw before, so that its view of the tree exists.
            QCOMPARE(readerOrder().size(), 4);
            QVERIFY(QMetaObject::invokeMethod(m_root.get(), "apply"));
            settle();
        }
        QCOMPARE(drawnOrder(), expected);
        QCOMPARE(readerOrder(), expected);
        QCOMPARE(tabOrder(), expected);
        // Shift+Tab walks the same way back.
        QStringList back;
        // From "below" the first step back lands on the last row, so prepending gives top to
        // bottom again.
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(window(), Qt::Key_Backtab, Qt::ShiftModifier);
            back.prepend(window()->activeFocusItem()->property("title").toString());
        }
        QCOMPARE(back, expected);
    }

    // Places half a pixel apart are one place; otherwise top to bottom, then
    // left to right.
    void sortsByPlace()
    {
        // c and b differ by 0.3 in y, so x decides, 0 before 50; a and d differ by 0.2, and 0
        // comes before 10.
        QQuickItem a, b, c, d;
        a.setPosition({0, 100});
        b.setPosition({50, 0.3});
        c.setPosition({0, 0});
        d.setPosition({10, 100.2});
        QCOMPARE(DrawnOrder::sorted({&a, &b, &c, &d}), (QList<QQuickItem *>{&c, &b, &a, &d}));
    }
};

QTEST_MAIN(TstUiDrawnOrder)
#include "tst_ui_drawn_order.moc"

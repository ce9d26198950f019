/*
 * Checks how one list of keyed rows is turned into another, first as a bare plan of steps, then
 * through a live model. The plan test compares exact steps, the shared cases load lists while a
 * model tester watches the signals, and the last test covers the choice of key and rows that are
 * not maps.
 */
#include <KeyedMerge.h>
#include <KeyedRows.h>
#include <Notice.h>

#include <KeyedCases.h>

#include <QAbstractItemModelTester>
#include <QtTest>

using Step = KeyedMerge::Step;
using namespace Qt::StringLiterals;
// Lets the steps travel in a test table column; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(KeyedMerge::Step)

// The keyed merge every list model shares, and the map-rows model the pages
// with plain rows use: rows follow their items through moves, inserts,
// removals and changes of their own data.
class TestKeyedRows : public QObject
{
    Q_OBJECT
private slots:
    void plan_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QList<Step>>("steps");
        QTest::newRow("same") << "a b c" << "a b c" << QList<Step>{};
        QTest::newRow("to the top") << "a b c d" << "d a b c" << QList<Step>{{Step::Move, 3, 0, 1, 0}};
        // The target is the row's final position: a leaves 0 and ends at 3, where Qt's own
        // beginMoveRows would count 4.
        QTest::newRow("to the bottom") << "a b c d" << "b c d a" << QList<Step>{{Step::Move, 0, 3, 1, 0}};
        // e goes first at 4, then b and c at 1. Working upwards keeps the positions still to come
        // valid.
        QTest::newRow("runs removed from the bottom up")
            << "a b c d e" << "a d" << QList<Step>{{Step::Remove, 4, 4, 1, 0}, {Step::Remove, 1, 1, 2, 0}};
        // Position 2 for c and c2 already counts the a inserted before.
        QTest::newRow("runs inserted top down")
            << "b d" << "a b c c2 d" << QList<Step>{{Step::Insert, 0, 0, 1, 0}, {Step::Insert, 2, 2, 2, 2}};
    }
    void plan()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QList<Step>, steps);
        QCOMPARE(KeyedMerge::plan(before.split(u' ', Qt::SkipEmptyParts), after.split(u' ', Qt::SkipEmptyParts)),
                 steps);
    }

    void rows_data() { KeyedCases::addRows(); }
    void rows()
    {
        KeyedRows model;
        // Attached before the first load, so it sees every change.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto load = [&](const QString &text) {
            QVariantList list;
            for (const QString &c : KeyedCases::codes(text))
                list.append(QVariantMap{{u"id"_s, c.left(1)}, {u"text"_s, c}});
            model.setRows(list);
        };
        auto row = [&](int i) { return model.data(model.index(i), Qt::UserRole).toMap(); };
        KeyedCases::run(
            &model, load, [&](int i) { return row(i).value(u"id"_s).toString(); },
            [&](int i) { return row(i).value(u"text"_s).toString(); });
        QCOMPARE(model.count(), model.rowCount());
    }

    // Another key field; a record is keyed by its property.
    void keyField()
    {
        KeyedRows model(nullptr, u"uid"_s);
        model.setRows({QVariantMap{{u"uid"_s, u"1"_s}, {u"n"_s, 1}}, QVariantMap{{u"uid"_s, u"2"_s}}});
        // A persistent index follows its row only if the model announces a move instead of a
        // reset.
        QPersistentModelIndex first(model.index(0));
        // The trailing 5 is no map and has no key, yet it stays a row.
        model.setRows({QVariantMap{{u"uid"_s, u"2"_s}}, QVariantMap{{u"uid"_s, u"1"_s}, {u"n"_s, 2}}, 5});
        QCOMPARE(first.row(), 1);
        QCOMPARE(model.data(first, Qt::UserRole).toMap().value(u"n"_s).toInt(), 2);
        QCOMPARE(model.data(model.index(2), Qt::UserRole).toInt(), 5);
        Notice n;
        n.id = 42;
        QCOMPARE(KeyedRows::keyOf(QVariant::fromValue(n), u"id"_s), u"42"_s);
        QCOMPARE(KeyedRows::keyOf(QVariant::fromValue(n), u"nothing"_s), QString());
        QCOMPARE(model.roleNames().value(Qt::UserRole), QByteArray("modelData"));
    }
};

QTEST_MAIN(TestKeyedRows)
#include "tst_keyed_rows.moc"

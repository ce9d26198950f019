#pragma once

#include "KeyedModelCheck.h"

#include <QtTest>

// One table of list changes for every list model whose rows follow their
// items. A row is written as a letter (its item's key) and, after it, what
// stands for the item's own data ("b2" is item b with newer data). The
// counts are the rows a view is told about.
namespace KeyedCases {

inline void addColumns()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("changed");
}

inline void addRows()
{
    addColumns();
    QTest::newRow("nothing changed") << "a b c d" << "a b c d" << 0 << 0 << 0 << 0;
    QTest::newRow("one item's data") << "a b c d" << "a b2 c d" << 0 << 0 << 0 << 1;
    QTest::newRow("new at the top") << "a b c d" << "n a b c d" << 1 << 0 << 0 << 0;
    QTest::newRow("moved to the top with new data") << "a b c d e" << "d2 a b c e" << 0 << 0 << 1 << 1;
    QTest::newRow("moved to the bottom") << "a b c d" << "b c d a" << 0 << 0 << 1 << 0;
    QTest::newRow("two swapped") << "a b c d" << "a c b d" << 0 << 0 << 1 << 0;
    QTest::newRow("reversed") << "a b c d" << "d c b a" << 0 << 0 << 3 << 0;
    QTest::newRow("removed") << "a b c d" << "a c d" << 0 << 1 << 0 << 0;
    QTest::newRow("appended") << "a b" << "a b c d" << 2 << 0 << 0 << 0;
    QTest::newRow("emptied") << "a b c" << "" << 0 << 3 << 0 << 0;
    QTest::newRow("first load") << "" << "a b c" << 3 << 0 << 0 << 0;
    QTest::newRow("all at once") << "a b c d e" << "n e2 a c d f" << 2 << 1 << 1 << 1;
    QTest::newRow("one key twice") << "a a2 b" << "a b" << 0 << 1 << 0 << 0;
    QTest::newRow("all different") << "a b" << "c d e" << 3 << 2 << 0 << 0;
}

inline QStringList codes(const QString &text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

inline QStringList keys(const QString &text)
{
    QStringList out;
    for (const QString &c : codes(text))
        out.append(c.left(1));
    return out;
}

// Runs the current row against a model: `load` hands it a list written as
// above, `keyAt` reads a row's key back, `dataAt` a row's own data (the code).
inline void run(QAbstractItemModel *model, const std::function<void(const QString &)> &load,
                const std::function<QString(int)> &keyAt, const std::function<QString(int)> &dataAt)
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, inserted);
    QFETCH(int, removed);
    QFETCH(int, moved);
    QFETCH(int, changed);

    load(before);
    KeyedModelCheck check(model, keyAt);
    load(after);

    QCOMPARE(check.errors, QStringList());
    QCOMPARE(check.heldErrors(), QStringList());
    QCOMPARE(check.shadow, keys(after));
    QCOMPARE(check.keysNow(), keys(after));
    QStringList data;
    for (int i = 0; i < model->rowCount(); ++i)
        data.append(dataAt(i));
    QCOMPARE(data, codes(after));
    QCOMPARE(check.inserted, inserted);
    QCOMPARE(check.removed, removed);
    QCOMPARE(check.moved, moved);
    QCOMPARE(check.changed, changed);
}

} // namespace KeyedCases

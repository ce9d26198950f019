#include <ThreadList.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A conversation named by one letter; a digit after it stands for a newer preview.
ChatThread thread(const QString &code)
{
    ChatThread t;
    t.id = code.at(0).unicode();
    t.user.id = t.id + 100;
    t.user.nickname = code.left(1);
    t.preview = code;
    return t;
}

QList<ChatThread> threads(const QString &codes)
{
    QList<ChatThread> out;
    for (const QString &c : codes.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.append(thread(c));
    return out;
}
}

// The list a refresh hands over is told to the view as the few rows that
// changed: a view that replays the signals ends with the new list, and a
// refresh that changed nothing sends no signal (the view redraws nothing).
class TestThreadList : public QObject
{
    Q_OBJECT
private slots:
    void refresh_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("changed");
        QTest::newRow("nothing changed") << "a b c d" << "a b c d" << 0 << 0 << 0;
        QTest::newRow("one preview") << "a b c d" << "a b2 c d" << 0 << 0 << 1;
        QTest::newRow("new at the top") << "a b c d" << "n a b c d" << 1 << 0 << 0;
        QTest::newRow("moved to the top") << "a b c d e" << "d2 a b c e" << 0 << 0 << 4;
        QTest::newRow("deleted") << "a b c d" << "a c d" << 0 << 1 << 0;
        QTest::newRow("appended") << "a b" << "a b c d" << 2 << 0 << 0;
        QTest::newRow("emptied") << "a b c" << "" << 0 << 3 << 0;
        QTest::newRow("first load") << "" << "a b c" << 3 << 0 << 0;
        QTest::newRow("new at the top, another changed") << "a b c" << "n a b2 c" << 1 << 0 << 1;
        QTest::newRow("one person twice") << "a a b" << "a b" << 0 << 1 << 0;
        QTest::newRow("all different") << "a b" << "c d e" << 1 << 0 << 2;
    }
    void refresh()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, changed);

        ThreadList model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setThreads(threads(before));

        // What a view keeps, updated only through the model's signals.
        QStringList shown;
        auto previewAt = [&](int row) { return model.data(model.index(row), ThreadList::PreviewRole).toString(); };
        for (int i = 0; i < model.rowCount(); ++i)
            shown.append(previewAt(i));
        int ins = 0, rem = 0, chg = 0;
        connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &, int first, int last) {
            for (int i = first; i <= last; ++i)
                shown.insert(i, previewAt(i));
            ins += last - first + 1;
        });
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex &, int first, int last) {
            shown.remove(first, last - first + 1);
            rem += last - first + 1;
        });
        connect(&model, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex &from, const QModelIndex &to) {
            for (int i = from.row(); i <= to.row(); ++i)
                shown[i] = previewAt(i);
            chg += to.row() - from.row() + 1;
        });
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy counts(&model, &ThreadList::countChanged);

        model.setThreads(threads(after));

        QStringList expected;
        for (const ChatThread &t : threads(after))
            expected.append(t.preview);
        QCOMPARE(shown, expected);
        QCOMPARE(model.threads(), threads(after));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(ins, inserted);
        QCOMPARE(rem, removed);
        QCOMPARE(chg, changed);
        QCOMPARE(counts.size(), before.split(' ', Qt::SkipEmptyParts).size() == after.split(' ', Qt::SkipEmptyParts).size() ? 0 : 1);
    }
    // A row is read once as a whole, and its delete button says whose
    // conversation it deletes (every row has one).
    void spokenNames_data()
    {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("deleteName");
        QTest::newRow("named") << "陈默" << "明天见" << "陈默，明天见" << "删除会话 陈默";
        QTest::newRow("no nickname, no preview") << "" << "" << "Vorn 用户，开始聊天吧" << "删除会话 Vorn 用户";
    }
    void spokenNames()
    {
        QFETCH(QString, nickname);
        QFETCH(QString, preview);
        ChatThread t = ::thread(QStringLiteral("a"));
        t.user.nickname = nickname;
        t.preview = preview;
        ThreadList model;
        model.setThreads({t});
        QTEST(model.data(model.index(0), ThreadList::SpokenNameRole).toString(), "spoken");
        QTEST(model.data(model.index(0), ThreadList::DeleteNameRole).toString(), "deleteName");
    }
};

QTEST_MAIN(TestThreadList)
#include "tst_thread_list.moc"

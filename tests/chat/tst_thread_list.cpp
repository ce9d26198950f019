#include <ThreadList.h>

#include <KeyedCases.h>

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

// The list a refresh hands over is told to the view row by conversation: a
// conversation that moves is one moved row, a new one an inserted row, and
// only a conversation's own changed data is a changed row. A view that
// replays the signals ends with the new list, every row it held still stands
// for its conversation, and a refresh that changed nothing sends nothing.
class TestThreadList : public QObject
{
    Q_OBJECT
private slots:
    void refresh_data() { KeyedCases::addRows(); }
    void refresh()
    {
        ThreadList model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto load = [&](const QString &codes) { model.setThreads(threads(codes)); };
        QSignalSpy counts(&model, &ThreadList::countChanged);
        KeyedCases::run(
            &model, load, [&](int row) { return model.data(model.index(row), ThreadList::NameRole).toString(); },
            [&](int row) { return model.data(model.index(row), ThreadList::PreviewRole).toString(); });
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(model.threads(), threads(after));
        const int changes = (KeyedCases::codes(before).isEmpty() ? 0 : 1)
                            + (KeyedCases::codes(before).size() == KeyedCases::codes(after).size() ? 0 : 1);
        QCOMPARE(counts.size(), changes);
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

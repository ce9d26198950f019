// The meet tab's deck model: a line of cards is a place, and each line's
// cards follow their people through passes, likes and reloads, as every
// keyed list does; a person pushed into another line leaves one line and
// enters the other in one announced change.
#include <DiscoverDeckModel.h>

#include <KeyedCases.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// A card per code: "b2" is person b (id 2) whose card shows the name "b2".
QList<DiscoverCard> deckOf(const QString &text)
{
    QList<DiscoverCard> out;
    for (const QString &c : KeyedCases::codes(text)) {
        Profile p;
        p.id = c.at(0).unicode() - u'a' + 1;
        p.nickname = c;
        out.append(DiscoverCard(p, 0, QString(), QString()));
    }
    return out;
}

QString nameAt(const QAbstractItemModel *line, int i)
{
    return line->data(line->index(i, 0), Qt::UserRole).toMap().value(u"nickname"_s).toString();
}

QStringList keysOf(const QAbstractItemModel *line)
{
    QStringList out;
    for (int i = 0; i < line->rowCount(); ++i)
        out.append(nameAt(line, i).left(1));
    return out;
}
} // namespace

class TestDiscoverDeck : public QObject
{
    Q_OBJECT
private slots:
    // Within one line, the cards go through the table every keyed list does.
    void oneLine_data() { KeyedCases::addRows(); }
    void oneLine()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        if (before.isEmpty() || after.isEmpty())
            QSKIP("a deck without cards has no line to follow");
        DiscoverDeckModel deck;
        deck.setColumns(100);
        QAbstractItemModelTester lines(&deck, QAbstractItemModelTester::FailureReportingMode::QtTest);
        deck.setCards(deckOf(before));
        QAbstractItemModel *line = deck.lineModel(0);
        QVERIFY(line);
        QAbstractItemModelTester tester(line, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy lineChanged(&deck, &QAbstractItemModel::dataChanged);
        KeyedCases::run(
            line, [&](const QString &text) { deck.setCards(deckOf(text)); },
            [&](int i) { return nameAt(line, i).left(1); }, [&](int i) { return nameAt(line, i); });
        QCOMPARE(deck.lineModel(0), line);
        QCOMPARE(lineChanged.size(), 0);
    }

    // Across lines: each line that stays keeps its cards' rows with their
    // people; the line itself is never rewritten.
    void acrossLines_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("lines"); // the lines' keys after
        QTest::newRow("one passed") << 3 << "a b c d e f g" << "a c d e f g" << QStringList{"a c d", "e f g"};
        QTest::newRow("first passed") << 2 << "a b c d e" << "b c d e" << QStringList{"b c", "d e"};
        QTest::newRow("reload reordered") << 2 << "a b c d" << "c a d b" << QStringList{"c a", "d b"};
        QTest::newRow("reload, new at the top") << 3 << "a b c d e" << "n a b c d e" << QStringList{"n a b", "c d e"};
        QTest::newRow("liked, data of another") << 2 << "a b c d" << "a c2 d" << QStringList{"a c", "d"};
    }
    void acrossLines()
    {
        QFETCH(int, columns);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, lines);
        DiscoverDeckModel deck;
        deck.setColumns(columns);
        QAbstractItemModelTester tester(&deck, QAbstractItemModelTester::FailureReportingMode::QtTest);
        deck.setCards(deckOf(before));
        const int oldLines = deck.rowCount();
        QList<QAbstractItemModel *> models;
        std::vector<std::unique_ptr<KeyedModelCheck>> checks;
        for (int row = 0; row < oldLines; ++row) {
            QAbstractItemModel *line = deck.data(deck.index(row), DiscoverDeckModel::CardsRole).value<KeyedRows *>();
            QVERIFY(line);
            models.append(line);
            checks.push_back(std::make_unique<KeyedModelCheck>(line, [line](int i) { return nameAt(line, i).left(1); }));
        }
        QSignalSpy lineChanged(&deck, &QAbstractItemModel::dataChanged);
        QSignalSpy aboutToMove(&deck, &DiscoverDeckModel::cardsAboutToMove);
        QSignalSpy moved(&deck, &DiscoverDeckModel::cardsMoved);
        deck.setCards(deckOf(after));

        QCOMPARE(aboutToMove.size(), 1);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(lineChanged.size(), 0);
        QCOMPARE(deck.rowCount(), lines.size());
        QCOMPARE(deck.count(), int(KeyedCases::codes(after).size()));
        for (int row = 0; row < lines.size(); ++row) {
            auto *line = deck.data(deck.index(row), DiscoverDeckModel::CardsRole).value<KeyedRows *>();
            QCOMPARE(keysOf(line), KeyedCases::codes(lines[row]));
            if (row < oldLines) {
                QCOMPARE(line, models[row]);
                QCOMPARE(checks[row]->errors, QStringList());
                QCOMPARE(checks[row]->heldErrors(), QStringList());
                QCOMPARE(checks[row]->shadow, keysOf(line));
            }
        }
        // What each card shows is its own person's.
        QStringList shown;
        for (int row = 0; row < deck.rowCount(); ++row) {
            for (int i = 0; i < deck.lineModel(row)->rowCount(); ++i)
                shown.append(nameAt(deck.lineModel(row), i));
        }
        QCOMPARE(shown, KeyedCases::codes(after));
        // Where a person is now.
        const QString firstOfSecond = KeyedCases::codes(lines.value(1)).value(0);
        if (!firstOfSecond.isEmpty())
            QCOMPARE(deck.lineOf(QString::number(firstOfSecond.at(0).unicode() - u'a' + 1)), 1);
    }

    // A resized window changes how many cards a line holds: the same cards
    // flow into the lines that stay (each keeping the rows of its people who
    // stay in it) and lines are added or dropped at the end, never reset,
    // announced as one move so the focus can follow its person.
    void newWidth_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<QStringList>("lines"); // the lines' keys after
        QTest::newRow("3 to 2") << 3 << 2 << QStringList{"a b", "c d", "e f", "g"};
        QTest::newRow("2 to 3") << 2 << 3 << QStringList{"a b c", "d e f", "g"};
        QTest::newRow("3 to 1") << 3 << 1 << QStringList{"a", "b", "c", "d", "e", "f", "g"};
        QTest::newRow("1 to 4") << 1 << 4 << QStringList{"a b c d", "e f g"};
        QTest::newRow("7 to 3, one line to three") << 7 << 3 << QStringList{"a b c", "d e f", "g"};
    }
    void newWidth()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(QStringList, lines);
        DiscoverDeckModel deck;
        deck.setColumns(before);
        deck.setCards(deckOf(u"a b c d e f g"_s));
        QAbstractItemModelTester tester(&deck, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int oldLines = deck.rowCount();
        QList<KeyedRows *> models;
        std::vector<std::unique_ptr<KeyedModelCheck>> checks;
        for (int row = 0; row < oldLines; ++row) {
            KeyedRows *line = deck.lineModel(row);
            models.append(line);
            checks.push_back(std::make_unique<KeyedModelCheck>(line, [line](int i) { return nameAt(line, i).left(1); }));
        }
        QSignalSpy reset(&deck, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy aboutToMove(&deck, &DiscoverDeckModel::cardsAboutToMove);
        QSignalSpy moved(&deck, &DiscoverDeckModel::cardsMoved);
        QSignalSpy columnsChanged(&deck, &DiscoverDeckModel::columnsChanged);
        deck.setColumns(after);

        QCOMPARE(deck.columns(), after);
        QCOMPARE(columnsChanged.size(), 1);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(aboutToMove.size(), 1);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(deck.count(), 7);
        QCOMPARE(deck.rowCount(), lines.size());
        for (int row = 0; row < lines.size(); ++row) {
            KeyedRows *line = deck.lineModel(row);
            QCOMPARE(keysOf(line), KeyedCases::codes(lines[row]));
            if (row < oldLines) {
                QCOMPARE(line, models[row]);
                QCOMPARE(checks[row]->errors, QStringList());
                QCOMPARE(checks[row]->heldErrors(), QStringList());
                QCOMPARE(checks[row]->shadow, keysOf(line));
            }
        }
        QCOMPARE(deck.lineOf(u"5"_s), 4 / after);
    }
};

QTEST_MAIN(TestDiscoverDeck)
#include "tst_discover_deck.moc"

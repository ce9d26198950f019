#include <GraphemeBreakTable.h>
#include <TextRules.h>

#include <QtTest>

// The stand-in counts characters on its own, by the same rule as the client:
// every line of Unicode's table of grapheme cluster breaks.
class TstServiceTextRules : public QObject
{
    Q_OBJECT
private slots:
    void graphemeBreakTable_data() { QVERIFY(GraphemeBreakTable::addRows() > 0); }
    void graphemeBreakTable()
    {
        QFETCH(QString, text);
        QFETCH(QList<qsizetype>, ends);
        QCOMPARE(TextRules::graphemes(text), int(ends.size()));
    }

    void familyAndFlag() { QCOMPARE(TextRules::graphemes(QStringLiteral("👨‍👩‍👧‍👦🇨🇳")), 2); }
};

QTEST_MAIN(TstServiceTextRules)
#include "tst_service_text_rules.moc"

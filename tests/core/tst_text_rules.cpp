/*
 * Checks text rules that count in whole visible characters (grapheme clusters) while positions
 * stay in UTF-16 code units, that is, QChars. Each test slot runs once per row of its _data slot,
 * fetches the columns by name and compares them with what TextRules returns. Counts and limits are
 * in characters; carets, boundaries and cluster ends are in QChars. A family emoji therefore
 * counts as 1 but moves a position by 11.
 */
#include <GraphemeBreakTable.h>
#include <TextRules.h>

#include <QtTest>

// Counting, cutting and trimming as every page and record of the client does
// it, and where the caret goes when a field's text is replaced.
class TstTextRules : public QObject
{
    Q_OBJECT
private slots:
    void countAndCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("count");
        QTest::newRow("ascii") << "abcdef" << 3 << "abc" << 6;
        QTest::newRow("shorter than n") << "ab" << 5 << "ab" << 2;
        QTest::newRow("exact") << "abc" << 3 << "abc" << 3;
        QTest::newRow("cjk") << QStringLiteral("你好世界朋友") << 4 << QStringLiteral("你好世界") << 6;
        QTest::newRow("full-width space counts") << QStringLiteral("你\u3000好") << 2 << QStringLiteral("你\u3000") << 3;
        // One family emoji is seven code points joined by ZWJ: one character.
        QTest::newRow("zwj family") << QStringLiteral("👨‍👩‍👧‍👦好吗") << 2 << QStringLiteral("👨‍👩‍👧‍👦好") << 3;
        QTest::newRow("skin tone") << QStringLiteral("👍🏽👍🏽👍🏽") << 2 << QStringLiteral("👍🏽👍🏽") << 3;
        QTest::newRow("flag") << QStringLiteral("🇨🇳🇨🇳") << 1 << QStringLiteral("🇨🇳") << 2;
        // A flag after a joined emoji is still one flag, not two letters.
        QTest::newRow("family then flag") << QStringLiteral("👨‍👩‍👧‍👦🇨🇳") << 1 << QStringLiteral("👨‍👩‍👧‍👦") << 2;
        QTest::newRow("family then flag, two") << QStringLiteral("👨‍👩‍👧‍👦🇨🇳") << 2 << QStringLiteral("👨‍👩‍👧‍👦🇨🇳") << 2;
        // Regional letters pair up from the left: the first two make the flag, and the third, left
        // without a partner, is a character by itself, so the count is 2.
        QTest::newRow("three regional letters") << QStringLiteral("🇨🇳🇯") << 1 << QStringLiteral("🇨🇳") << 2;
        QTest::newRow("keycap") << QStringLiteral("1\uFE0F\u20E32\uFE0F\u20E3") << 1 << QStringLiteral("1\uFE0F\u20E3") << 2;
        QTest::newRow("devanagari with a spacing mark") << QStringLiteral("\u0915\u0940\u0915") << 1 << QStringLiteral("\u0915\u0940") << 2;
        QTest::newRow("hangul syllable from jamo") << QStringLiteral("\u1100\u1161\u11A8\u1100") << 1 << QStringLiteral("\u1100\u1161\u11A8") << 2;
        QTest::newRow("combining") << QStringLiteral("e\u0301e\u0301e\u0301") << 2 << QStringLiteral("e\u0301e\u0301") << 3;
        QTest::newRow("supplementary cjk") << QStringLiteral("𠀀𠀁𠀂") << 2 << QStringLiteral("𠀀𠀁") << 3;
        QTest::newRow("crlf is one") << QStringLiteral("a\r\nb") << 2 << QStringLiteral("a\r\n") << 3;
        QTest::newRow("timestamp") << "2024-05-01T08:09:10" << 10 << "2024-05-01" << 19;
        // Zero cuts everything away, while the negative n of the next row means no limit. The
        // count is that of the whole text whatever n is.
        QTest::newRow("zero") << "abc" << 0 << "" << 3;
        QTest::newRow("no limit") << "abc" << -1 << "abc" << 3;
        QTest::newRow("empty") << "" << 3 << "" << 0;
        QTest::newRow("empty, zero") << "" << 0 << "" << 0;
    }
    void countAndCut()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, left);
        QFETCH(int, count);
        QCOMPARE(TextRules::left(text, n), left);
        QCOMPARE(TextRules::count(text), count);
    }

    // Every line of Unicode's own table: where each cluster ends, how many
    // there are, and every cut ends exactly at a cluster's end.
    void graphemeBreakTable_data() { QVERIFY(GraphemeBreakTable::addRows() > 0); }
    // Each entry of ends is the QChar position just past a cluster, so ends[n - 1] is the length
    // of the first n characters. The loop starts at 1 because ends has no entry for an empty cut.
    void graphemeBreakTable()
    {
        QFETCH(QString, text);
        QFETCH(QList<qsizetype>, ends);
        QCOMPARE(TextRules::clusterEnds(text), ends);
        QCOMPARE(TextRules::count(text), int(ends.size()));
        for (int n = 1; n <= ends.size(); ++n)
            QCOMPARE(TextRules::left(text, n), text.left(ends.at(n - 1)));
    }

    // The two trims part ways at line breaks: trimSpaces stops at one, trimWhite removes it too.
    void trim_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spaces");
        QTest::addColumn<QString>("white");
        QTest::newRow("plain") << " a b " << "a b" << "a b";
        QTest::newRow("tab") << "\ta\t" << "a" << "a";
        QTest::newRow("full-width") << QStringLiteral("\u3000你好\u3000") << QStringLiteral("你好") << QStringLiteral("你好");
        // The last column is computed with QString::trimmed, which ties trimWhite to Qt's own idea
        // of white space for these characters.
        QTest::newRow("no-break and thin") << QStringLiteral("\u00a0\u2009a\u202f") << "a" << QStringLiteral("\u00a0\u2009a\u202f").trimmed();
        QTest::newRow("line breaks stay") << "\n a \n" << "\n a \n" << "a";
        QTest::newRow("inner kept") << QStringLiteral(" 第一行\n第二行 ") << QStringLiteral("第一行\n第二行") << QStringLiteral("第一行\n第二行");
        QTest::newRow("only blanks") << QStringLiteral(" \t\u3000") << "" << "";
        QTest::newRow("empty") << "" << "" << "";
    }
    void trim()
    {
        QFETCH(QString, text);
        QFETCH(QString, spaces);
        QFETCH(QString, white);
        QCOMPARE(TextRules::trimSpaces(text), spaces);
        QCOMPARE(TextRules::trimWhite(text), white);
    }

    void caretAfterReplace_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("expected");
        QTest::newRow("typed at the end, cut") << "abcx" << "abc" << 4 << 3;
        QTest::newRow("pasted, cut") << "abcdefgh" << "abc" << 8 << 3;
        QTest::newRow("typed inside, tail cut") << "abXcd" << "abXc" << 3 << 3;
        QTest::newRow("caret at the start") << "abcd" << "abc" << 0 << 0;
        QTest::newRow("same text") << "abc" << "abc" << 2 << 2;
        // The caret keeps its distance from the end of the shared tail: 5 - 4 = 1 before, so 3 - 1
        // = 2 after.
        QTest::newRow("caret in the kept tail") << "xxabc" << "abc" << 4 << 2;
        // Only XYZ goes. A caret within it has no counterpart in the new text, so it lands where
        // the removed part was, after ab.
        QTest::newRow("caret inside the change") << "abXYZcd" << "abcd" << 4 << 2;
        QTest::newRow("new text from the page") << "" << "hello" << 0 << 0;
        QTest::newRow("emptied") << "hello" << "" << 5 << 0;
        QTest::newRow("caret past the end") << "abc" << "ab" << 9 << 2;
        // One letter and two thumbs of four QChars each make 9; without the last thumb 5 remain,
        // and the caret goes to that end.
        QTest::newRow("emoji cut") << QStringLiteral("a👍🏽👍🏽") << QStringLiteral("a👍🏽") << 9 << 5;
    }
    void caretAfterReplace()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, caret);
        QFETCH(int, expected);
        QCOMPARE(TextRules::caretAfterReplace(before, after, caret), expected);
    }

    // An edit that would pass the limit keeps what was there and cuts what
    // it inserts, at a character boundary; the caret follows what was kept.
    void keepWithin_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("caret");
        const QString flags = QStringLiteral("🇨🇳🇺🇸");
        // A caret of -1 comes with an edit that fits the limit and is returned unchanged.
        QTest::newRow("within the limit") << "abc" << "abXc" << 5 << "abXc" << -1;
        QTest::newRow("no limit") << "abc" << "abXYZc" << -1 << "abXYZc" << -1;
        QTest::newRow("typed at the end of a full field") << "abc" << "abcx" << 3 << "abc" << 3;
        QTest::newRow("typed in the middle of a full field") << "abc" << "axbc" << 3 << "abc" << 1;
        QTest::newRow("pasted at the end") << "ab" << "abXYZ" << 4 << "abXY" << 4;
        // The four letters stay, so a limit of 5 has room for one flag. The caret follows it: 2
        // letters plus 4 QChars is 6.
        QTest::newRow("two flags pasted in the middle, room for one")
            << "abcd" << QStringLiteral("ab") + flags + "cd" << 5 << QStringLiteral("ab🇨🇳cd") << 6;
        // The old flags take 2 of the 3 characters, so one new flag fits, and the caret is at 4 +
        // 4 = 8. Everything here is regional letters, so a cut at an odd letter would pair them up
        // wrongly.
        QTest::newRow("flags pasted between flags")
            << QStringLiteral("🇯🇵🇯🇵") << QStringLiteral("🇯🇵") + flags + QStringLiteral("🇯🇵") << 3
            << QStringLiteral("🇯🇵🇨🇳🇯🇵") << 8;
        // XY is being replaced and does not count: ab and cd leave 6 - 4 = 2 characters of room,
        // and the caret follows the two digits at 4.
        QTest::newRow("over a selection") << "abXYcd" << "ab12345cd" << 6 << "ab12cd" << 4;
        QTest::newRow("family pasted, no room") << "abc" << QStringLiteral("a👨‍👩‍👧‍👦bc") << 3 << "abc" << 1;
        QTest::newRow("a mark joins the character before") << "ab" << QStringLiteral("a\u0301b") << 2 << QStringLiteral("a\u0301b") << -1;
        // The common ends split no character: the high surrogate both share
        // belongs to the insertion.
        QTest::newRow("shared surrogate") << QStringLiteral("😀") << QStringLiteral("😁😀") << 1 << QStringLiteral("😀") << 0;
        // A text already over the limit leaves no room, so the insertion is dropped, but the old
        // text is not shortened to 3.
        QTest::newRow("already over, from the page") << "abcdef" << "abcXdef" << 3 << "abcdef" << 3;
        // Deleting is let through although five characters still exceed the limit. The caret is
        // given here, at the place of the deletion, and is not -1.
        QTest::newRow("already over, deleting") << "abcdef" << "abcdf" << 3 << "abcdf" << 4;
    }
    void keepWithin()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, limit);
        QFETCH(QString, kept);
        QFETCH(int, caret);
        const TextRules::Kept got = TextRules::keepWithin(before, after, limit);
        QCOMPARE(got.text, kept);
        QCOMPARE(got.caret, caret);
    }

    // The columns before and after hold the nearest boundaries on either side of pos, or pos
    // itself at that end of the text. The family takes 11 QChars and each flag 4, so the
    // boundaries of s are 0, 11, 15 and 19.
    void boundaries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("boundary");
        const QString s = QStringLiteral("👨‍👩‍👧‍👦🇨🇳🇺🇸");
        QTest::newRow("start") << s << 0 << 0 << 11 << true;
        QTest::newRow("after the family") << s << 11 << 0 << 15 << true;
        // Position 13 lies between the flag's two regional letters. It splits no surrogate pair,
        // yet it is not a boundary.
        QTest::newRow("inside the first flag") << s << 13 << 11 << 15 << false;
        QTest::newRow("between the flags") << s << 15 << 11 << 19 << true;
        QTest::newRow("end") << s << 19 << 15 << 19 << true;
        QTest::newRow("empty") << QString() << 0 << 0 << 0 << true;
    }
    void boundaries()
    {
        QFETCH(QString, text);
        QFETCH(int, pos);
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(bool, boundary);
        QCOMPARE(TextRules::boundaryBefore(text, pos), before);
        QCOMPARE(TextRules::boundaryAfter(text, pos), after);
        QCOMPARE(TextRules::isBoundary(text, pos), boundary);
    }
};

QTEST_MAIN(TstTextRules)
#include "tst_text_rules.moc"

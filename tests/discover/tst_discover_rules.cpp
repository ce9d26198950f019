// The meet tab's rules that need no service: the "想认识" filter, the page's
// texts, the card's values, the strips' texts and the dialog's line.
#include <DiscoverDeckModel.h>
#include <DiscoverState.h>
#include <EnergyStripText.h>
#include <GenderFilter.h>
#include <MatchDialogState.h>
#include <TodayStripText.h>

#include <ColorHex.h>
#include <KitText.h>

#include <QtTest>

namespace {
// Only the id and gender matter to the gender filter, so the score is 0 and both texts are empty;
// every other Profile field keeps its default.
DiscoverCard card(qint64 id, const QString &gender)
{
    Profile p;
    p.id = id;
    p.gender = gender;
    return DiscoverCard(p, 0, QString(), QString());
}

// Reduces a deck to its ids in deck order, so one QCOMPARE checks who was kept, in which order and
// how often.
QList<qint64> ids(const QList<DiscoverCard> &cards)
{
    QList<qint64> out;
    for (const DiscoverCard &c : cards)
        out.append(c.user.id);
    return out;
}

// Builds one entry for the energy strip tests. Callers that leave out verified get a cell without
// the ring.
MatchItem match(qint64 id, const QString &nickname, const QString &label, qint64 score, bool verified = false)
{
    MatchItem m;
    m.id = id;
    m.nickname = nickname;
    m.label = label;
    m.score = score;
    m.verified = verified;
    return m;
}
}

// Each "_data" slot fills a table and Qt Test runs the slot of the same name once per row. QFETCH
// and QTEST look columns up by name and need the exact column type, which is why values are
// converted with int() or toString() before they are compared.
class TestDiscoverRules : public QObject
{
    Q_OBJECT

private slots:
    // A person's expected id is their place in the gender list plus one. Case is ignored but
    // spaces are not: of the four women "female " is dropped, leaving 1, 2, 3, and of the four men
    // "男性" is dropped because the whole word has to match.
    void genderFilter_data()
    {
        QTest::addColumn<QString>("seek");
        QTest::addColumn<QStringList>("genders");
        QTest::addColumn<QList<qint64>>("kept");
        const QStringList women{"F", "Female", "女", "female "};
        const QStringList men{"M", "male", "男", "男性"};
        // Ids 5 (empty) and 8 (leading space) match neither choice, so they appear only when
        // nothing is filtered: 女生 keeps 1, 3, 6 and 男生 keeps 2, 4, 7.
        const QStringList mixed{"f", "m", "FEMALE", "MALE", "", "女", "男", " f"};
        QTest::newRow("女生: exact spellings only") << "女生" << women << QList<qint64>{1, 2, 3};
        QTest::newRow("男生: exact spellings only") << "男生" << men << QList<qint64>{1, 2, 3};
        QTest::newRow("女生 in a mixed deck") << "女生" << mixed << QList<qint64>{1, 3, 6};
        QTest::newRow("男生 in a mixed deck") << "男生" << mixed << QList<qint64>{2, 4, 7};
        QTest::newRow("全部 keeps all") << "全部" << mixed << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("empty value keeps all") << "" << women << QList<qint64>{1, 2, 3, 4};
        // "女" is a gender spelling, not a filter choice. The deck is all men, so a filter that
        // took it for 女生 would return nothing instead of all four.
        QTest::newRow("unknown value keeps all") << "女" << men << QList<qint64>{1, 2, 3, 4};
        QTest::newRow("value with a space keeps all") << "女生 " << men << QList<qint64>{1, 2, 3, 4};
    }
    void genderFilter()
    {
        QFETCH(QString, seek);
        QFETCH(QStringList, genders);
        QFETCH(QList<qint64>, kept);
        QList<DiscoverCard> deck;
        for (int i = 0; i < genders.size(); ++i)
            deck.append(card(i + 1, genders[i]));
        QCOMPARE(ids(GenderFilter::filtered(deck, seek)), kept);
    }

    void genderFilterKeepsDuplicatesInOrder()
    {
        // Ids 5, 2, 5, 1 become 5, 5, 1: the filter drops the man but neither sorts nor merges
        // repeated people.
        const QList<DiscoverCard> deck{card(5, "f"), card(2, "m"), card(5, "f"), card(1, "F")};
        QCOMPARE(ids(GenderFilter::filtered(deck, "女生")), (QList<qint64>{5, 5, 1}));
    }

    // The missing profile is decided first, so the quota is not mentioned even at 0. With a
    // profile, anything at or below 0 counts as used up, and larger numbers are printed as plain
    // digits.
    void subtitle_data()
    {
        QTest::addColumn<bool>("hasProfile");
        QTest::addColumn<qint64>("likesLeft");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("no profile, quota left") << false << qint64(5) << "按资料认识人，不催你下决定";
        QTest::newRow("no profile, none left") << false << qint64(0) << "按资料认识人，不催你下决定";
        QTest::newRow("none left") << true << qint64(0) << "今天的喜欢额度用完了，明天 0 点重置";
        QTest::newRow("negative") << true << qint64(-3) << "今天的喜欢额度用完了，明天 0 点重置";
        QTest::newRow("one") << true << qint64(1) << "今天还能喜欢 1 人";
        QTest::newRow("many, not grouped") << true << qint64(12345) << "今天还能喜欢 12345 人";
    }
    void subtitle()
    {
        QFETCH(bool, hasProfile);
        QFETCH(qint64, likesLeft);
        QFETCH(QString, subtitle);
        QCOMPARE(DiscoverState::subtitleFor(hasProfile, likesLeft), subtitle);
    }

    // The hint goes with 全部 alone. An empty value keeps everyone in the filter, yet here it counts
    // as a filter: its text has nothing after the dot and the hint is off.
    void emptyState_data()
    {
        QTest::addColumn<QString>("seek");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hint");
        QTest::newRow("全部") << "全部" << "附近的人都看完了" << true;
        QTest::newRow("女生") << "女生" << "按「想认识 · 女生」筛选后没有结果" << false;
        QTest::newRow("男生") << "男生" << "按「想认识 · 男生」筛选后没有结果" << false;
        QTest::newRow("empty value") << "" << "按「想认识 · 」筛选后没有结果" << false;
    }
    void emptyState()
    {
        QFETCH(QString, seek);
        QFETCH(QString, text);
        QFETCH(bool, hint);
        QCOMPARE(DiscoverState::emptyTextFor(seek), text);
        QCOMPARE(DiscoverState::emptyHintFor(seek), hint);
    }

    // Cells are at least 260 wide with gaps of 12, so n columns need 260n + 12(n - 1): two fit
    // from 532, while 500 leaves one, held at 340. At 2000 seven need 1892 and eight would need
    // 2164, so seven share 2000 - 72. A page under 260 still gets one column, as wide as the page.
    void gridColumns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("cell");
        QTest::newRow("narrower than one cell") << 200.0 << 1 << 200.0;
        QTest::newRow("one cell, grown to the cap") << 500.0 << 1 << 340.0;
        QTest::newRow("two at the minimum") << 532.0 << 2 << 260.0;
        QTest::newRow("two") << 600.0 << 2 << 294.0;
        QTest::newRow("three in the widest page") << 856.0 << 3 << (856.0 - 24) / 3;
        QTest::newRow("many, capped") << 2000.0 << 7 << (2000.0 - 72) / 7;
    }
    void gridColumns()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QFETCH(qreal, cell);
        QCOMPARE(DiscoverState::columnsFor(width), columns);
        QCOMPARE(DiscoverState::cellWidthFor(width), cell);
        // The cells and the gaps between them must not be wider than the page. The 0.001 absorbs
        // rounding when a width such as 832 / 3 is multiplied back.
        QVERIFY(columns * cell + (columns - 1) * 12 <= width + 0.001);
    }

    // The badge prefers the score and falls back to the label, the reverse of the energy strip's
    // caption. A score of 0 means no score here, so it gives no overlap text, and an age of 0 or
    // -1 is left out of the grey line. An empty city is replaced by a placeholder, while an empty
    // activity text just disappears.
    void cardValues_data()
    {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<qint64>("age");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("active");
        QTest::addColumn<qint64>("score");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("overlap");
        QTest::newRow("full") << "阿青" << qint64(28) << "杭州" << "刚刚在线" << qint64(87) << "很合拍"
                              << "阿青" << "28 岁 · 杭州 · 刚刚在线" << "契合度 87" << "兴趣重合 87%";
        QTest::newRow("nothing filled") << "" << qint64(0) << "" << "" << qint64(0) << ""
                                        << "Vorn 用户" << "还没填城市" << "" << "";
        QTest::newRow("label, no score") << "b" << qint64(-1) << "上海" << "" << qint64(0) << "互补"
                                         << "b" << "上海" << "互补" << "";
    }
    void cardValues()
    {
        QFETCH(QString, nickname);
        QFETCH(qint64, age);
        QFETCH(QString, city);
        QFETCH(QString, active);
        QFETCH(qint64, score);
        QFETCH(QString, label);
        Profile p;
        p.id = 9;
        p.nickname = nickname;
        p.age = age;
        p.city = city;
        p.active = active;
        const QVariantMap row = DiscoverDeckModel::rowOf(DiscoverCard(p, score, label, QStringLiteral("总结")));
        QTEST(row.value("name").toString(), "name");
        // The raw nickname travels beside the display name: for an empty one "name" holds the
        // substitute while "nickname" stays empty.
        QCOMPARE(row.value("nickname").toString(), nickname);
        // As the grey line shows it: empty items left out.
        QTEST(KitText::metaLine(row.value("meta").toStringList()), "meta");
        QTEST(row.value("badge").toString(), "badge");
        QTEST(row.value("overlap").toString(), "overlap");
        QCOMPARE(row.value("label").toString(), label);
        QCOMPARE(row.value("summary").toString(), QStringLiteral("总结"));
        // No row sets a bio, so the placeholder is expected every time.
        QCOMPARE(row.value("bio").toString(), QStringLiteral("这个人还没写介绍，先从一句话开始聊也行。"));
        // Six cards each have the three buttons: a reader hears whose they are.
        const QString name = row.value("name").toString();
        // The spoken names are built from the display name, so a person without a nickname is read
        // as "跳过 Vorn 用户" rather than a bare verb.
        QCOMPARE(row.value("skipName").toString(), QStringLiteral("跳过 ") + name);
        QCOMPARE(row.value("likeName").toString(), QStringLiteral("喜欢 ") + name);
        QCOMPARE(row.value("profileName").toString(), QStringLiteral("资料 ") + name);
    }

    // The advice is the first non-empty of title, theme name (set into a sentence) and first tip,
    // then the fixed sentence. Only the first tip is looked at: with "" before "出门走走" the fixed
    // sentence is used. The date is shown as given, even "d", and becomes 今天 when empty or when
    // there is no theme.
    void todayStrip_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("tips");
        QTest::addColumn<QString>("shownDate");
        QTest::addColumn<QString>("advice");
        const QString fallback = QStringLiteral("每天都是新的机会，遇到契合的人记得回应。");
        QTest::newRow("no theme") << false << "" << "" << "" << QStringList() << "今天" << fallback;
        QTest::newRow("title first") << true << "2026-12-17" << "适合主动开口" << "晴朗" << QStringList{"tip"}
                                     << "2026-12-17" << "适合主动开口";
        QTest::newRow("theme name") << true << "" << "" << "温柔" << QStringList{"tip"} << "今天"
                                    << "今日主题「温柔」，遇到契合的人记得回应。";
        QTest::newRow("first tip") << true << "d" << "" << "" << QStringList{"早点休息", "later"} << "d" << "早点休息";
        QTest::newRow("empty first tip, later ignored") << true << "d" << "" << "" << QStringList{"", "出门走走"} << "d"
                                                        << fallback;
        QTest::newRow("nothing at all") << true << "" << "" << "" << QStringList() << "今天" << fallback;
    }
    void todayStrip()
    {
        QFETCH(bool, present);
        QFETCH(QString, date);
        QFETCH(QString, title);
        QFETCH(QString, name);
        QFETCH(QStringList, tips);
        // Stays empty when the row has no theme, which is a different case from a theme whose
        // fields are all empty; both must end in the same texts.
        std::optional<TodayTheme> today;
        if (present) {
            today = TodayTheme();
            today->date = date;
            today->title = title;
            today->name = name;
            today->tips = tips;
        }
        QTEST(TodayStripText::dateText(today), "shownDate");
        QTEST(TodayStripText::advice(today), "advice");
        // The same from QML's side, where an absent theme is undefined.
        const QVariant v = present ? QVariant::fromValue(*today) : QVariant();
        QTEST(TodayStripText::dateText(v), "shownDate");
        QTEST(TodayStripText::advice(v), "advice");
    }

    // Whether the colour is shown depends on the name alone, and which colour on the code alone.
    // An unreadable code therefore still shows, in the fallback colour, and a good code without a
    // name is parsed but hidden.
    void luckyColour_data()
    {
        QTest::addColumn<QString>("luckyName");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QColor>("colour");
        // The fallback is taken from the parser itself, so the rows for bad codes need no colour
        // value of their own.
        const QColor brand = parseHex(QString());
        QTest::newRow("named") << "杏色" << "#E8B98A" << true << QColor(0xE8, 0xB9, 0x8A);
        QTest::newRow("without #") << "杏色" << "E8B98A" << true << QColor(0xE8, 0xB9, 0x8A);
        QTest::newRow("five digits") << "杏色" << "#12345" << true << brand;
        QTest::newRow("not hex") << "杏色" << "zzzzzz" << true << brand;
        QTest::newRow("no name hides a good code") << "" << "#E8B98A" << false << QColor(0xE8, 0xB9, 0x8A);
    }
    void luckyColour()
    {
        QFETCH(QString, luckyName);
        QFETCH(QString, hex);
        TodayTheme t;
        t.luckyName = luckyName;
        t.luckyHex = hex;
        QTEST(TodayStripText::showsLucky(t), "shown");
        QTEST(TodayStripText::luckyColor(t), "colour");
        QVERIFY(!TodayStripText::showsLucky(std::optional<TodayTheme>()));
    }

    // The strip holds at most ten cells, but the title is given the full count: 15 matches give 10
    // cells and "全部 15 人".
    void energyCells_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("cells");
        QTest::addColumn<QString>("all");
        QTest::newRow("none") << 0 << 0 << "全部 0 人";
        QTest::newRow("three") << 3 << 3 << "全部 3 人";
        QTest::newRow("ten") << 10 << 10 << "全部 10 人";
        QTest::newRow("fifteen: ten shown, all counted") << 15 << 10 << "全部 15 人";
    }
    void energyCells()
    {
        QFETCH(int, count);
        QList<MatchItem> matches;
        QVariantList forQml;
        for (int i = 0; i < count; ++i) {
            // Scores rise with the ids, so sorting by best score would put the last person first
            // and fail the id check below.
            matches.append(match(i + 1, QStringLiteral("人%1").arg(i), QString(), i));
            forQml.append(QVariant::fromValue(matches.last()));
        }
        const auto cells = EnergyStripText::cells(matches);
        QTEST(int(cells.size()), "cells");
        for (int i = 0; i < cells.size(); ++i)
            QCOMPARE(cells[i].id, i + 1);   // in list order, nothing sorted
        QTEST(EnergyStripText::allTitle(count), "all");
        // The list made for QML must stop at the same ten cells as the C++ one.
        QTEST(int(EnergyStripText::cellList(forQml).size()), "cells");
    }

    // The label replaces the score in the caption. Without a label the score is printed even when
    // it is 0, unlike on the deck's cards.
    void energyCell_data()
    {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("label");
        QTest::addColumn<qint64>("score");
        QTest::addColumn<bool>("verified");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("empty name and label") << "" << "" << qint64(87) << false << "Vorn 用户" << "契合 87";
        QTest::newRow("label wins over score") << "阿青" << "互补" << qint64(87) << true << "阿青" << "互补";
        QTest::newRow("score 0") << "b" << "" << qint64(0) << false << "b" << "契合 0";
    }
    void energyCell()
    {
        QFETCH(QString, nickname);
        QFETCH(QString, label);
        QFETCH(qint64, score);
        QFETCH(bool, verified);
        const auto cell = EnergyStripText::cellOf(match(3, nickname, label, score, verified));
        QTEST(cell.name, "name");
        QTEST(cell.caption, "caption");
        QCOMPARE(cell.ring, verified);
        // The same match goes through the QML path as a list of one, and its map must carry the
        // same name and caption as the C++ cell.
        const QVariantMap fromQml = EnergyStripText::cellList({QVariant::fromValue(match(3, nickname, label, score, verified))})
                                        .first()
                                        .toMap();
        QTEST(fromQml.value("name").toString(), "name");
        QTEST(fromQml.value("caption").toString(), "caption");
    }

    // The line only puts the given name into the sentence; "TA" is passed in already chosen, so
    // this does not test the replacement of an empty name.
    void matchDialogLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        QTest::newRow("TA for an empty name") << "TA" << "和 TA 可以开始聊天了。先聊一句，不必急着见面。";
        QTest::newRow("a name") << "阿青" << "和 阿青 可以开始聊天了。先聊一句，不必急着见面。";
    }
    void matchDialogLine()
    {
        QFETCH(QString, name);
        QTEST(MatchDialogState::line(name), "line");
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included below it,
// under a name that matches the source file.
QTEST_MAIN(TestDiscoverRules)
#include "tst_discover_rules.moc"

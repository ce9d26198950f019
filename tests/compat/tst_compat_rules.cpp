// The rules behind the compatibility pages that need no service: trait
// names, the energy table, the report answer's shapes and the minute text,
// one match card's texts, and the blur that hides a locked dimension.
#include "JsonFixture.h"

#include <BlurredText.h>
#include <CompatProfileState.h>
#include <CompatTraits.h>
#include <ReportData.h>
#include <ReportPageState.h>

#include <AppFont.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QTest>

#include <limits>

using CompatTraits::EnergyRow;

// Data columns carry their values in a QVariant, so the types used in them, also as the element of
// a QList column, must be known to the metatype system.
Q_DECLARE_METATYPE(CompatTraits::EnergyRow)
Q_DECLARE_METATYPE(ReportDim)

namespace {
// Row names in the order energyRows() returns them, which is that of the keys 木, 火, 土, 金, 水.
// Expected fractions and percentages are listed in this same order.
QStringList labels() { return {"生长", "热情", "沉稳", "果断", "灵活"}; }

// The five rows with the given fractions and percentages.
QList<EnergyRow> rows(const QList<double> &fractions, const QStringList &percents)
{
    QList<EnergyRow> out;
    // Both lists must hold at least five entries, since they are indexed without a check.
    for (int i = 0; i < 5; ++i)
        out.append({labels()[i], fractions[i], percents[i]});
    return out;
}

// Values are QJsonValue so that a case can mix numbers with text such as "2" or "nan". A key given
// twice keeps its last value.
QJsonObject energyOf(const QList<QPair<QString, QJsonValue>> &values)
{
    QJsonObject o;
    for (const auto &[k, v] : values)
        o.insert(k, v);
    return o;
}

// Highest alpha of any pixel: 0 for a null or fully clear picture, 255 for full ink. Lines are
// read as QRgb, so the picture must have a 32-bit format with alpha in the top byte.
int maxAlpha(const QImage &image)
{
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, qAlpha(line[x]));
    }
    return most;
}

// Rows of the picture with any ink in them.
int inkedRows(const QImage &image)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) > 0) {
                ++rows;
                // One inked pixel settles the row; going on would count the row once per pixel.
                break;
            }
        }
    }
    return rows;
}
} // namespace

// Qt Test runs each private slot as a test, and one with a partner named with _data once per row
// of that partner. Column names and types in QFETCH and QTEST must match those given to addColumn.
class TestCompatRules : public QObject
{
    Q_OBJECT

private slots:
    // Each known element's complement is the one before it in the order 木, 火, 土, 金, 水, wrapping
    // around: 火 gives the trait of 木, and 木 that of 水.
    void traits_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("dominant");
        QTest::addColumn<QString>("complement");
        QTest::newRow("木") << "木" << "主导特质：生长型" << "互补特质：灵活型";
        QTest::newRow("火") << "火" << "主导特质：热情型" << "互补特质：生长型";
        QTest::newRow("土") << "土" << "主导特质：沉稳型" << "互补特质：热情型";
        QTest::newRow("金") << "金" << "主导特质：果断型" << "互补特质：沉稳型";
        QTest::newRow("水") << "水" << "主导特质：灵活型" << "互补特质：果断型";
        QTest::newRow("empty") << "" << "主导特质：平衡型" << "互补特质：待生成";
        // Only an exact single element matches: a second character or a trailing blank falls back
        // to 平衡型 and leaves no complement.
        QTest::newRow("two characters") << "水火" << "主导特质：平衡型" << "互补特质：待生成";
        QTest::newRow("with a blank") << "水 " << "主导特质：平衡型" << "互补特质：待生成";
    }
    void traits()
    {
        QFETCH(QString, element);
        QFETCH(QString, dominant);
        QFETCH(QString, complement);
        QCOMPARE(QStringLiteral("主导特质：") + CompatTraits::traitOf(element), dominant);
        const auto c = CompatTraits::complementOf(element);
        // complementOf() can come back empty, so it is tested before it is dereferenced. The text
        // 待生成 is supplied here, not by CompatTraits.
        QCOMPARE(QStringLiteral("互补特质：") + (c ? CompatTraits::traitOf(*c) : QStringLiteral("待生成")), complement);
    }

    void energy_data()
    {
        QTest::addColumn<QJsonObject>("energy");
        QTest::addColumn<QList<EnergyRow>>("expected");
        // A share is the value over the sum of the known keys: 3 / (3 + 1) = 0.75 and 1 / 4 =
        // 0.25.
        QTest::newRow("three quarters and one")
            << energyOf({{"木", 3}, {"火", 1}, {"土", 0}, {"金", 0}, {"水", 0}})
            << rows({0.75, 0.25, 0, 0, 0}, {"75%", "25%", "0%", "0%", "0%"});
        // 1 / 3 is 33.3 percent and the decimals are dropped, so the shown percentages add up to
        // 99, not 100. Missing keys count as 0.
        QTest::newRow("thirds truncate") << energyOf({{"木", 1}, {"土", 1}, {"水", 1}})
                                         << rows({1 / 3.0, 0, 1 / 3.0, 0, 1 / 3.0}, {"33%", "0%", "33%", "0%", "33%"});
        // An unknown key adds nothing to the sum, and a sum of 0 is replaced by 1, so each row
        // becomes 0 / 1.
        QTest::newRow("no known key: total 1, all empty")
            << energyOf({{"wood", 5}}) << rows({0, 0, 0, 0, 0}, {"0%", "0%", "0%", "0%", "0%"});
        // Text that holds a number counts as that number: 2 / (2 + 2) = 0.5.
        QTest::newRow("numbers as text") << energyOf({{"金", "2"}, {"水", "2"}})
                                         << rows({0, 0, 0, 0.5, 0.5}, {"0%", "0%", "0%", "50%", "50%"});
        // The sum stays 1, so one share passes the total: the bar is full and
        // the percentage goes past 100; a negative share shows as it is.
        QTest::newRow("a share over the total")
            << energyOf({{"木", 3}, {"火", -2}}) << rows({1, 0, 0, 0, 0}, {"300%", "-200%", "0%", "0%", "0%"});
        // 2 + (-2) = 0, so the total becomes 1 and the shares are 2 and -2. The bar is held
        // between 0 and 1, while the percentage is not.
        QTest::newRow("sum 0 keeps values over 1")
            << energyOf({{"木", 2}, {"火", -2}}) << rows({1, 0, 0, 0, 0}, {"200%", "-200%", "0%", "0%", "0%"});
        // The sum overflows to infinity, and a finite value over infinity is 0, so both the bars
        // and the texts are empty rather than wild.
        QTest::newRow("huge values") << energyOf({{"木", 1e308}, {"火", 1e308}})
                                     << rows({0, 0, 0, 0, 0}, {"0%", "0%", "0%", "0%", "0%"});
        // The large values cancel and leave a total of 1. 1e300 fills the bar, but its percentage
        // does not fit a 64-bit integer and reads 0%, while 土 is 1 / 1 = 100%.
        QTest::newRow("a huge share of a small sum")
            << energyOf({{"木", 1e300}, {"火", -1e300}, {"土", 1}}) << rows({1, 0, 1, 0, 0}, {"0%", "0%", "100%", "0%", "0%"});
        // The text "nan" counts as 0 instead of spoiling the sum, so 火 is 1 / 1.
        QTest::newRow("not a number") << energyOf({{"木", "nan"}, {"火", 1}})
                                      << rows({0, 1, 0, 0, 0}, {"0%", "100%", "0%", "0%", "0%"});
    }
    void energy()
    {
        QFETCH(QJsonObject, energy);
        QFETCH(QList<EnergyRow>, expected);
        const QList<EnergyRow> got = CompatTraits::energyRows(energy);
        // Checked before the loop, which indexes five rows.
        QCOMPARE(got.size(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(got[i].label, expected[i].label);
            QCOMPARE(got[i].percent, expected[i].percent);
            // Thirds have no exact binary form, so fractions are compared within a tolerance; the
            // label tells which row failed.
            QVERIFY2(qAbs(got[i].fraction - expected[i].fraction) < 1e-9, qPrintable(got[i].label));
        }
    }

    // Converting a double that is not finite or does not fit the integer type is undefined in C++,
    // so percentText() has to answer "0%" for such values before converting.
    void percentNeverFails_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("text");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 1.0 << "0%";
        QTest::newRow("infinite") << inf << 1.0 << "0%";
        // 1e17 / 1 * 100 is 1e19, above the 64-bit limit of about 9.22e18. The 9e16 case gives
        // 9e18, which still fits and is written out in full.
        QTest::newRow("beyond 64 bits") << 1e17 << 1.0 << "0%";
        QTest::newRow("below 64 bits") << -1e17 << 1.0 << "0%";
        QTest::newRow("just inside") << 9e16 << 1.0 << "9000000000000000000%";
        // -0.999 / 100 is -0.999 percent; cutting the decimals leaves 0, shown without a minus
        // sign.
        QTest::newRow("negative fraction truncates toward zero") << -0.999 << 100.0 << "0%";
        QTest::newRow("99.9") << 999.0 << 1000.0 << "99%";
    }
    void percentNeverFails()
    {
        QFETCH(double, value);
        QFETCH(double, total);
        QTEST(CompatTraits::percentText(value, total), "text");
    }

    // Sixteen characters or more give the date and minute, with the T turned into a blank; fewer
    // give the first ten. A zone is cut off without shifting the time. Text without a dash in its
    // first ten characters comes back unchanged. In the wide case each digit takes two UTF-16
    // units, so the kept 16 characters span 28 units, and cutting by units would split the text
    // too early.
    void isoMinute_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("minute");
        QTest::newRow("seconds") << "2026-01-02T03:04:05" << "2026-01-02 03:04";
        QTest::newRow("zone") << "2024-05-01T08:30:00Z" << "2024-05-01 08:30";
        QTest::newRow("sixteen") << "2024-05-01T08:30" << "2024-05-01 08:30";
        QTest::newRow("hour only: the date") << "2024-05-01T08" << "2024-05-01";
        QTest::newRow("date") << "2024-05-01" << "2024-05-01";
        QTest::newRow("no dash in the first ten") << "20240501T0830" << "20240501T0830";
        QTest::newRow("short") << "昨天" << "昨天";
        QTest::newRow("empty") << "" << "";
        // Characters as a reader counts them, not UTF-16 units.
        QTest::newRow("wide digits") << QStringLiteral("𝟐𝟎𝟐𝟒-𝟎𝟓-𝟎𝟏T𝟎𝟖:𝟑𝟎:𝟎𝟎")
                                     << QStringLiteral("𝟐𝟎𝟐𝟒-𝟎𝟓-𝟎𝟏 𝟎𝟖:𝟑𝟎");
    }
    void isoMinute()
    {
        QFETCH(QString, text);
        // The leading :: is needed because this slot has the same name and would hide the free
        // function.
        QTEST(::isoMinute(text), "minute");
    }

    void report_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("isMember");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<qint64>("unlocked");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("generatedAt");

        // The defaults of an answer with no keys: locked, not a member, two dimensions unlocked of
        // six. The later rows change a few keys at a time against these.
        QTest::newRow("empty") << QJsonObject() << true << false << QStringList() << qint64(2) << qint64(6) << "";
        // Without total_count the number of listed dimensions is the total, here 2 from the
        // preview.
        QTest::newRow("locked: dims from preview")
            << obj(R"({"locked": true, "preview": {"dimensions": [{"key": "p1"}, {"key": "p2"}], "unlocked_count": 1},
                       "report": {"dimensions": [{"key": "r1"}]}})")
            << true << false << QStringList{"p1", "p2"} << qint64(1) << qint64(2) << "";
        // Unlocking moves only the list to the report. With is_member missing, an unlocked answer
        // also counts as a member's.
        QTest::newRow("unlocked: dims from report, counts still from preview")
            << obj(R"({"locked": false, "preview": {"dimensions": [{"key": "p1"}], "unlocked_count": 6, "total_count": 7},
                       "report": {"dimensions": [{"key": "r1"}, {"key": "r2"}, {"key": "r3"}]}})")
            << false << true << QStringList{"r1", "r2", "r3"} << qint64(6) << qint64(7) << "";
        QTest::newRow("only locked false") << obj(R"({"locked": false})") << false << true << QStringList() << qint64(2)
                                           << qint64(6) << "";
        // is_member does not unlock anything by itself: the list follows locked. The unlocked
        // count keeps its default of 2 although the total is 1, as it is not capped.
        QTest::newRow("locked member keeps the preview")
            << obj(R"({"locked": true, "is_member": true, "preview": {"dimensions": [{"key": "a"}]},
                       "report": {"dimensions": [{"key": "b"}]}})")
            << true << true << QStringList{"a"} << qint64(2) << qint64(1) << "";
        // Entries that are not objects are dropped before numbering. The kept ones sit at 0 to 3,
        // so a missing or empty key gives dim-0, dim-1 and dim-3, while "k" keeps its own name at
        // place 2.
        QTest::newRow("missing keys count kept objects only")
            << obj(R"({"preview": {"dimensions": [{"key": ""}, 7, "x", {"name": "n"}, null, {"key": "k"}, {}]}})")
            << true << false << QStringList{"dim-0", "dim-1", "k", "dim-3"} << qint64(2) << qint64(4) << "";
        // An explicit 0 is not the same as a missing total: it gives the larger of six and the
        // list's length, so three dimensions yield 6 and eight yield 8.
        QTest::newRow("total 0 with three: six")
            << obj(R"({"preview": {"total_count": 0, "dimensions": [{}, {}, {}]}})") << true << false
            << QStringList{"dim-0", "dim-1", "dim-2"} << qint64(2) << qint64(6) << "";
        QTest::newRow("total 0 with eight: eight")
            << obj(R"({"preview": {"total_count": 0, "dimensions": [{}, {}, {}, {}, {}, {}, {}, {}]}})") << true << false
            << QStringList{"dim-0", "dim-1", "dim-2", "dim-3", "dim-4", "dim-5", "dim-6", "dim-7"} << qint64(2)
            << qint64(8) << "";
        QTest::newRow("negative total") << obj(R"({"preview": {"total_count": -3}})") << true << false << QStringList()
                                        << qint64(2) << qint64(6) << "";
        // A positive total_count wins over the list's length, so the total can be greater than the
        // number of dimensions shown.
        QTest::newRow("total 9 whatever the list") << obj(R"({"preview": {"total_count": 9, "dimensions": [{}]}})")
                                                   << true << false << QStringList{"dim-0"} << qint64(2) << qint64(9)
                                                   << "";
        // dimension_count at the top level stands in for a missing total_count and comes before
        // the list's length: 5, not 1.
        QTest::newRow("dimension_count as fallback") << obj(R"({"dimension_count": 5, "preview": {"dimensions": [{}]}})")
                                                     << true << false << QStringList{"dim-0"} << qint64(2) << qint64(5)
                                                     << "";
        QTest::newRow("dimension_count 0 gives six") << obj(R"({"dimension_count": 0})") << true << false
                                                     << QStringList() << qint64(2) << qint64(6) << "";
        // Flags may come as text: "1" reads as true, but "yes" in the next case reads as false and
        // so unlocks the report.
        QTest::newRow("locked as text 1") << obj(R"({"locked": "1"})") << true << false << QStringList() << qint64(2)
                                          << qint64(6) << "";
        QTest::newRow("locked as text yes") << obj(R"({"locked": "yes"})") << false << true << QStringList()
                                            << qint64(2) << qint64(6) << "";
        QTest::newRow("generated_at") << obj(R"({"generated_at": "2026-01-02T03:04:05"})") << true << false
                                      << QStringList() << qint64(2) << qint64(6) << "2026-01-02 03:04";
    }
    void report()
    {
        QFETCH(QJsonObject, answer);
        const ReportData r = readReport(answer);
        QTEST(r.locked, "locked");
        QTEST(r.isMember, "isMember");
        QStringList ids;
        // Ids are collected in list order, so the comparison also covers the order of the
        // dimensions and which list they came from.
        for (const ReportDim &d : r.dims)
            ids.append(d.id);
        QTEST(ids, "ids");
        QTEST(r.unlockedCount, "unlocked");
        QTEST(r.totalCount, "total");
        QTEST(r.generatedAt, "generatedAt");
    }

    void reportTexts()
    {
        const ReportData empty = readReport(QJsonObject());
        // Ties the reader's fallbacks to the member defaults of ReportData: changing one without
        // the other fails here.
        QCOMPARE(empty, ReportData());
        QCOMPARE(empty.targetName, QString());
        QCOMPARE(empty.paywallTitle, QStringLiteral("开通会员解锁完整契合度报告"));
        QCOMPARE(empty.paywallDesc, QStringLiteral("会员可查看全部 6 维契合度分析与相处建议"));

        // The score and the lock flag are given as text on purpose of the case: "72" must become
        // the number 72 and "1" must become true.
        const ReportData r = readReport(obj(R"({"target": {"nickname": "小林"}, "paywall": {"title": "T", "desc": "D"},
            "preview": {"dimensions": [{"key": "a", "name": "性格", "score": "72", "level": "较高", "text": "文字",
                                        "locked": "1"}]}})"));
        QCOMPARE(r.targetName, QStringLiteral("小林"));
        QCOMPARE(r.paywallTitle, QStringLiteral("T"));
        QCOMPARE(r.paywallDesc, QStringLiteral("D"));
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE(r.dims, (QList<ReportDim>{ReportDim("a", "性格", 72, "较高", "文字", true)}));
    }

    // The pill stays empty for a score of 0 and for a locked dimension, even one with a score of
    // 80. A missing level also drops the separator. The locked dimension has no text and gets the
    // fixed sentence; the unlocked ones give back their own.
    void dimTexts_data()
    {
        QTest::addColumn<ReportDim>("dim");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("locked");
        QTest::newRow("score 0") << ReportDim("a", "n", 0, "高", "t", false) << "" << "t";
        QTest::newRow("locked with a score") << ReportDim("a", "n", 80, "高", "", true) << ""
                                             << "开通会员后可见完整分析内容。";
        QTest::newRow("score, no level") << ReportDim("a", "n", 80, "", "t", false) << "80" << "t";
        QTest::newRow("score and level") << ReportDim("a", "n", 80, "较高", "t", false) << "80 · 较高" << "t";
    }
    void dimTexts()
    {
        QFETCH(ReportDim, dim);
        QTEST(ReportPageState::pillOf(dim), "pill");
        QTEST(ReportPageState::lockedText(dim), "locked");
    }

    // The second argument asks for a fresh report and only adds the query; the user id sits in the
    // path either way.
    void paths()
    {
        QCOMPARE(ReportPageState::path(12, false), QStringLiteral("/api/users/12/compat-report"));
        QCOMPARE(ReportPageState::path(12, true), QStringLiteral("/api/users/12/compat-report?refresh=1"));
    }

    void matchCard_data()
    {
        QTest::addColumn<QJsonObject>("match");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("closing");
        QTest::newRow("full") << obj(R"({"age": 27, "city": "杭州", "top_wx": "火", "score": 88, "wx_good": true})")
                              << "27 岁|杭州|热情型" << "契合度 88" << "能量特质互补，相处节奏接近，兴趣重合度较高。";
        // Missing parts stay in the list as empty entries, so the city keeps its middle place.
        // Without wx_good the closing is the other sentence, and a missing score reads 0.
        QTest::newRow("age 0, no element") << obj(R"({"age": 0, "city": "杭州", "top_wx": ""})") << "|杭州|"
                                           << "契合度 0" << "节奏不同，多沟通几次会更顺。";
        // An element that is given but unknown shows 平衡型, whereas the empty one above leaves its
        // place blank, though traitOf() alone would answer 平衡型 for both.
        QTest::newRow("unknown element") << obj(R"({"top_wx": "风"})") << "||平衡型" << "契合度 0"
                                         << "节奏不同，多沟通几次会更顺。";
    }
    void matchCard()
    {
        QFETCH(QJsonObject, match);
        const QVariantMap row = CompatProfileState::matchRow(match);
        // Joining with a bar makes empty entries visible, so "||平衡型" proves there are three
        // places.
        QTEST(row.value("meta").toStringList().join(u'|'), "meta");
        QTEST(row.value("scoreText").toString(), "score");
        QTEST(row.value("closing").toString(), "closing");
    }

    // A bare avatar key and a whole address both end as a whole address.
    void matchAvatar()
    {
        const QJsonObject bare{{"avatar", "a/b.png"}};
        const QJsonObject whole{{"avatar", "https://x.example/a.png"}};
        const QString fromBare = CompatProfileState::matchRow(bare).value("avatar").toString();
        // Only the scheme and part of the key are checked, so the test does not depend on which
        // base address is put in front.
        QVERIFY(fromBare.startsWith(QStringLiteral("http")));
        QVERIFY(fromBare.contains(QStringLiteral("a/b")));
        QCOMPARE(CompatProfileState::matchRow(whole).value("avatar").toString(), whole.value("avatar").toString());
        // No avatar must stay empty; a base address with nothing after it would look like a
        // picture to load.
        QCOMPARE(CompatProfileState::matchRow(QJsonObject()).value("avatar").toString(), QString());
    }

    // The locked text is drawn out of focus: no pixel keeps the text's full
    // ink, the ink spreads past the lines' edges, and nothing is drawn for
    // an empty text.
    void blurHidesTheText()
    {
        const QFont font = AppFont::body(12.5);
        const QColor ink(0x2B, 0x26, 0x22);
        const QString text = QStringLiteral("开通会员后可见完整分析内容。");
        // A blur of 0 gives the reference picture. The last three arguments are the text width,
        // the blur and the pixel ratio.
        const QImage sharp = BlurredText::render(text, font, ink, 300, 0, 1);
        const QImage blurred = BlurredText::render(text, font, ink, 300, 4.2, 1);
        // Null pictures are ruled out first, as maxAlpha() gives 0 for them and the upper limit
        // below would pass.
        QVERIFY(!sharp.isNull() && !blurred.isNull());
        QCOMPARE(maxAlpha(sharp), 255);
        QVERIFY2(maxAlpha(blurred) < 160, qPrintable(QString::number(maxAlpha(blurred))));
        // The lower limit keeps a blank picture from passing as a blurred one.
        QVERIFY(maxAlpha(blurred) > 10);
        // Room for the spill on every side.
        QCOMPARE(blurred.width(), 300 + 2 * int(BlurredText::spill(4.2)));
        // Both pictures hold the same text at the same width, so the extra inked rows come from
        // the blur spreading up and down.
        QVERIFY(inkedRows(blurred) > inkedRows(sharp) + 10);

        // Twice the pixels on a dense screen, the same logical size.
        const QImage dense = BlurredText::render(text, font, ink, 300, 4.2, 2);
        // Compares sizes with the pixel ratio divided out, which holds only if the picture carries
        // its ratio of 2; otherwise it would be laid out twice as large.
        QCOMPARE(dense.deviceIndependentSize(), blurred.deviceIndependentSize());
        QCOMPARE(dense.width(), 2 * blurred.width());
    }

    // The size measured at width 0 serves as the height of a single line. Four copies of the
    // sentence, 72 characters, must then stay within a width of 200 and take at least three such
    // heights.
    void blurredTextWraps()
    {
        const QFont font = AppFont::body(12.5);
        const QString text = QString(QStringLiteral("遇到分歧时，先听完对方再表达会更顺。")).repeated(4);
        const QSizeF one = BlurredText::textSize(text, font, 0);
        const QSizeF wrapped = BlurredText::textSize(text, font, 200);
        QVERIFY(wrapped.width() <= 200);
        QVERIFY(wrapped.height() >= 3 * one.height());
    }
};

// Supplies main() with an application object created before the tests, which the font and picture
// cases need. The include after it is required because a class with Q_OBJECT is defined in a .cpp.
QTEST_MAIN(TestCompatRules)
#include "tst_compat_rules.moc"

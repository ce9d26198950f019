/*
 * Checks colours, fonts, skins and icons against values written out in the tests, mostly as data
 * tables. Unknown or malformed input has to end in a fixed default: the brand colour, the default
 * skin or the fallback icon. The font and icon tests also ask the font system what really gets
 * matched and drawn, so they depend on the fonts available where they run. Two helpers at the end
 * shape and paint an icon name for these tests.
 */
#include "AppFont.h"
#include "ColorHex.h"
#include "Icons.h"
#include "Palette.h"
#include "SkinTokens.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

// The class has no fields, so no test relies on what an earlier one left behind.
class TstUiTheme : public QObject
{
    Q_OBJECT
private slots:
    void parseHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("expected");
        // The result expected for all text that parseHex refuses.
        const QColor brand = Palette::brand();
        QTest::newRow("hash upper") << "#A9694A" << QColor(0xA9, 0x69, 0x4A);
        QTest::newRow("bare lower") << "a9694a" << QColor(0xA9, 0x69, 0x4A);
        // Differs from the brand colour, so this row passes only if the digits are really read;
        // A9694A is the same colour as the fallback.
        QTest::newRow("ink") << "#2b2622" << Palette::ink();
        QTest::newRow("two hashes") << "##A9694A" << brand;
        // Exactly six characters must follow at most one hash. Forms that QColor itself can read,
        // such as #FFF, eight digits or a colour name, are refused as well.
        QTest::newRow("three digits") << "#FFF" << brand;
        QTest::newRow("four digits") << "#FFFF" << brand;
        QTest::newRow("eight digits") << "#FFFFFFFF" << brand;
        QTest::newRow("empty") << "" << brand;
        QTest::newRow("hash only") << "#" << brand;
        QTest::newRow("not hex") << "#GGGGGG" << brand;
        // Blanks are not trimmed: outside they break the form, inside they take the place of a
        // digit.
        QTest::newRow("leading blank") << " #A9694A" << brand;
        QTest::newRow("blank inside six") << "#A9694 " << brand;
        QTest::newRow("colour name") << "orange" << brand;
        // The sign counts as one of the six characters and the rest is read as a number: +12345 is
        // 0x012345, so red 01, green 23, blue 45. A second plus or a minus gives the fallback.
        QTest::newRow("plus sign") << "#+12345" << QColor(0x01, 0x23, 0x45);
        QTest::newRow("two plus signs") << "#++1234" << brand;
        QTest::newRow("minus sign") << "#-12345" << brand;
        // Six letters that look like hex digits but are not ASCII.
        QTest::newRow("fullwidth digits") << QString::fromUtf8("#ＡＢＣＤＥＦ") << brand;
        // Six user-perceived characters but more code units: not six hex digits.
        QTest::newRow("combining mark") << QString::fromUtf8("#A9694A\u0301") << brand;
        QTest::newRow("black") << "000000" << QColor(0, 0, 0);
        QTest::newRow("white") << "#ffffff" << QColor(255, 255, 255);
    }
    void parseHex()
    {
        QFETCH(QString, text);
        QFETCH(QColor, expected);
        // The leading `::` is needed because this slot has the same name and would hide the free
        // function.
        const QColor got = ::parseHex(text);
        QCOMPARE(got.rgba(), expected.rgba());
        // The fallback must be opaque too, not only parsed colours.
        QCOMPARE(got.alpha(), 255);
    }

    // The top byte is dropped rather than taken as alpha: 0x12A9694A gives the opaque brand
    // colour, not a nearly transparent one.
    void colorFromHexIgnoresTopByte()
    {
        QCOMPARE(colorFromHex(0xFF2B2622).rgba(), colorFromHex(0x2B2622).rgba());
        QCOMPARE(colorFromHex(0x2B2622).rgba(), Palette::ink().rgba());
        QCOMPARE(Palette::hex(0x12A9694A).rgba(), Palette::brand().rgba());
    }

    void palette_data()
    {
        // The expected values are plain decimal numbers, so that a changed palette entry shows up
        // here. Brand, for example, is 169, 105, 74, which is A9694A in hex.
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("bg") << Palette::bg() << QColor(251, 249, 246);
        QTest::newRow("card") << Palette::card() << QColor(255, 255, 255);
        QTest::newRow("ink") << Palette::ink() << QColor(43, 38, 34);
        QTest::newRow("sub") << Palette::sub() << QColor(140, 131, 120);
        QTest::newRow("brand") << Palette::brand() << QColor(169, 105, 74);
        QTest::newRow("brandSoft") << Palette::brandSoft() << QColor(243, 234, 228);
        QTest::newRow("line") << Palette::line() << QColor(237, 230, 223);
        QTest::newRow("sidebar") << Palette::sidebar() << QColor(247, 243, 238);
    }
    void palette()
    {
        QFETCH(QColor, color);
        QFETCH(QColor, expected);
        QCOMPARE(color.rgba(), expected.rgba());
    }

    void fonts()
    {
        // At an equal size small and body are the same font; they differ in their default sizes,
        // 12 and 14, checked below.
        QCOMPARE(AppFont::small(12), AppFont::body(12));
        const QFont title = AppFont::title();
        QCOMPARE(AppFont::pixels(title), 20.0);
        QCOMPARE(title.weight(), QFont::DemiBold);
        QCOMPARE(AppFont::pixels(AppFont::medium()), 14.0);
        QCOMPARE(AppFont::medium().weight(), QFont::Medium);
        QCOMPARE(AppFont::pixels(AppFont::body()), 14.0);
        QCOMPARE(AppFont::pixels(AppFont::small()), 12.0);
        // Sizes with a half stay apart from both neighbours.
        for (const qreal half : {10.5, 11.5, 12.5, 13.5}) {
            // Rounding 12.5 would make it equal to 12 or 13; the two comparisons below catch
            // either direction.
            QCOMPARE(AppFont::pixels(AppFont::body(half)), half);
            QVERIFY(AppFont::body(half) != AppFont::body(half + 0.5));
            QVERIFY(AppFont::body(half) != AppFont::body(half - 0.5));
        }
        // The intended families are really installed and matched, not a fallback.
        QCOMPARE(QFontInfo(AppFont::body(13)).family(), QStringLiteral("Noto Sans CJK SC"));
        // QFontInfo tells which font was matched, while QFont only repeats the family that was
        // asked for.
        QCOMPARE(QFontInfo(AppFont::icon(18)).family(), QStringLiteral("Material Icons"));
        // A matching family name doesn't prove that the Chinese glyphs are there, so one character
        // is looked up in the font itself.
        QVERIFY(QRawFont::fromFont(AppFont::body(13)).supportsCharacter(QChar(0x5951))); // 契
    }

    void skinBubbles_data()
    {
        QTest::addColumn<QString>("id");
        // The column type is quint32, so the numbers in the rows need their `u` suffix: Qt Test
        // checks the type of each value at run time.
        QTest::addColumn<quint32>("ownFill");
        QTest::addColumn<quint32>("peerFill");
        QTest::addColumn<quint32>("stroke");
        QTest::newRow("soft") << "bubble_soft" << 0xD98C7Cu << 0xFFF6F3u << 0xF0C4B8u;
        QTest::newRow("star") << "bubble_star" << 0x4B4157u << 0xF4F1F8u << 0xDCD4E8u;
        QTest::newRow("default") << "bubble_default" << 0xA9694Au << 0xFFFFFFu << 0xEDE6DFu;
        // Ids match only when spelled exactly. Another case, padding, an empty or an unknown id
        // all give the colours of the default row.
        QTest::newRow("other case") << "Bubble_Soft" << 0xA9694Au << 0xFFFFFFu << 0xEDE6DFu;
        QTest::newRow("empty") << "" << 0xA9694Au << 0xFFFFFFu << 0xEDE6DFu;
        QTest::newRow("unknown") << "bubble_gold" << 0xA9694Au << 0xFFFFFFu << 0xEDE6DFu;
        QTest::newRow("padded") << " bubble_soft" << 0xA9694Au << 0xFFFFFFu << 0xEDE6DFu;
    }
    void skinBubbles()
    {
        QFETCH(QString, id);
        QFETCH(quint32, ownFill);
        QFETCH(quint32, peerFill);
        QFETCH(quint32, stroke);
        // The flag is true for the user's own bubble and false for the peer's. rgb() leaves alpha
        // out of the comparison.
        QCOMPARE(SkinTokens::bubbleFill(id, true).rgb(), colorFromHex(ownFill).rgb());
        QCOMPARE(SkinTokens::bubbleFill(id, false).rgb(), colorFromHex(peerFill).rgb());
        QCOMPARE(SkinTokens::bubbleStroke(id).rgb(), colorFromHex(stroke).rgb());
        // The text colour follows the side and not the skin: white on own bubbles, 2B2622 on the
        // peer's, in every row.
        QCOMPARE(SkinTokens::bubbleText(id, true).rgb(), QColor(Qt::white).rgb());
        QCOMPARE(SkinTokens::bubbleText(id, false).rgb(), colorFromHex(0x2B2622).rgb());
    }

    void skinBoards_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<quint32>("bg");
        QTest::addColumn<quint32>("text");
        QTest::newRow("xuan") << "board_xuan" << 0xF7EFE0u << 0x453A2Eu;
        // The one dark board here: its text has to turn light together with the background, or it
        // could not be read.
        QTest::newRow("night") << "board_night" << 0x241C17u << 0xEFE6DCu;
        QTest::newRow("default") << "board_default" << 0xFBF9F6u << 0x2B2622u;
        QTest::newRow("unknown") << "board_space" << 0xFBF9F6u << 0x2B2622u;
        QTest::newRow("empty") << "" << 0xFBF9F6u << 0x2B2622u;
    }
    void skinBoards()
    {
        QFETCH(QString, id);
        QFETCH(quint32, bg);
        QFETCH(quint32, text);
        QCOMPARE(SkinTokens::boardBg(id).rgb(), colorFromHex(bg).rgb());
        QCOMPARE(SkinTokens::boardText(id).rgb(), colorFromHex(text).rgb());
    }

    void skinIdSets()
    {
        // Lists compare element by element, so the order of the ids is fixed here as well.
        QCOMPARE(SkinTokens::bubbleIds(), QStringList({"bubble_default", "bubble_soft", "bubble_star"}));
        QCOMPARE(SkinTokens::fontIds(), QStringList({"font_default", "font_hand"}));
        QCOMPARE(SkinTokens::boardIds(), QStringList({"board_default", "board_xuan", "board_night"}));
        // The lookup by raw id reports an unknown id as empty, whereas bubbleFill() answers the
        // same id with the default colour.
        QVERIFY(!SkinTokens::bubbleFromRaw("bubble_gold").has_value());
        QCOMPARE(SkinTokens::bubbleFromRaw("bubble_star"), SkinTokens::Bubble::Star);
        QCOMPARE(SkinTokens::boardFromRaw("board_night"), SkinTokens::Board::Night);
        QVERIFY(!SkinTokens::fontKeyFromRaw("FONT_HAND").has_value());
        // Each value goes to its id and back. A value that the lookup doesn't know, or two values
        // sharing an id, would fail here.
        for (auto b : SkinTokens::allBubbles())
            QCOMPARE(SkinTokens::bubbleFromRaw(SkinTokens::raw(b)), b);
        for (auto b : SkinTokens::allBoards())
            QCOMPARE(SkinTokens::boardFromRaw(SkinTokens::raw(b)), b);
        for (auto f : SkinTokens::allFontKeys())
            QCOMPARE(SkinTokens::fontKeyFromRaw(SkinTokens::raw(f)), f);
        QCOMPARE(SkinTokens::bubbleRadius(), 11.0);
    }

    void messageFont()
    {
        // This machine has no "Songti SC": the hand font is the installed serif CJK face.
        QVERIFY(!QFontDatabase::hasFamily(QStringLiteral("Songti SC")));
        // QFontInfo below has to name the serif face, which shows that the hand font differs from
        // the body font on screen and not just in its request.
        const QFont hand = SkinTokens::messageFont(QStringLiteral("font_hand"), 13);
        QCOMPARE(AppFont::pixels(hand), 13.0);
        QCOMPARE(QFontInfo(hand).family(), QStringLiteral("Noto Serif CJK SC"));
        const QFont plain = SkinTokens::messageFont(QStringLiteral("font_default"), 13);
        QCOMPARE(plain, AppFont::body(13));
        // An unknown id gives the body font at the size asked for, just as the default id does.
        QCOMPARE(SkinTokens::messageFont(QStringLiteral("whatever"), 15), AppFont::body(15));
    }

    // Every symbol name the screens use, as they spell it.
    void iconTable_data()
    {
        QTest::addColumn<QString>("symbol");
        const char *names[] = {
            "sparkles", "bubble.left.and.bubble.right", "square.grid.2x2", "person.crop.circle",
            "photo", "leaf", "wind", "shippingbox", "paintpalette", "magnifyingglass", "trophy",
            "plus", "checkmark", "xmark", "xmark.circle.fill", "trash", "chevron.left", "chevron.right",
            "ellipsis.circle", "circle", "largecircle.fill.circle", "square", "checkmark.square.fill",
            "checkmark.seal.fill", "lock.fill", "info.circle", "star.fill", "crown.fill", "sun.max",
            "heart", "heart.fill", "heart.slash", "gift", "gift.fill", "birthday.cake", "bubble.left",
            "bubble.left.fill", "bubble.right", "exclamationmark.bubble",
            "bubble.left.and.exclamationmark.bubble.right", "megaphone.fill", "bell", "bell.fill",
            "bell.badge", "bell.slash", "hand.raised", "hand.wave", "person.2", "person.badge.plus",
            "person.crop.square", "person.text.rectangle", "person.crop.circle.badge.questionmark",
            "person.crop.circle.badge.xmark", "rectangle.portrait.and.arrow.right", "nosign",
            "gearshape", "slider.horizontal.3", "textformat", "doc.text", "doc.text.fill",
            "chart.bar.doc.horizontal", "calendar.badge.checkmark", "building.2",
        };
        // Each row is named after its symbol, so a failure tells which one is missing.
        for (const char *n : names)
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void iconTable()
    {
        QFETCH(QString, symbol);
        // Checked before drawing because glyph() answers an unknown name with the fallback, which
        // also draws as one glyph and would hide a missing entry.
        QVERIFY2(Icons::knows(symbol), qPrintable(symbol));
        QVERIFY(drawsAsOneGlyph(Icons::glyph(symbol)));
    }

    void iconFallback()
    {
        QVERIFY(!Icons::knows(QStringLiteral("no.such.symbol")));
        QCOMPARE(Icons::glyph(QStringLiteral("no.such.symbol")), Icons::fallback());
        QCOMPARE(Icons::glyph(QString()), Icons::fallback());
        QVERIFY(drawsAsOneGlyph(Icons::fallback()));
        // Tests the helper itself: if it accepted any text, the checks that rely on it would prove
        // nothing.
        QVERIFY(!drawsAsOneGlyph(QStringLiteral("not_a_ligature")));
        // Every entry of the table itself resolves, not only the names listed above.
        for (const QString &name : Icons::symbolNames())
            QVERIFY2(drawsAsOneGlyph(Icons::glyph(name)), qPrintable(name));
    }

    // A ".fill" symbol marks the chosen or open state next to its plain form,
    // so the plain one has to read clearly lighter: an outline, not a second
    // solid glyph. ("gift" has no outline form in the icon font.)
    void filledIconsAreHeavier_data()
    {
        QTest::addColumn<QString>("plain");
        for (const char *name : {"heart", "bell", "bubble.left", "doc.text"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void filledIconsAreHeavier()
    {
        QFETCH(QString, plain);
        const QString filled = plain + QStringLiteral(".fill");
        // If both names were unknown, the fallback would be measured against itself.
        QVERIFY(Icons::knows(plain) && Icons::knows(filled));
        const qint64 plainInk = inkOf(Icons::glyph(plain));
        const qint64 filledInk = inkOf(Icons::glyph(filled));
        // The plain form may have at most three quarters of the filled one's ink: with 1000 for
        // the filled glyph, 750 passes and 751 fails. Multiplying both sides keeps the comparison
        // in whole numbers.
        QVERIFY2(plainInk * 4 <= filledInk * 3,
                 qPrintable(QStringLiteral("%1: %2 vs %3").arg(plain).arg(plainInk).arg(filledInk)));
    }

private:
    // A ligature the font knows shapes into exactly one non-empty glyph; an
    // unknown one would come out as one glyph per letter.
    static bool drawsAsOneGlyph(const QString &ligature)
    {
        // Shaping happens only for laid-out lines, so a line has to be created between
        // beginLayout() and endLayout() before glyph runs can be read.
        QTextLayout layout(ligature, AppFont::icon(24));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const auto runs = layout.glyphRuns();
        // No run means that nothing was drawn; several mean that the text was split, for instance
        // between fonts.
        if (runs.size() != 1)
            return false;
        const auto ids = runs.first().glyphIndexes();
        // Glyph index 0 is the font's mark for a missing character.
        if (ids.size() != 1 || ids.first() == 0)
            return false;
        // Qt may take a glyph from another font when the wanted one lacks it, so the font that was
        // really used is checked too.
        return runs.first().rawFont().familyName() == QStringLiteral("Material Icons");
    }

    // How much of a square the glyph covers: the sum of its pixels' opacity.
    static qint64 inkOf(const QString &ligature)
    {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; clearing them makes sure that only the glyph adds
        // to the sum.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            painter.setFont(AppFont::icon(48));
            // With an opaque pen on a clear ground, a pixel's alpha is the share of it that the
            // glyph covers, so smoothed edges count in part.
            painter.setPen(Qt::black);
            painter.drawText(image.rect(), Qt::AlignCenter, ligature);
        }
        // A fully covered square would give 64 * 64 * 255 = 1044480, which leaves ample room for
        // the multiplication in filledIconsAreHeavier().
        qint64 ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                ink += qAlpha(image.pixel(x, y));
        }
        return ink;
    }
};

QTEST_MAIN(TstUiTheme)
#include "tst_ui_theme.moc"

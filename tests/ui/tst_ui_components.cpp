/*
 * Builds the kit's QML components in a real window and checks what a user or a screen reader gets
 * from them: sizes, colours, clicks, keys, focus and accessibility state. One QML engine serves
 * the whole run; a test hands a snippet of QML to show(), which replaces the window, then finds
 * parts of it by objectName through item() or, for popups and delegates, sceneItem(). Pointers
 * into a window die with the next show() and at the end of the test. Most checks run once per row
 * of a matching _data() table. A few tests call C++ helpers directly and need no window.
 */
#include "AppFont.h"
#include "ClipGuard.h"
#include "NetImage.h"
#include "Palette.h"
#include "ImageUtil.h"
#include "PickMemory.h"
#include "QtTranslations.h"

#include <QFontInfo>
#include <KitFocus.h>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QDir>
#include <QStandardPaths>
#include <QWheelEvent>
#include <QJSValue>
#include <QAccessible>
#include <QtTest>
#include <functional>
#include <Icons.h>

#include <memory>

using namespace Qt::StringLiterals;

// Every kit component, created the way the screens create them, inside a
// real offscreen window.
class TstUiComponents : public QObject
{
    Q_OBJECT
private:
    // One of each kit button kind, objectName "c", left open for more lines.
    static QList<std::pair<const char *, QByteArray>> kitKinds()
    {
        // The last brace of each snippet is missing on purpose: callers add " }" or a handler such
        // as " onClicked: presses++ }" to finish it. The order counts too, because
        // kitControlsToReaders_data() pairs these entries by position with its own list of
        // expected names. A new kind needs its name added at the same place there.
        return {
            {"KitButton", "KitButton { objectName: \"c\"; title: \"登录\";"},
            {"CapsuleButton", "CapsuleButton { objectName: \"c\"; title: \"回应\";"},
            {"LinkButton", "LinkButton { objectName: \"c\"; title: \"举报\"; glyph: \"heart\";"},
            {"RowButton", "RowButton { objectName: \"c\"; width: 280; title: \"设置\"; subtitle: \"通知与隐私\"; iconName: \"gearshape\";"},
            {"IconButton", "IconButton { objectName: \"c\"; tip: \"更多\"; glyph: \"ellipsis.circle\";"},
            {"CardButton", "CardButton { objectName: \"c\"; width: 120; height: 120; title: \"图片 1\";"},
            {"RadioChip", "RadioChip { objectName: \"c\"; title: \"推荐\";"},
        };
    }

    // Declared before m_root so that it is destroyed after it: members go in reverse order, and
    // the objects of a QML tree must not outlive their engine.
    std::unique_ptr<QQmlEngine> m_engine;
    // Owns the window of the running test and, through it, the items found in it. Null before the
    // first show(), after cleanup() and after a snippet that failed to build.
    std::unique_ptr<QObject> m_root;

    // Gives null both when nothing has been built and when the root is no window, since
    // qobject_cast passes null through.
    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_root.get()); }

    // Builds `body` inside a shown 600 × 760 window; returns the window.
    QQuickWindow *show(const QByteArray &body, const QByteArray &imports = {})
    {
        // The old window goes first, so a lookup by objectName cannot find a leftover of the
        // previous snippet, and a failed build leaves m_root null instead of a stale window.
        m_root.reset();
        // The body is pasted between the braces of the Window, so a "property int presses: 0" or a
        // "property alias sheet: sheet" at its top becomes a property of the window, which tests
        // reach with m_root->property(). Further imports need their own argument because QML
        // accepts them only before the first object.
        const QByteArray qml = "import QtQuick\nimport QtQuick.Layouts\nimport Vorn.UI\n" + imports
            + "\nWindow { width: 600; height: 760; visible: true; color: \"white\"\n" + body + "\n}\n";
        QQmlComponent component(m_engine.get());
        // Nothing is read from this URL: it names the snippet in error messages and is the base
        // for relative URLs in it.
        component.setData(qml, QUrl(QStringLiteral("qrc:/inline/Test.qml")));
        // The message says where the snippet is wrong, and the null result fails the caller's
        // QVERIFY at the line that asked for it. noquote() keeps the line breaks between several
        // errors.
        if (component.isError()) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        // The caller owns what create() returns, so the window stays alive when the component on
        // the stack goes. If creation fails the result is null, and so is the pointer returned
        // below.
        m_root.reset(component.create());
        // Clicks, key focus and grabbed pictures need a window that is exposed, so one that does
        // not get there within the wait counts as a failed build.
        auto *w = window();
        if (w && !QTest::qWaitForWindowExposed(w))
            return nullptr;
        return w;
    }

    QQuickItem *item(const char *name) const
    {
        // Follows QObject parents, popups' pages included, but not delegates made by a view. With
        // several items of one name the result depends on the tree, so use it for names that occur
        // once; sheetsStack() shows the way round for a repeated one.
        return m_root ? m_root->findChild<QQuickItem *>(QString::fromUtf8(name)) : nullptr;
    }

    // Searches the scene tree, popups included (repeated delegates have no
    // QObject parent for findChild to follow).
    static QQuickItem *inTree(QQuickItem *from, const QString &name)
    {
        // Depth first, the item itself before its children, and the first match ends the search.
        // Hidden items are found as well, so a result says that an item exists, not that it is
        // shown.
        if (!from)
            return nullptr;
        if (from->objectName() == name)
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = inTree(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem *sceneItem(const char *name) const
    {
        // Climbs from the content item to the topmost item, so whatever hangs beside or above the
        // content is searched as well. Call it only while a window from show() is up.
        QQuickItem *root = window()->contentItem();
        while (root->parentItem())
            root = root->parentItem();
        return inTree(root, QString::fromUtf8(name));
    }

    // Scene coordinates are what a mouse event on the window takes. An item of 300 × 40 at the
    // window's origin gives (150, 20).
    static QPointF centreIn(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    }

    // Sends the click to the window at the centre of the target, not to the target itself, so
    // whatever lies on top there takes it and a disabled control is tried as a user would try it.
    // The result is true in every case and says nothing about the click being taken; tests check
    // that with a spy or a property.
    static bool click(QQuickItem *target)
    {
        QTest::mouseClick(target->window(), Qt::LeftButton, {}, centreIn(target).toPoint());
        return true;
    }

private slots:
    void initTestCase()
    {
        // Made once for the class. The import path comes from a macro set by the build and lets
        // "import Vorn.UI" in the snippets find the kit's module.
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral(VORN_QML_DIR));
    }
    // No kit component may print a QML warning in any of these uses.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    // Runs after each row of a table as well, also when a failed check left the test early, so no
    // window stays open to take the focus or the clicks of the next one.
    void cleanup() { m_root.reset(); }

    // One row per use of a component, asking only that it builds, shows and stays quiet; look and
    // behaviour are left to the tests below. A component with more than one form has a row for
    // each, such as the loading button or the tall field.
    void loadsWithoutWarnings_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("CardBox") << QByteArray("CardBox { Text { text: \"x\" } }");
        QTest::newRow("BrandButton") << QByteArray("BrandButton { title: \"提交\" }");
        QTest::newRow("BrandButton loading") << QByteArray("BrandButton { title: \"提交\"; loading: true }");
        QTest::newRow("GhostButton") << QByteArray("GhostButton { title: \"更多\" }");
        QTest::newRow("Pill") << QByteArray("Pill { text: \"已认证\" }");
        QTest::newRow("MetaRow") << QByteArray("MetaRow { items: [\"26岁\", \"\", \"杭州\"] }");
        QTest::newRow("PageTitle") << QByteArray("PageTitle { title: \"遇见\"; subtitle: \"今日推荐\"; trailing: Component { Pill { text: \"3\" } } }");
        QTest::newRow("EmptyBox") << QByteArray("EmptyBox { text: \"暂无内容\" }");
        QTest::newRow("ToastView") << QByteArray("ToastView { message: \"已保存\" }");
        QTest::newRow("Avatar") << QByteArray("Avatar {}");
        // The .invalid domain is reserved and never resolves, so no picture can arrive and the row
        // shows the avatar while it has an address but no image.
        QTest::newRow("Avatar url") << QByteArray("Avatar { url: \"https://example.invalid/a.png\"; size: 64; ring: true }");
        QTest::newRow("NetImage") << QByteArray("NetImage { width: 80; height: 80 }");
        QTest::newRow("SubPage") << QByteArray("SubPage { title: \"设置\"; Text { text: \"x\" } }");
        QTest::newRow("Sheet") << QByteArray("Sheet { page: Component { SubPage { title: \"设置\" } } }");
        QTest::newRow("HintLine") << QByteArray("HintLine { text: \"提示\" }");
        QTest::newRow("LoadingHint") << QByteArray("LoadingHint {}");
        QTest::newRow("FieldLabel") << QByteArray("FieldLabel { text: \"昵称\" }");
        QTest::newRow("EditField") << QByteArray("EditField { placeholder: \"昵称\"; limit: 12 }");
        QTest::newRow("EditField tall") << QByteArray("EditField { tall: true; text: \"简介\" }");
        QTest::newRow("ChipView") << QByteArray("ChipView { text: \"都可以\"; on: true }");
        QTest::newRow("PrivacySwitch") << QByteArray("PrivacySwitch { title: \"匹配通知\"; desc: \"互相喜欢时提醒\"; on: true }");
        QTest::newRow("NotFoundView") << QByteArray("NotFoundView {}");
        QTest::newRow("KitSwitch") << QByteArray("KitSwitch { text: \"同城优先\" }");
        QTest::newRow("Stepper") << QByteArray("Stepper { text: \"最小 22\"; number: 22; from: 18; to: 99 }");
        QTest::newRow("AlertBox") << QByteArray("AlertBox { title: \"提示\"; message: \"确定？\"; buttons: [\"好\"]; defaultButton: \"好\" }");
        QTest::newRow("FocusRing") << QByteArray("Rectangle { radius: 4; FocusRing { shown: true } }");
        QTest::newRow("ImagePicker") << QByteArray("ImagePicker { limit: 9 }");
        QTest::newRow("IconGlyph") << QByteArray("IconGlyph { name: \"heart.fill\" }");
        QTest::newRow("LocalState") << QByteArray("LocalState { initial: 3 }");
        QTest::newRow("StateBox") << QByteArray("StateBox { v: \"a\" }");
        QTest::newRow("TextLimiter") << QByteArray("TextField { id: f; TextLimiter { target: f; limit: 3 } }");
    }
    void loadsWithoutWarnings()
    {
        QFETCH(QByteArray, body);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        // The Controls import is there for the plain TextField in the TextLimiter row; it is
        // passed for every row to keep one call.
        QVERIFY(show(body, "import QtQuick.Controls.Basic"));
        // One turn of the event loop, so that work queued while the component was built runs, and
        // can warn, while this row is still listening.
        QTest::qWait(0);
    }

    // All four combinations of enabled and loading. Loading alone decides the label and the
    // spinner; loading or being disabled each fade the fill to 0.45 and stop the click, so only
    // the "ready" row counts one.
    void brandButtonStates_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("spinner");
        QTest::addColumn<qreal>("fillOpacity");
        QTest::addColumn<int>("clicks");
        QTest::newRow("ready") << true << false << "提交" << false << 1.0 << 1;
        QTest::newRow("disabled") << false << false << "提交" << false << 0.45 << 0;
        QTest::newRow("loading") << true << true << "请稍候…" << true << 0.45 << 0;
        QTest::newRow("loading and disabled") << false << true << "请稍候…" << true << 0.45 << 0;
    }
    void brandButtonStates()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, loading);
        QFETCH(QString, label);
        QFETCH(bool, spinner);
        QFETCH(qreal, fillOpacity);
        QFETCH(int, clicks);
        QVERIFY(show(QStringLiteral("BrandButton { objectName: \"b\"; width: 300; title: \"提交\"; enabled: %1; loading: %2 }")
                          .arg(enabled ? "true" : "false", loading ? "true" : "false").toUtf8()));
        QQuickItem *button = item("b");
        QVERIFY(button);
        QCOMPARE(item("brandButtonLabel")->property("text").toString(), label);
        QCOMPARE(item("brandButtonSpinner")->isVisible(), spinner);
        // The opacity sits in the alpha of the colour. rgb() leaves alpha out, so the hue is
        // compared exactly, and the alpha separately with a tolerance because it comes back
        // rounded.
        const QColor fill = item("brandButtonBackground")->property("color").value<QColor>();
        QCOMPARE(fill.rgb(), Palette::brand().rgb());
        QVERIFY(qAbs(fill.alphaF() - fillOpacity) < 0.01);
        // The height follows the label, with 20 added in all, so it is compared with the label's
        // real height and not with a fixed number that would change with the font.
        QCOMPARE(button->height(), item("brandButtonLabel")->height() + 20);
        // The string form of the signal is needed because a signal of a QML type has no C++ member
        // to point to. The spy has to exist before the click, or the signal is missed.
        QSignalSpy spy(button, SIGNAL(clicked()));
        click(button);
        QCOMPARE(spy.count(), clicks);
    }

    // Text in a tinted capsule: Pill, GhostButton and ToastView.
    void capsules_data()
    {
        // "padding" is the room on one side: 8 × 3 for a Pill means a capsule 16 wider and 6
        // taller than its label.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QColor>("textColor");
        QTest::addColumn<qreal>("pixelSize");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QSizeF>("padding");
        // Takes the colour by value, so setting the alpha changes a copy and leaves the palette's
        // own colour alone.
        const auto tinted = [](QColor c, qreal a) { c.setAlphaF(float(a)); return c; };
        QTest::newRow("Pill") << QByteArray("Pill { objectName: \"c\"; text: \"已认证\" }")
                              << Palette::brand() << 11.0 << int(QFont::Normal) << tinted(Palette::brand(), 0.12) << QSizeF(8, 3);
        QTest::newRow("Pill coloured") << QByteArray("Pill { objectName: \"c\"; text: \"会员\"; color: \"#336699\" }")
                                       << QColor(0x33, 0x66, 0x99) << 11.0 << int(QFont::Normal) << tinted(QColor(0x33, 0x66, 0x99), 0.12) << QSizeF(8, 3);
        QTest::newRow("GhostButton") << QByteArray("GhostButton { objectName: \"c\"; title: \"更多\" }")
                                     << Palette::brand() << 12.5 << int(QFont::Medium) << tinted(Palette::brand(), 0.1) << QSizeF(12, 6);
        QTest::newRow("ToastView") << QByteArray("ToastView { objectName: \"c\"; message: \"已保存\" }")
                                   << QColor(Qt::white) << 13.0 << int(QFont::Normal) << tinted(QColor(0x2B, 0x26, 0x22), 0.92) << QSizeF(16, 10);
    }
    void capsules()
    {
        QFETCH(QByteArray, body);
        QFETCH(QColor, textColor);
        QFETCH(qreal, pixelSize);
        QFETCH(int, weight);
        QFETCH(QColor, fill);
        QFETCH(QSizeF, padding);
        QVERIFY(show(body));
        QQuickItem *capsule = item("c");
        QQuickItem *label = item("capsuleLabel");
        QQuickItem *bg = item("capsuleFill");
        QVERIFY(capsule && label && bg);
        QCOMPARE(label->property("color").value<QColor>().rgba(), textColor.rgba());
        const QFont font = label->property("font").value<QFont>();
        QCOMPARE(AppFont::pixels(font), pixelSize);
        QCOMPARE(int(font.weight()), weight);
        const QColor got = bg->property("color").value<QColor>();
        QCOMPARE(got.rgb(), fill.rgb());
        QVERIFY(qAbs(got.alphaF() - fill.alphaF()) < 0.01);
        // A radius of half the height makes both ends full half circles, whatever height the font
        // gives.
        QCOMPARE(bg->property("radius").toReal(), bg->height() / 2);
        // Measured against the label's implicit size, the size its text asks for, so a capsule
        // that squeezes or stretches its label fails here.
        QCOMPARE(capsule->width(), label->implicitWidth() + 2 * padding.width());
        QCOMPARE(capsule->height(), label->implicitHeight() + 2 * padding.height());
        QVERIFY(capsule->isEnabled());
    }

    // Empty entries must vanish together with their separator: three items with an empty middle
    // one give a single " · ", and a list of only empty ones gives an empty text rather than a row
    // of dots.
    void metaRow_data()
    {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<QString>("text");
        QTest::newRow("skips empty") << QByteArray("[\"26岁\", \"\", \"杭州\"]") << QStringLiteral("26岁 · 杭州");
        QTest::newRow("all empty") << QByteArray("[\"\", \"\"]") << QString();
        QTest::newRow("none") << QByteArray("[]") << QString();
        QTest::newRow("one") << QByteArray("[\"刚刚活跃\"]") << QStringLiteral("刚刚活跃");
    }
    void metaRow()
    {
        QFETCH(QByteArray, items);
        QFETCH(QString, text);
        QVERIFY(show("MetaRow { objectName: \"m\"; items: " + items + " }"));
        QCOMPARE(item("m")->property("text").toString(), text);
        QCOMPARE(AppFont::pixels(item("m")->property("font").value<QFont>()), 11.5);
        QCOMPARE(item("m")->property("maximumLineCount").toInt(), 1);
    }

    // Shown twice: first with the title alone, where the places of the subtitle and the trailing
    // view must be hidden, then with both filled. The second show() replaces the window, so the
    // items are looked up again.
    void pageTitle()
    {
        QVERIFY(show("PageTitle { width: 500; title: \"消息\" }"));
        QVERIFY(item("pageTitleTitle")->isVisible());
        QVERIFY(!item("pageTitleSubtitle")->isVisible());
        QVERIFY(!item("pageTitleTrailing")->isVisible());
        QVERIFY(show("PageTitle { width: 500; title: \"消息\"; subtitle: \"3 条未读\"; "
                     "trailing: Component { Pill { objectName: \"t\"; text: \"新\" } } }"));
        QVERIFY(item("pageTitleSubtitle")->isVisible());
        QQuickItem *trailing = item("t");
        QVERIFY(trailing);
        // The trailing view sits at the right edge, after the spacer, on the title's baseline.
        QVERIFY(qAbs(trailing->mapToScene(QPointF(trailing->width(), 0)).x() - 500) < 1);
        // A baseline offset counts from the top of its own item. The title and the pill differ in
        // font and height, so both baselines are turned into scene coordinates before they are
        // compared, with less than one pixel allowed between them.
        QQuickItem *title = item("pageTitleTitle");
        const qreal titleBaseline = title->mapToScene(QPointF(0, title->baselineOffset())).y();
        const qreal pillBaseline = trailing->mapToScene(QPointF(0, trailing->baselineOffset())).y();
        QVERIFY2(qAbs(titleBaseline - pillBaseline) < 1, qPrintable(QStringLiteral("%1 vs %2").arg(titleBaseline).arg(pillBaseline)));
    }

    void avatar()
    {
        QVERIFY(show("Avatar { objectName: \"a\"; size: 50 }"));
        QVERIFY(item("avatarPlaceholder")->isVisible());
        QVERIFY(!item("avatarImage")->isVisible());
        const QFont glyph = item("avatarGlyph")->property("font").value<QFont>();
        QCOMPARE(AppFont::pixels(glyph), 21.0); // 42 % of 50
        QCOMPARE(item("avatarGlyph")->property("text").toString(), QStringLiteral("契"));
        // Without the ring nothing is drawn around the circle.
        QObject *noRing = qvariant_cast<QObject *>(item("avatarRing")->property("border"));
        // The border of a rectangle is an object of its own, so its width and colour are read
        // through that object and not from the item.
        QVERIFY(noRing);
        QCOMPARE(noRing->property("width").toReal(), 0.0);
        QCOMPARE(noRing->property("color").value<QColor>().alpha(), 0);
        QCOMPARE(item("a")->width(), 50.0);
        QCOMPARE(item("avatarPlaceholder")->property("radius").toReal(), 25.0);
        QCOMPARE(item("avatarPlaceholder")->property("color").value<QColor>().rgb(), Palette::brandSoft().rgb());

        // With an address the image item is shown in place of the placeholder, although nothing
        // can load from this one. Its corner of 32 is half of 64, which makes the picture a
        // circle.
        QVERIFY(show("Avatar { objectName: \"a\"; url: \"https://example.invalid/p.png\"; size: 64; ring: true }"));
        QQuickItem *image = item("avatarImage");
        QVERIFY(image->isVisible());
        QCOMPARE(image->width(), 64.0);
        QCOMPARE(image->height(), 64.0);
        QCOMPARE(image->property("corner").toReal(), 32.0);
        QCOMPARE(image->property("contentMode").toInt(), 0); // fill
        QCOMPARE(item("a")->width(), 64.0);
        QObject *border = qvariant_cast<QObject *>(item("avatarRing")->property("border"));
        QVERIFY(border);
        QCOMPARE(border->property("width").toReal(), 1.5);
        QCOMPARE(border->property("color").value<QColor>().rgb(), Palette::brand().rgb());
    }

    void cardBoxFrame()
    {
        QVERIFY(show("ColumnLayout { width: 400\n"
                     "  CardBox { objectName: \"card\"; padding: 12\n"
                     "    Rectangle { objectName: \"a\"; width: 50; height: 20 }\n"
                     "    Rectangle { objectName: \"b\"; width: 50; height: 30 } } }"));
        QQuickItem *card = item("card");
        QCOMPARE(card->width(), 400.0);                 // stretched to the width it is offered
        QCOMPARE(card->height(), 20.0 + 30.0 + 2 * 12); // children touch: spacing 0
        QCOMPARE(card->property("radius").toReal(), 14.0);
        QCOMPARE(card->property("color").value<QColor>().rgb(), Palette::card().rgb());
        QObject *border = qvariant_cast<QObject *>(card->property("border"));
        QCOMPARE(border->property("width").toReal(), 0.8);
        QCOMPARE(border->property("color").value<QColor>().rgb(), Palette::line().rgb());
        // Mapped into the card, so the numbers are distances from the card's own corner and do not
        // depend on where the layout puts the card.
        const QPointF a = item("a")->mapToItem(card, QPointF(0, 0));
        const QPointF b = item("b")->mapToItem(card, QPointF(0, 0));
        QCOMPARE(a, QPointF(12, 12));                   // leading edge, inside the padding
        // 12 of padding plus the 20 of the first rectangle: with no spacing the second one starts
        // at 32.
        QCOMPARE(b, QPointF(12, 32));
    }

    // The layout has no spacing, so the two heights must add up to exactly 600 and the hint's
    // height can be worked out from the box's.
    void emptyBoxAndLoadingHintFrames()
    {
        QVERIFY(show("ColumnLayout { width: 400; height: 600; spacing: 0\n"
                     "  EmptyBox { objectName: \"e\"; text: \"还没有动态\" }\n"
                     "  LoadingHint { objectName: \"l\" } }"));
        QQuickItem *empty = item("e");
        QCOMPARE(empty->width(), 400.0);
        QQuickItem *icon = item("emptyBoxIcon");
        QCOMPARE(icon->mapToItem(empty, QPointF(0, 0)).y(), 46.0); // 46 above
        QCOMPARE(AppFont::pixels(icon->property("font").value<QFont>()), 26.0);
        // The middle of the icon must lie at 200, half the width of 400, so the check holds for an
        // icon of any width.
        QVERIFY(qAbs(icon->mapToItem(empty, QPointF(icon->width() / 2, 0)).x() - 200) < 1);
        QQuickItem *loading = item("l");
        QCOMPARE(loading->width(), 400.0);
        QCOMPARE(loading->height(), 600.0 - empty->height()); // takes all the room left
    }

    // The two properties differ: "name" holds the app's name for the symbol, while "text" holds
    // the ligature that the icon font turns into the picture. Both are checked, so a change in the
    // mapping between them shows up here.
    void emptyBoxDefaultIcon()
    {
        QVERIFY(show("EmptyBox { text: \"还没有动态\" }"));
        QCOMPARE(item("emptyBoxIcon")->property("name").toString(), QStringLiteral("leaf"));
        QCOMPARE(item("emptyBoxIcon")->property("text").toString(), QStringLiteral("eco"));
    }

    // The child is 2000 tall, yet the page must stay at 640: its content scrolls and does not
    // stretch it. An explicit height, as in the second half, takes the place of the default.
    void subPageFrame()
    {
        QVERIFY(show("SubPage { objectName: \"p\"; title: \"设置\"; Rectangle { objectName: \"tall\"; width: 100; height: 2000 } }"));
        QQuickItem *page = item("p");
        QCOMPARE(page->width(), 520.0);
        QCOMPARE(page->height(), 640.0);
        QQuickItem *close = item("subPageClose");
        const QRectF closeRect = close->mapRectToItem(page, QRectF(0, 0, close->width(), close->height()));
        // The right edge of the button must lie 18 inside the page, at 502. The whole rectangle is
        // mapped because the button's width is not known here.
        QVERIFY(qAbs(closeRect.right() - (520 - 18)) < 1);
        QVERIFY(closeRect.top() >= 18 - 1 && closeRect.top() < 40);
        QQuickItem *title = item("subPageTitle");
        QCOMPARE(title->mapToItem(page, QPointF(0, 0)).x(), 18.0);
        QSignalSpy dismiss(page, SIGNAL(dismissRequested()));
        click(close);
        QCOMPARE(dismiss.count(), 1);

        QVERIFY(show("SubPage { objectName: \"p\"; title: \"设置\"; height: 700 }"));
        QCOMPARE(item("p")->height(), 700.0);
    }

    void sheetClosesAndDropsPageState()
    {
        QVERIFY(show("property alias sheet: sheet\n"
                     "Sheet { id: sheet; objectName: \"sheet\"; page: Component { SubPage { objectName: \"p\"; title: \"设置\"\n"
                     "    property alias seg: seg\n"
                     "    LocalState { id: seg; initial: 0 } } } }",
                     "import QtQuick.Controls.Basic"));
        // The alias on the window hands over the sheet, which is then driven as a plain QObject
        // through its properties and methods. invokeMethod() is used because open() is reached by
        // name, with no C++ type to call it on.
        QObject *sheet = m_root->property("sheet").value<QObject *>();
        QVERIFY(sheet);
        QSignalSpy dismissed(sheet, SIGNAL(dismissed()));
        QMetaObject::invokeMethod(sheet, "open");
        // The page is a Component, built when the sheet opens, so the test waits for it to appear.
        QTRY_VERIFY(item("p"));
        QQuickItem *page = item("p");
        QCOMPARE(sheet->property("width").toReal(), 520.0);
        QCOMPARE(sheet->property("height").toReal(), 640.0);
        // Centred in the window.
        const QPointF topLeft = page->mapToScene(QPointF(0, 0));
        // The page is centred in a window of 600 × 760: (600 - 520) / 2 = 40 from the left and
        // (760 - 640) / 2 = 60 from the top.
        QVERIFY(qAbs(topLeft.x() - (600 - 520) / 2.0) < 1);
        QVERIFY(qAbs(topLeft.y() - (760 - 640) / 2.0) < 1);
        // Changes the page's state from its initial 0, so that the value read after reopening
        // tells a new page from the old one.
        page->property("seg").value<QObject *>()->setProperty("value", 2);

        click(item("subPageClose"));
        QTRY_COMPARE(dismissed.count(), 1);
        // The old page must really be gone before the sheet opens again, or the lookup below could
        // find it and read the 2 it still holds.
        QTRY_VERIFY(!item("p"));

        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(item("p"));
        // 0 again and not 2: what the page keeps in a LocalState lives as long as the page, and a
        // reopened sheet starts afresh.
        QCOMPARE(item("p")->property("seg").value<QObject *>()->property("value").toInt(), 0);
    }

    void sheetsStack()
    {
        QVERIFY(show("property alias outer: outer\n"
                     "Sheet { id: outer; page: Component { SubPage { objectName: \"outerPage\"; title: \"设置\"\n"
                     "    property alias inner: inner\n"
                     "    Sheet { id: inner; page: Component { SubPage { objectName: \"innerPage\"; title: \"黑名单\"; width: 300; height: 300 } } } } } }",
                     "import QtQuick.Controls.Basic"));
        QObject *outer = m_root->property("outer").value<QObject *>();
        QMetaObject::invokeMethod(outer, "open");
        QTRY_VERIFY(item("outerPage"));
        QObject *inner = item("outerPage")->property("inner").value<QObject *>();
        QMetaObject::invokeMethod(inner, "open");
        QTRY_VERIFY(item("innerPage"));
        // The inner page lies over the outer one: its "关闭" takes the click.
        QQuickItem *innerClose = nullptr;
        // Both pages have a close button of this name, so the search starts from the inner page
        // instead of the window. Otherwise it might give the outer one's button.
        for (QQuickItem *c : item("innerPage")->findChildren<QQuickItem *>(QStringLiteral("subPageClose")))
            innerClose = c;
        QVERIFY(innerClose);
        click(innerClose);
        // The click must close the inner sheet alone: the outer page still exists and the outer
        // sheet is still visible.
        QTRY_VERIFY(!item("innerPage"));
        QVERIFY(item("outerPage"));
        QVERIFY(outer->property("visible").toBool());
        // Escape closes the top sheet only.
        QTest::keyClick(window(), Qt::Key_Escape);
        // The inner sheet is already closed, so the outer one is the top sheet now and the key
        // must reach it.
        QTRY_VERIFY(!outer->property("visible").toBool());
    }

    // A page taller than the window: the sheet keeps 12 clear of the window's
    // edges and the page scrolls inside it, its scroll bar shown only then.
    void sheetCappedToWindow_data()
    {
        // The window is 760 high, so a page of 900 is cut to 760 - 2 × 12 = 736, while one of 640
        // keeps its height.
        QTest::addColumn<int>("pageHeight");
        QTest::addColumn<qreal>("sheetHeight");
        QTest::newRow("fits") << 640 << 640.0;
        QTest::newRow("taller than the window") << 900 << 760.0 - 24;
    }
    void sheetCappedToWindow()
    {
        QFETCH(int, pageHeight);
        QFETCH(qreal, sheetHeight);
        // The filling Item pushes the text field to the bottom of the page. In the tall row the
        // field therefore starts below the visible part, and only scrolling can bring it into
        // view.
        QVERIFY(show(QStringLiteral("property alias sheet: sheet\n"
                                    "Sheet { id: sheet; page: Component { SubPage { objectName: \"p\"; title: \"编辑资料\"; height: %1\n"
                                    "    Item { Layout.fillHeight: true }\n"
                                    "    TextField { objectName: \"last\"; Layout.fillWidth: true } } } }").arg(pageHeight).toUtf8(),
                     "import QtQuick.Controls.Basic"));
        QObject *sheet = m_root->property("sheet").value<QObject *>();
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(item("p"));
        // Sizes and positions are read only once the sheet reports itself open, so none is taken
        // while it is still opening.
        QTRY_COMPARE(sheet->property("opened").toBool(), true);
        QCOMPARE(sheet->property("height").toReal(), sheetHeight);
        // A sheet page scrolls itself: it gets the room there is, and the
        // sheet shows no second bar beside the page's own.
        QCOMPARE(item("p")->height(), sheetHeight);
        QQuickItem *frame = item("sheetFrame");
        QQuickItem *bar = item("sheetScrollBar");
        QVERIFY(frame && bar);
        QVERIFY(!bar->isVisible());
        // The content is no taller than the frame, so the sheet itself has nothing to scroll.
        QVERIFY(frame->property("contentHeight").toReal() <= frame->height());
        // The first field takes the focus on open and is brought into view.
        QQuickItem *last = item("last");
        // The sheet is centred, so its lower edge lies at (760 + height) / 2: 748 for the cut
        // sheet and 700 for the one that fits. The field must end above that edge, with half a
        // pixel allowed for rounding.
        QTRY_VERIFY(last->hasActiveFocus());
        const QPointF bottom = last->mapToScene(QPointF(0, last->height()));
        QVERIFY2(bottom.y() <= (760 + sheetHeight) / 2 + 0.5, qPrintable(QString::number(bottom.y())));
        // The window grows: the whole page fits again.
        window()->resize(600, 1000);
        // A window of 1000 leaves 976 for the sheet, enough for either row, so the full page
        // height must come back without reopening.
        QTRY_COMPARE(sheet->property("height").toReal(), qreal(pageHeight));
        QCOMPARE(item("p")->height(), qreal(pageHeight));
        QVERIFY(!bar->isVisible());
    }

    // Closing a sheet gives the focus back to the control that had it.
    void sheetReturnsFocus()
    {
        QVERIFY(show("property alias sheet: sheet\n"
                     "GhostButton { objectName: \"opener\"; title: \"打开\" }\n"
                     "Sheet { id: sheet; page: Component { SubPage { title: \"设置\"; EditField { objectName: \"f\" } } } }",
                     "import QtQuick.Controls.Basic"));
        QObject *sheet = m_root->property("sheet").value<QObject *>();
        // The opener has to hold the focus before the sheet opens, since that is the control the
        // focus must return to.
        item("opener")->forceActiveFocus(Qt::TabFocusReason);
        QMetaObject::invokeMethod(sheet, "open");
        // Waits until the field in the sheet has the focus. Without this step the last check would
        // also pass if the focus had never left the opener.
        QTRY_VERIFY(item("editFieldSingle") && item("editFieldSingle")->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet->property("visible").toBool());
        // Waited for separately, because the sheet turning invisible and the focus coming back
        // need not happen in the same step.
        QTRY_VERIFY(item("opener")->hasActiveFocus());
    }

    // A list whose header lies above its first row starts at a negative
    // contentY: revealing a row already in view leaves the header shown, and
    // a row below the fold scrolls just into view.
    void revealInListWithHeader()
    {
        QVERIFY(show("ListView { objectName: \"list\"; width: 400; height: 500; model: 10\n"
                     "  header: Rectangle { width: 400; height: 200 }\n"
                     "  delegate: Rectangle { objectName: \"row\" + index; required property int index; width: 400; height: 100 } }"));
        QQuickItem *list = item("list");
        // Delegates are made by the view and have no QObject parent to follow, so rows are looked
        // up through the scene, and with a wait because the view builds them when it lays itself
        // out.
        QTRY_VERIFY(sceneItem("row0"));
        // Row 0 lies at content position 0 and the header of 200 above it, so the list rests at
        // -200. Treating 0 as the top would scroll the header away.
        QCOMPARE(list->property("contentY").toReal(), -200.0);
        KitFocus::reveal(sceneItem("row0"));
        QCOMPARE(list->property("contentY").toReal(), -200.0);
        // The view first covers -200 to 300, so row 4, at 400 to 500, is out of sight. It exists
        // all the same, because a list builds some rows ahead of its visible part.
        QTRY_VERIFY(sceneItem("row4"));
        KitFocus::reveal(sceneItem("row4"));
        const qreal y = list->property("contentY").toReal();
        // Row 4 ends at 500 and the view is 500 high, so 0 is the smallest contentY that shows it
        // whole. The upper limit of 100 leaves room for a margin but fails a jump much further
        // than needed.
        QVERIFY2(y > -200 && y <= 100, qPrintable(QString::number(y)));
        QVERIFY(sceneItem("row4")->mapToItem(list, QPointF(0, 100)).y() <= 500);
    }

    // A page with a list whose head is a part goes quietly: while it is torn
    // down the list lays out nothing again, so its scroll bar starts no fade
    // in a view that is going (Qt 6.4 then warns from its animation timer).
    void headedListGoesWithoutLayingOut()
    {
        // The Loader lets the test destroy the list while the window lives on, as when a page is
        // left. The head of 900 in a view of 300 makes the list scroll, so the bar is on before
        // the list goes.
        QVERIFY(show("Loader { id: loader; objectName: \"loader\"; width: 400; height: 300\n"
                     "  sourceComponent: Component { HeadedList { objectName: \"list\"; model: 3\n"
                     "    ScrollBar.vertical: KitScrollBar { objectName: \"bar\" }\n"
                     "    headerPart: Component { Rectangle { objectName: \"head\"; width: 400; height: 900 } }\n"
                     "    delegate: Rectangle { width: 400; height: 50 } } } }",
                     "import QtQuick.Controls.Basic"));
        QTRY_VERIFY(sceneItem("head"));
        QQuickItem *list = sceneItem("list");
        QQuickItem *bar = sceneItem("bar");
        QVERIFY(list && bar);
        // The list must have settled with its bar on before the spies are set. Otherwise they
        // would count the changes of the first layout along with those of the teardown.
        QTRY_COMPARE(bar->property("policy").toInt(), 2);   // ScrollBar.AlwaysOn
        // Both spies outlive the list. A spy keeps its count after its sender is destroyed, so the
        // counts can be read once the list is gone.
        QSignalSpy laidOut(list, SIGNAL(contentHeightChanged()));
        QSignalSpy barFlipped(bar, SIGNAL(policyChanged()));
        item("loader")->setProperty("active", false);
        QTRY_VERIFY(!sceneItem("list"));
        QCOMPARE(laidOut.count(), 0);
        QCOMPARE(barFlipped.count(), 0);
    }

    // A long toast wraps inside its width and keeps every character.
    void toastWraps()
    {
        // Five characters repeated 20 times make 100 without a space, far too long for one line of
        // 300, so the label can only fit by breaking between characters.
        const QString text = QStringLiteral("保存失败：").repeated(20);
        QVERIFY(show(QStringLiteral("ToastView { objectName: \"t\"; maxWidth: 300; message: \"%1\" }").arg(text).toUtf8()));
        QQuickItem *toast = item("t");
        QQuickItem *label = item("capsuleLabel");
        QVERIFY(toast->width() <= 300);
        QVERIFY(label->property("lineCount").toInt() > 1);
        // The text property holds the whole message even when the label shows it cut short, so
        // "truncated" is checked too: it tells that no part was elided.
        QCOMPARE(label->property("text").toString(), text);
        QCOMPARE(label->property("truncated").toBool(), false);
        QCOMPARE(toast->height(), label->height() + 20);
    }

    // Tab reaches each kit control, which then shows the brand ring; a click
    // shows none.
    void focusRing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("BrandButton") << QByteArray("BrandButton { objectName: \"c\"; title: \"登录\" }");
        QTest::newRow("GhostButton") << QByteArray("GhostButton { objectName: \"c\"; title: \"上一步\" }");
        QTest::newRow("ChipView") << QByteArray("ChipView { objectName: \"c\"; text: \"女\" }");
        QTest::newRow("KitSwitch") << QByteArray("KitSwitch { objectName: \"c\"; text: \"同城优先\" }");
        QTest::newRow("Stepper") << QByteArray("Stepper { objectName: \"c\"; text: \"最小 22\"; number: 22 }");
        for (const auto &[kind, body] : kitKinds())
            QTest::newRow(kind) << (body + " }");
    }
    void focusRing()
    {
        QFETCH(QByteArray, body);
        // The text field before the control is the starting point for Tab, so one key press moves
        // to the control by the real focus chain.
        QVERIFY(show("Column { TextField { objectName: \"before\"; focus: true }\n" + body + " }",
                     "import QtQuick.Controls.Basic"));
        QQuickItem *control = item("c");
        QQuickItem *ring = item("focusRing");
        QVERIFY(control && ring);
        QVERIFY(!ring->isVisible());
        // The field must own the focus before Tab is sent, or the key would start from some other
        // place and might not land on the control.
        QTRY_VERIFY(item("before")->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key_Tab);
        QTRY_VERIFY(ring->isVisible());
        QVERIFY(control->hasActiveFocus());
        QCOMPARE(ring->property("border").value<QObject *>()->property("color").value<QColor>().rgb(), Palette::brand().rgb());
    }

    // Space and Return press the focused kit buttons and chips.
    void keysPress_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("key");
        // Each control gets one row per key, named like "ChipView Space", so a failure names both.
        // The switch reports through onToggled, the others through onClicked.
        for (const auto &[name, key] : {std::pair{"Space", int(Qt::Key_Space)}, std::pair{"Return", int(Qt::Key_Return)}}) {
            QTest::addRow("BrandButton %s", name) << QByteArray("BrandButton { objectName: \"c\"; title: \"登录\"; onClicked: presses++ }") << key;
            QTest::addRow("GhostButton %s", name) << QByteArray("GhostButton { objectName: \"c\"; title: \"跳过\"; onClicked: presses++ }") << key;
            QTest::addRow("ChipView %s", name) << QByteArray("ChipView { objectName: \"c\"; text: \"女\"; onClicked: presses++ }") << key;
            QTest::addRow("KitSwitch %s", name) << QByteArray("KitSwitch { objectName: \"c\"; text: \"同城\"; onToggled: presses++ }") << key;
            for (const auto &[kind, body] : kitKinds())
                QTest::addRow("%s %s", kind, name) << (body + " onClicked: presses++ }") << key;
        }
    }
    void keysPress()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, key);
        // The counter is a property of the window, in scope for the handlers in the body and
        // readable from here.
        QVERIFY(show("property int presses: 0\n" + body, "import QtQuick.Controls.Basic"));
        item("c")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window(), Qt::Key(key));
        // Exactly one: a control that reacts to both the press and the release of the key would
        // count two.
        QTRY_COMPARE(m_root->property("presses").toInt(), 1);
    }

    // A screen reader's press (the accessibility action, as AT-SPI sends it)
    // presses the kit's buttons and chips, enabled ones only.
    void screenReaderPress_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("presses");
        QTest::newRow("BrandButton") << QByteArray("BrandButton { objectName: \"c\"; title: \"登录\"; onClicked: presses++ }") << 1;
        QTest::newRow("BrandButton disabled") << QByteArray("BrandButton { objectName: \"c\"; title: \"登录\"; enabled: false; onClicked: presses++ }") << 0;
        QTest::newRow("GhostButton") << QByteArray("GhostButton { objectName: \"c\"; title: \"跳过\"; onClicked: presses++ }") << 1;
        QTest::newRow("ChipView") << QByteArray("ChipView { objectName: \"c\"; text: \"女\"; onClicked: presses++ }") << 1;
        // This body names no item "c", so the test falls back to the page's close button and
        // counts its dismissRequested instead of a click.
        QTest::newRow("SubPage close") << QByteArray("SubPage { title: \"设置\"; width: 300; height: 200; onDismissRequested: presses++ }") << 1;
        QTest::newRow("KitSwitch") << QByteArray("KitSwitch { objectName: \"c\"; text: \"同城\"; onToggled: presses++ }") << 1;
        for (const auto &[kind, body] : kitKinds()) {
            QTest::newRow(kind) << (body + " onClicked: presses++ }") << 1;
            QTest::addRow("%s disabled", kind) << (body + " enabled: false; onClicked: presses++ }") << 0;
        }
    }
    void screenReaderPress()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, presses);
        QVERIFY(show("property int presses: 0\n" + body, "import QtQuick.Controls.Basic"));
        QQuickItem *target = item("c") ? item("c") : item("subPageClose");
        QVERIFY(target);
        // The item named "c" of a BrandButton wraps the real control, and the press action is
        // looked for on that inner one. The other kinds have no such child and stay as they are.
        if (auto *inner = target->findChild<QQuickItem *>(QStringLiteral("brandButtonControl")))
            target = inner;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(target);
        QVERIFY(face && face->actionInterface());
        // A greyed-out control offers nothing to press; pressing anyway does nothing.
        QCOMPARE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()), presses > 0);
        // Called also when no press is offered, since a reader may still try it. The disabled rows
        // must then end with a count of 0.
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // A press that is delivered late must arrive before the count is read. Waiting for the
        // value would not do, because in the disabled rows 0 is already there at the start.
        QCoreApplication::processEvents();
        QCOMPARE(m_root->property("presses").toInt(), presses);
    }

    // Every kit control is named by its visible title (an icon-only one by its
    // tooltip), has its role, offers its press (a chip or choice its toggle
    // first), and reads as disabled, with nothing to press, while greyed out.
    // Qt Quick 6.4 reports no item as disabled on its own.
    void kitControlsToReaders_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("firstAction");
        const QString press = QAccessibleActionInterface::pressAction();
        const QString toggle = QAccessibleActionInterface::toggleAction();
        // In the order of kitKinds(): names.at(i++) takes the next one for each kind, so the two
        // lists must grow and be sorted together.
        const QStringList names = {u"登录"_s, u"回应"_s, u"举报"_s, u"设置"_s, u"更多"_s, u"图片 1"_s, u"推荐"_s};
        int i = 0;
        for (const auto &[kind, body] : kitKinds()) {
            // A RadioChip is a choice and not a plain button, so its role is a radio button and
            // its first action is to toggle.
            const bool choice = QByteArray(kind) == "RadioChip";
            QTest::newRow(kind) << (body + " }") << names.at(i++) << int(choice ? QAccessible::RadioButton : QAccessible::Button)
                                << (choice ? toggle : press);
        }
        QTest::newRow("BrandButton") << QByteArray("BrandButton { title: \"提交\" }") << u"提交"_s << int(QAccessible::Button) << press;
        QTest::newRow("GhostButton") << QByteArray("GhostButton { objectName: \"c\"; title: \"更多\" }") << u"更多"_s << int(QAccessible::Button) << press;
        QTest::newRow("ChipView") << QByteArray("ChipView { objectName: \"c\"; text: \"女\" }") << u"女"_s << int(QAccessible::CheckBox) << toggle;
        QTest::newRow("KitSwitch") << QByteArray("KitSwitch { objectName: \"c\"; text: \"同城\" }") << u"同城"_s << int(QAccessible::CheckBox) << toggle;
        QTest::newRow("Stepper") << QByteArray("Stepper { objectName: \"c\"; text: \"最小 22\"; number: 22; from: 18 }") << u"最小 22"_s
                                 << int(QAccessible::SpinBox) << QAccessibleActionInterface::increaseAction();
        QTest::newRow("SubPage close") << QByteArray("SubPage { title: \"设置\"; width: 300; height: 200 }") << u"关闭"_s << int(QAccessible::Button) << press;
    }
    void kitControlsToReaders()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, name);
        QFETCH(int, role);
        QFETCH(QString, firstAction);
        // The control sits in a host item, so the test can disable its parent. That proves the
        // reader hears a control as disabled when only something around it is.
        QVERIFY(show("Item { id: host; objectName: \"host\"; width: 300; height: 200\n" + body + " }", "import QtQuick.Controls.Basic"));
        QQuickItem *target = item("c") ? item("c") : item("subPageClose");
        // The BrandButton row names no item "c" and has no close button, so its inner control is
        // the last one tried.
        if (!target)
            target = item("brandButtonControl");
        QVERIFY(target);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(target);
        QVERIFY(face && face->actionInterface());
        QCOMPARE(face->text(QAccessible::Name), name);
        if (role >= 0)
            QCOMPARE(int(face->role()), role);
        QVERIFY(!face->state().disabled);
        QVERIFY(face->state().focusable);
        // The order of the actions counts because a reader may offer the first as the default one.
        // value(0) gives an empty string for an empty list, which fails the comparison instead of
        // stopping the run.
        QCOMPARE(face->actionInterface()->actionNames().value(0), firstAction);

        // The same interface is asked again after each change, so its answers must follow the live
        // state of the control and not be fixed when it was made. Enabling the host again checks
        // the way back.
        item("host")->setEnabled(false);
        QVERIFY(face->state().disabled);
        QVERIFY(!face->state().focusable);
        QVERIFY(face->actionInterface()->actionNames().isEmpty());
        item("host")->setEnabled(true);
        QVERIFY(!face->state().disabled);
    }

    // Screen readers that start after the page still hear a chip as a check
    // box (a role set on another control would be reset to a button then).
    void chipRoleSurvivesLateScreenReader()
    {
        QVERIFY(show("ChipView { objectName: \"c\"; text: \"女\"; on: true }", "import QtQuick.Controls.Basic"));
        // The chip must be built while no reader is active, as this is the case under test. If
        // accessibility were already on, the lines below would prove nothing about a late start.
        QVERIFY(!QAccessible::isActive());
        QAccessible::setActive(true);
        // Turned off again on each way out, a failed check included, because the setting belongs
        // to the whole process and would reach the tests that follow.
        auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item("c"));
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::CheckBox);
        QCOMPARE(face->text(QAccessible::Name), u"女"_s);
        QVERIFY(face->state().checked);
        // A press asks the page; the chip never flips itself.
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreIn(item("c")).toPoint());
        QVERIFY(item("c")->property("on").toBool());
        QVERIFY(item("c")->property("checked").toBool());
    }

    // A symbol is read out only when it says something of its own; otherwise
    // a screen reader would speak the icon font's internal glyph name.
    void iconsSilentUnlessSpoken()
    {
        QVERIFY(show("Row { IconGlyph { name: \"lock\" }\n"
                     "IconGlyph { name: \"checkmark.seal.fill\"; spoken: \"已认证\" } }"));
        QAccessible::setActive(true);
        auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        QStringList names;
        // A std::function and not a plain auto lambda, because the walk has to call itself by
        // name. It goes down the accessibility tree, collecting the name of each child before that
        // child's own children.
        std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *face) {
            for (int i = 0; face && i < face->childCount(); ++i) {
                QAccessibleInterface *child = face->child(i);
                // An interface may report more children than it can hand out, so a null child is
                // passed over.
                if (!child)
                    continue;
                names << child->text(QAccessible::Name);
                walk(child);
            }
        };
        walk(QAccessible::queryAccessibleInterface(window()));
        // Finding the spoken name proves that the walk reached the icons. Only then does the next
        // check, that the lock's glyph name is missing, mean anything: an empty list would pass it
        // too.
        QVERIFY2(names.contains(QStringLiteral("已认证")), qPrintable(names.join(u'|')));
        QVERIFY2(!names.contains(Icons::glyph(QStringLiteral("lock"))), qPrintable(names.join(u'|')));
    }

    void kitSwitchFromPalette()
    {
        QVERIFY(show("KitSwitch { objectName: \"s\"; text: \"同城优先\"; checked: true }", "import QtQuick.Controls.Basic"));
        QCOMPARE(item("kitSwitchTrack")->property("color").value<QColor>().rgb(), Palette::brand().rgb());
        QCOMPARE(item("kitSwitchKnob")->property("color").value<QColor>().rgb(), QColor(Qt::white).rgb());
        item("s")->setProperty("checked", false);
        // Read at once after the switch is turned off, without a wait, so an animated track colour
        // would fail here with a value from partway.
        QCOMPARE(item("kitSwitchTrack")->property("color").value<QColor>().rgb(), Palette::line().rgb());
    }

    // The stepper shows its caption (which holds the number) once, steps with
    // the buttons and the arrow keys, and always shows the page's number.
    void stepper()
    {
        // The page owns the number. The stepper only proposes one through onModified, and the page
        // cuts it to 30 before storing it; the limit lies well below the stepper's own 99, so the
        // two can be told apart.
        QVERIFY(show("property int age: 22\n"
                     "Stepper { objectName: \"s\"; from: 18; to: 99; text: \"最小 \" + age; number: age; onModified: v => age = Math.min(v, 30) }",
                     "import QtQuick.Controls.Basic"));
        QQuickItem *stepper = item("s");
        int shown = 0;
        // Counts each visible item whose text holds the number. The caption already contains 22,
        // so a control that also showed its value would give 2.
        for (QQuickItem *child : stepper->findChildren<QQuickItem *>()) {
            const QString t = child->property("text").toString();
            if (child->isVisible() && t.contains(QStringLiteral("22")))
                ++shown;
        }
        QCOMPARE(shown, 1);
        click(item("stepperUp"));
        QCOMPARE(m_root->property("age").toInt(), 23);
        QCOMPARE(item("stepperText")->property("text").toString(), QStringLiteral("最小 23"));
        stepper->forceActiveFocus(Qt::TabFocusReason);
        // Down takes the 23 left by the click back to 22.
        QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(m_root->property("age").toInt(), 22);
        // The page refuses a step: the stepper shows the page's number.
        m_root->setProperty("age", 30);
        // From 30 the stepper proposes 31, and the page stores min(31, 30) = 30. Its property has
        // not changed, so no change signal tells the stepper to go back; it has to take up the
        // page's number by itself.
        QTest::keyClick(window(), Qt::Key_Up);
        QCOMPARE(m_root->property("age").toInt(), 30);
        QCOMPARE(stepper->property("value").toInt(), 30);
        // A reader steps it as a spin box.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(stepper);
        QVERIFY(face && face->actionInterface());
        face->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        // 30 - 1 = 29: the reader's action takes the same way through the page as the buttons and
        // the keys.
        QCOMPARE(m_root->property("age").toInt(), 29);
    }

    // The kit alert: Escape answers the cancel button (nothing without one);
    // where the alert destroys, Return answers the cancel button too, never
    // the destructive one, which stays the filled, brand-drawn button; it
    // opens and closes again.
    void alertBox_data()
    {
        // The alert always offers both buttons, with the destructive one as its default. The rows
        // change the key and whether a cancel button is named; in the last one none is, so Escape
        // must answer nothing.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("answer");
        QTest::newRow("Return") << int(Qt::Key_Return) << QStringLiteral("取消") << QStringLiteral("取消");
        QTest::newRow("Enter") << int(Qt::Key_Enter) << QStringLiteral("取消") << QStringLiteral("取消");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << QStringLiteral("取消") << QStringLiteral("取消");
        QTest::newRow("Escape without cancel") << int(Qt::Key_Escape) << QString() << QString();
    }
    void alertBox()
    {
        QFETCH(int, key);
        QFETCH(QString, cancel);
        QFETCH(QString, answer);
        QVERIFY(show(QStringLiteral("property alias alert: alert\nproperty string reply\n"
                                    "AlertBox { id: alert; objectName: \"a\"; title: \"删除这条动态？\"; message: \"删除后不能恢复。\"\n"
                                    "  buttons: [\"删除\", \"取消\"]; defaultButton: \"删除\"; cancelButton: \"%1\"; destructiveButton: \"删除\"\n"
                                    "  onAnswered: b => reply = b }").arg(cancel).toUtf8(),
                     "import QtQuick.Controls.Basic"));
        QObject *alert = m_root->property("alert").value<QObject *>();
        // The second round opens the same alert again after it has closed. The reply is cleared
        // first, so an answer left from round one cannot pass for a new one.
        for (int round = 0; round < 2; ++round) {
            m_root->setProperty("reply", QString());
            QMetaObject::invokeMethod(alert, "open");
            QTRY_VERIFY(alert->property("opened").toBool());
            // Looked up anew in each round, so the test does not rely on the buttons of one
            // opening lasting until the next.
            QQuickItem *del = sceneItem("aButton_删除");
            QQuickItem *no = sceneItem("aButton_取消");
            QVERIFY(del && no);
            // Kit buttons, so a reader hears them greyed when they are.
            QVERIFY(del->property("kitControl").toBool());
            QVERIFY(no->property("kitControl").toBool());
            // The default sits at the right edge and is filled.
            QVERIFY(del->mapToScene(QPointF()).x() > no->mapToScene(QPointF()).x());
            // The colour belongs to the button's background item and not to the button, so it is
            // fetched through that property.
            auto fill = [](QQuickItem *b) { return b->property("background").value<QQuickItem *>(); };
            QCOMPARE(fill(del)->property("color").value<QColor>().rgb(), Palette::brand().rgb());
            QVERIFY(fill(no)->property("color").value<QColor>().rgb() != Palette::brand().rgb());
            // As plain text, a title that contains markup characters is shown letter by letter and
            // not formatted.
            QCOMPARE(sceneItem("alertTitle")->property("textFormat").toInt(), int(Qt::PlainText));
            QTest::keyClick(window(), Qt::Key(key));
            QCOMPARE(m_root->property("reply").toString(), answer);
            // With no answer due, the alert must stay open. The short wait gives a late closing
            // time to show itself; then a click on the other button answers and closes the alert,
            // so the next round starts from a closed one.
            if (answer.isEmpty()) {
                QTest::qWait(50);
                QVERIFY(alert->property("visible").toBool());
                click(no);
                QCOMPARE(m_root->property("reply").toString(), QStringLiteral("取消"));
            }
            // Waits for the closing to finish, because open() in the next round must act on an
            // alert that is really closed.
            QTRY_VERIFY(!alert->property("visible").toBool());
        }
    }

    // The destructive button of an alert is pressed by Space, a click or a
    // screen reader's press, and a greyed one reads disabled with nothing to
    // press.
    void alertBoxDestructivePress_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Space") << QStringLiteral("space");
        QTest::newRow("click") << QStringLiteral("click");
        QTest::newRow("reader") << QStringLiteral("reader");
    }
    void alertBoxDestructivePress()
    {
        QFETCH(QString, how);
        QVERIFY(show("property alias alert: alert\nproperty string reply\n"
                     "AlertBox { id: alert; objectName: \"a\"; title: \"拉黑 小雨\"; message: \"拉黑后对方不能再联系你。\"\n"
                     "  buttons: [\"拉黑\", \"取消\"]; defaultButton: \"拉黑\"; cancelButton: \"取消\"; destructiveButton: \"拉黑\"\n"
                     "  onAnswered: b => reply = b }",
                     "import QtQuick.Controls.Basic"));
        QObject *alert = m_root->property("alert").value<QObject *>();
        QMetaObject::invokeMethod(alert, "open");
        QTRY_VERIFY(alert->property("opened").toBool());
        QQuickItem *block = sceneItem("aButton_拉黑");
        QVERIFY(block);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(block);
        QVERIFY(face && face->actionInterface());
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("拉黑"));

        // The disabled case comes first, while the reply is still empty. A press that got through
        // would leave an answer here, and also close the alert before the real press below.
        block->setEnabled(false);
        QVERIFY(face->state().disabled);
        QVERIFY(face->actionInterface()->actionNames().isEmpty());
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Lets a queued press arrive before the reply is checked for being empty.
        QCoreApplication::processEvents();
        QVERIFY(m_root->property("reply").toString().isEmpty());
        block->setEnabled(true);
        QVERIFY(!face->state().disabled);

        if (how == QStringLiteral("space")) {
            // Space presses the button that has the focus, so the destructive one is given it
            // explicitly.
            block->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(window(), Qt::Key_Space);
        } else if (how == QStringLiteral("click")) {
            click(block);
        } else {
            face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QTRY_COMPARE(m_root->property("reply").toString(), QStringLiteral("拉黑"));
        QTRY_VERIFY(!alert->property("visible").toBool());
    }

    void localStateKeepsValueAcrossNewInitial()
    {
        // "initial" is bound to a property of the window, so the test can make the page hand down
        // a new initial value later.
        QVERIFY(show("property int seed: 0\nproperty alias seg: seg\nproperty alias label: label\n"
                     "LocalState { id: seg; initial: seed }\n"
                     "Text { id: label; text: \"段\" + seg.value }"));
        QObject *seg = m_root->property("seg").value<QObject *>();
        QObject *label = m_root->property("label").value<QObject *>();
        QCOMPARE(seg->property("value").toInt(), 0);
        seg->setProperty("value", 2);
        // The label is bound to seg.value, so its text also proves that a write from outside
        // announces the change to bindings.
        QCOMPARE(label->property("text").toString(), QStringLiteral("段2"));
        m_root->setProperty("seed", 5); // the parent re-evaluates with a new initial value
        // The initial value counts only at the start: the 5 must not replace the 2 that was
        // written since.
        QCOMPARE(seg->property("value").toInt(), 2);
        QCOMPARE(label->property("text").toString(), QStringLiteral("段2"));
        // Writing through the box is the same as writing the field.
        seg->property("box").value<QObject *>()->setProperty("value", 1);
        QCOMPARE(label->property("text").toString(), QStringLiteral("段1"));
    }

    void stateBoxNotifiesEveryWrite()
    {
        // Starts at 1, so the first write below stores the value that is already there.
        QVERIFY(show("property alias box: box\nStateBox { id: box; v: 1 }"));
        QObject *box = m_root->property("box").value<QObject *>();
        QSignalSpy spy(box, SIGNAL(vChanged()));
        box->setProperty("v", 1);
        box->setProperty("v", 4);
        // Two signals for two writes, although the first one changed nothing. An ordinary QML
        // property stays silent when it is given the value it already holds and would count 1.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(box->property("v").toInt(), 4);
    }

    void chipView_data()
    {
        // A chip that is on hides its border through an alpha of 0, while one that is off shows it
        // at 255.
        QTest::addColumn<bool>("on");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<int>("borderAlpha");
        QTest::newRow("on") << true << Palette::brand() << QColor(Qt::white) << 0;
        QTest::newRow("off") << false << Palette::bg() << Palette::ink() << 255;
    }
    void chipView()
    {
        QFETCH(bool, on);
        QFETCH(QColor, fill);
        QFETCH(QColor, text);
        QFETCH(int, borderAlpha);
        QVERIFY(show(QStringLiteral("ChipView { objectName: \"c\"; text: \"女生\"; on: %1 }").arg(on ? "true" : "false").toUtf8(),
                     "import QtQuick.Controls.Basic"));
        QQuickItem *chip = item("c");
        QQuickItem *bg = item("chipBackground");
        QCOMPARE(bg->property("color").value<QColor>().rgb(), fill.rgb());
        QObject *border = qvariant_cast<QObject *>(bg->property("border"));
        QCOMPARE(border->property("color").value<QColor>().alpha(), borderAlpha);
        // The hue is compared only where the border can be seen, since a transparent border has no
        // visible colour.
        if (borderAlpha)
            QCOMPARE(border->property("color").value<QColor>().rgb(), Palette::line().rgb());
        // The width is 0.8 in both states, so a chip does not change its measures when it is
        // turned on or off.
        QCOMPARE(border->property("width").toReal(), 0.8);
        QCOMPARE(chip->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>().rgb(), text.rgb());
        QSignalSpy spy(chip, SIGNAL(clicked()));
        click(chip);
        click(chip);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(chip->property("on").toBool(), on); // the chip never toggles itself
    }

    void editFieldForms()
    {
        // Both inner fields exist in either form and only one is visible, so each half checks what
        // is shown as well as what is hidden. The tall field has no placeholder of its own, though
        // the component is given one.
        QVERIFY(show("EditField { objectName: \"e\"; width: 300; placeholder: \"写点什么\"; tall: true }"));
        QQuickItem *tall = item("editFieldTall");
        QVERIFY(tall->isVisible());
        QVERIFY(!item("editFieldSingle")->isVisible());
        QCOMPARE(tall->property("placeholderText").toString(), QString());
        // 86 for the text area and 14 around it make a field of 100.
        QCOMPARE(item("e")->height(), 86.0 + 14);

        QVERIFY(show("EditField { objectName: \"e\"; width: 300; placeholder: \"写点什么\" }"));
        QQuickItem *single = item("editFieldSingle");
        QVERIFY(single->isVisible());
        QCOMPARE(single->property("placeholderText").toString(), QStringLiteral("写点什么"));
        QObject *border = qvariant_cast<QObject *>(item("e")->property("border"));
        QCOMPARE(border->property("width").toReal(), 0.8);
        QCOMPARE(item("e")->property("radius").toReal(), 8.0);
    }

    void editFieldReportsEdits()
    {
        // Closes the loop a page uses: typing reports the text through onEdited, the page stores
        // it, and the stored text comes back in through "text".
        QVERIFY(show("property string stored: \"初始\"\n"
                     "EditField { objectName: \"e\"; width: 300; text: stored; onEdited: (t) => stored = t }"));
        QQuickItem *single = item("editFieldSingle");
        QCOMPARE(single->property("text").toString(), QStringLiteral("初始"));
        single->forceActiveFocus();
        // The caret goes to the end first, so the letters are added after the stored text whatever
        // position the focus gave it.
        QTest::keyClick(window(), Qt::Key_End);
        QTest::keyClick(window(), 'a');
        QTest::keyClick(window(), 'b');
        QCOMPARE(m_root->property("stored").toString(), QStringLiteral("初始ab"));
        // A new value from the page must still reach the field after typing. An edit in a text
        // field replaces a plain binding on its text, so this fails if the component relies on
        // one.
        m_root->setProperty("stored", QStringLiteral("来自服务"));
        QCOMPARE(single->property("text").toString(), QStringLiteral("来自服务"));
    }

    void privacySwitchWritesThroughToggled()
    {
        QVERIFY(show("property bool flag: true\n"
                     "PrivacySwitch { width: 400; title: \"匹配通知\"; desc: \"互相喜欢时提醒\"; on: flag; onToggled: (v) => flag = v }"));
        QQuickItem *toggle = item("privacySwitchToggle");
        QCOMPARE(toggle->property("checked").toBool(), true);
        // A click makes the toggle set its own checked state, which would cut a plain binding to
        // "on". The page stores false here and sets true below, and the toggle must still follow.
        click(toggle);
        QCOMPARE(m_root->property("flag").toBool(), false);
        m_root->setProperty("flag", true);
        QCOMPARE(toggle->property("checked").toBool(), true);
    }

    void notFoundView()
    {
        QVERIFY(show("NotFoundView { objectName: \"n\" }"));
        QQuickItem *page = item("n");
        QCOMPARE(item("notFoundDetail")->property("text").toString(),
                 QStringLiteral("没有找到这个页面\n链接可能已经失效，回首页继续逛逛。"));
        QCOMPARE(item("notFoundDetail")->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
        QCOMPARE(page->width(), 340.0);
        // Kept as a plain number, because the item it comes from is gone after the next show().
        const qreal shortHeight = page->height();
        QSignalSpy dismiss(page, SIGNAL(dismissRequested()));
        click(item("notFoundBack"));
        QCOMPARE(dismiss.count(), 1);

        // 150 characters of detail: the page must keep its width of 340 and grow in height
        // instead.
        QVERIFY(show("NotFoundView { objectName: \"n\"; detail: \"" + QString(QStringLiteral("很长的说明")).repeated(30).toUtf8() + "\" }"));
        QCOMPARE(item("n")->width(), 340.0);
        QVERIFY(item("n")->height() > shortHeight);
        // 340 less 56 at the sides leaves 284 for the text, with half a pixel allowed for
        // rounding.
        QVERIFY(item("notFoundDetail")->width() <= 340 - 56 + 0.5);
    }

    void hintLineDefaults()
    {
        // Put in a layout of 400, the line must take the full width and still keep its text to the
        // left.
        QVERIFY(show("ColumnLayout { width: 400; HintLine { objectName: \"h\"; text: \"加载失败\" } }"));
        QQuickItem *hint = item("h");
        QCOMPARE(AppFont::pixels(hint->property("font").value<QFont>()), 12.0);
        QCOMPARE(hint->property("font").value<QFont>().weight(), QFont::Normal);
        QCOMPARE(hint->property("color").value<QColor>().rgb(), Palette::sub().rgb());
        QCOMPARE(hint->width(), 400.0);
        QCOMPARE(hint->property("horizontalAlignment").toInt(), int(Qt::AlignLeft));
        QCOMPARE(hint->property("textFormat").toInt(), int(Qt::PlainText));
    }

    void netImagePlacement_data()
    {
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QRectF>("expected");
        // The box is a square of 60. Fill takes the larger of the two scales and lets the picture
        // stick out evenly: 100 × 50 at 1.2 gives 120 × 60, starting at (60 - 120) / 2 = -30. Fit
        // takes the smaller one and leaves even gaps: at 0.6 it gives 60 × 30, starting at 15.
        const QRectF box(0, 0, 60, 60);
        QTest::newRow("fill wide") << QSizeF(100, 50) << int(NetImage::Fill) << QRectF(-30, 0, 120, 60);
        QTest::newRow("fit wide") << QSizeF(100, 50) << int(NetImage::Fit) << QRectF(0, 15, 60, 30);
        QTest::newRow("fill tall") << QSizeF(30, 90) << int(NetImage::Fill) << QRectF(0, -60, 60, 180);
        QTest::newRow("fit tall") << QSizeF(30, 90) << int(NetImage::Fit) << QRectF(20, 0, 20, 60);
        QTest::newRow("same shape") << QSizeF(10, 10) << int(NetImage::Fill) << box;
    }
    void netImagePlacement()
    {
        QFETCH(QSizeF, picture);
        QFETCH(int, mode);
        QFETCH(QRectF, expected);
        QCOMPARE(NetImage::placement(picture, QRectF(0, 0, 60, 60), NetImage::ContentMode(mode)), expected);
    }

    void netImagePlaceholderIsRoundedAndMarked()
    {
        QVERIFY(show("NetImage { objectName: \"n\"; x: 20; y: 20; width: 80; height: 80; corner: 20 }"));
        QQuickItem *n = item("n");
        // No address is given, so nothing has loaded and what is drawn is the placeholder.
        QVERIFY(!n->property("loaded").toBool());
        // The picture spans 20 to 100 with a corner of 20, whose arc is centred on (40, 40). The
        // point (21, 21) is about 27 away from that centre, outside the arc; (30, 60) lies on the
        // straight part of the left side, clear of the mark.
        const QImage shot = window()->grabWindow();
        // Outside the rounded corner the window shows through.
        QCOMPARE(shot.pixelColor(21, 21).rgb(), QColor(Qt::white).rgb());
        // Inside: the soft brand fill, with the "photo" mark in the middle.
        QCOMPARE(shot.pixelColor(30, 60).rgb(), Palette::brandSoft().rgb());
        // Counts, in the 20 × 20 square around the centre at (60, 60), the pixels that are not the
        // plain fill. More than 20 of these 400 means that something is drawn there, without
        // fixing the shape of the mark.
        int marked = 0;
        for (int y = 50; y < 70; ++y)
            for (int x = 50; x < 70; ++x)
                marked += shot.pixelColor(x, y).rgb() != Palette::brandSoft().rgb();
        QVERIFY(marked > 20);
    }

    void imagePickerWithNoRoomPicksNothing()
    {
        QVERIFY(show("property alias picker: picker\nImagePicker { id: picker; limit: 0 }"));
        QObject *picker = m_root->property("picker").value<QObject *>();
        // The signal's parameter is a QML "var", which C++ sees as a QVariant, so that is the type
        // to name here.
        QSignalSpy picked(picker, SIGNAL(picked(QVariant)));
        QMetaObject::invokeMethod(picker, "open");
        // Read without waiting: with no room the answer comes during open() itself. It is one
        // signal with an empty list and not silence, so a page that waits for the result gets one.
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.first().first().toList().size(), 0);
    }

    // Without a desktop file dialog the app's own picker opens: in the user's
    // pictures folder, in Chinese, several pictures in one opening when the
    // limit allows, scrolled by the wheel; cancel gives nothing.
    void imagePickerDialog_data()
    {
        // The test clicks two pictures in both rows. "kept" is how many stay chosen: with a limit
        // of 1 the second click replaces the first choice, and with 9 both stay.
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("kept");
        QTest::newRow("one") << 1 << QStringLiteral("选择图片（最多 1 张）") << 1;
        QTest::newRow("nine") << 9 << QStringLiteral("选择图片（最多 9 张）") << 2;
    }
    void imagePickerDialog()
    {
        QFETCH(int, limit);
        QFETCH(QString, title);
        QFETCH(int, kept);
        // The steps below drive the app's own picker through its items, which is possible only
        // where this one is used and not a dialog of the desktop.
        QVERIFY(ImageUtil::usesOwnPicker());
        // The picker opens in this folder, so the fixture is made inside it. The folder may not
        // exist yet, hence mkpath(). The temporary folder gets a unique name and removes itself
        // with its files at the end of the test.
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QVERIFY(QDir().mkpath(pictures));
        QTemporaryDir fixture(pictures + QStringLiteral("/pick-XXXXXX"));
        QVERIFY(fixture.isValid());
        // Many pictures, so the list is longer than its frame.
        const QStringList names = {QStringLiteral("a.png"), QStringLiteral("b.jpg")};
        QImage pixel(4, 4, QImage::Format_RGB32);
        pixel.fill(Qt::gray);
        for (const QString &n : names)
            QVERIFY(pixel.save(fixture.filePath(n)));
        // z00.png to z29.png: the two digits and the leading z sort them after a.png and b.jpg, so
        // the two files to be clicked come first by name.
        for (int i = 0; i < 30; ++i)
            QVERIFY(pixel.save(fixture.filePath(QStringLiteral("z%1.png").arg(i, 2, 10, QLatin1Char('0')))));

        QVERIFY(show(QStringLiteral("property alias picker: picker\nImagePicker { id: picker; limit: %1 }").arg(limit).toUtf8()));
        QObject *picker = m_root->property("picker").value<QObject *>();
        QSignalSpy picked(picker, SIGNAL(picked(QVariant)));

        // Cancel: nothing, and the pick memory readied at opening is handed back.
        QMetaObject::invokeMethod(picker, "open");
        // Counted right after the call, so the hold must be taken while open() runs and not once
        // the picker has appeared.
        QCOMPARE(PickMemory::instance().holds(), 1);
        QTRY_VERIFY(sceneItem("picturePicker"));
        QCOMPARE(sceneItem("pickerTitle")->property("text").toString(), title);
        // Its limit from the first frame on, before anything is picked.
        QCOMPARE(sceneItem("pickerCount")->property("text").toString(), QStringLiteral("已选 0 / %1 张").arg(limit));
        QCOMPARE(sceneItem("picturePicker")->property("pickerState").value<QObject *>()->property("folder").toString(),
                 QDir::cleanPath(pictures));
        click(sceneItem("pickerCancel"));
        QTRY_COMPARE(picked.count(), 1);
        // takeFirst() also empties the spy, so the count of 1 further down belongs to the second
        // opening alone.
        QCOMPARE(picked.takeFirst().first().toList().size(), 0);
        QCOMPARE(PickMemory::instance().holds(), 0);
        // settle() comes before each look at isReady() in these tests. With no hold left the
        // memory must then no longer be ready; with one hold it is, as the next test shows.
        PickMemory::instance().settle();
        QVERIFY(!PickMemory::instance().isReady());

        // Into the fixture's folder, then two pictures in one opening.
        QMetaObject::invokeMethod(picker, "open");
        QTRY_VERIFY(sceneItem("picturePicker"));
        // The row appears only after the folder has been listed, so the assignment sits inside the
        // waiting macro and is tried again until it gives an item. The extra parentheses make it
        // one condition.
        QQuickItem *folderRow = nullptr;
        QTRY_VERIFY((folderRow = sceneItem(qPrintable(QStringLiteral("pickerRow_") + QDir(fixture.path()).dirName()))));
        click(folderRow);
        QTRY_VERIFY(sceneItem("pickerRow_a.png"));
        // Both are plain clicks without a modifier key, which must be enough to choose several
        // pictures.
        click(sceneItem("pickerRow_a.png"));
        click(sceneItem("pickerRow_b.jpg"));

        // No English label anywhere: only file and folder names are Latin.
        QStringList english;
        // Goes through the visible items only: a hidden item ends its branch, so labels that
        // nobody sees are not counted.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *it) {
            if (!it->isVisible())
                return;
            const QString text = it->property("text").toString();
            const QString name = it->objectName();
            // Left out of the search are the items that show file or folder names, which come from
            // the disk, and the icons.
            const bool ownName = name == QStringLiteral("pickerFolder") || name == QStringLiteral("pickerRowName")
                || name.startsWith(QStringLiteral("pickerRow_"))
                // an icon is a ligature of the icon font, not a word
                || it->property("font").value<QFont>().family() == QStringLiteral("Material Icons");
            // Three Latin letters in a row count as a word, so a shorter mark or a single letter
            // does not fail the test.
            if (!ownName && text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}"))))
                english << text;
            for (QQuickItem *child : it->childItems())
                walk(child);
        };
        walk(sceneItem("picturePicker"));
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(" | "))));

        // The wheel scrolls the list.
        QQuickItem *list = sceneItem("pickerList");
        // The list must start at its top, or the check after the wheel would prove no movement.
        QCOMPARE(list->property("contentY").toReal(), 0.0);
        const QPointF at = centreIn(list);
        // An angle of -120 is one notch of an ordinary mouse wheel towards the user, which moves
        // the list down. The pixel delta is left empty, as with a wheel that reports only notches.
        QWheelEvent wheel(at, window()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Later than the test's clicks: a list ignores a wheel that seems to
        // come before the last press.
        wheel.setTimestamp(1u << 30);
        QCoreApplication::sendEvent(window(), &wheel);
        QTRY_VERIFY(list->property("contentY").toReal() > 0);

        // After two clicks the count is 1 of 1 or 2 of 9. Scrolling in between must not have
        // changed the choice.
        QCOMPARE(sceneItem("pickerCount")->property("text").toString(),
                 QStringLiteral("已选 %1 / %2 张").arg(kept).arg(limit));
        click(sceneItem("pickerAccept"));
        QTRY_COMPARE(picked.count(), 1);
        // The list passes through script on its way: a script array here.
        QVariant handed = picked.takeFirst().first();
        if (handed.canConvert<QJSValue>())
            handed = handed.value<QJSValue>().toVariant();
        const QVariantList urls = handed.value<QVariantList>();
        QCOMPARE(urls.size(), kept);
        // With a limit of 1 the result is b.jpg, the second click, and so not simply the first
        // file. With 9 the files come in the order they were clicked.
        QCOMPARE(urls.first().toUrl(), QUrl::fromLocalFile(fixture.filePath(limit == 1 ? names.at(1) : names.at(0))));
        if (kept == 2)
            QCOMPARE(urls.at(1).toUrl(), QUrl::fromLocalFile(fixture.filePath(names.at(1))));
        // The picker must be gone after accepting as it is after cancelling, and its hold given
        // back, so both ways out end in the same state.
        QTRY_VERIFY(!sceneItem("picturePicker"));
        QCOMPARE(PickMemory::instance().holds(), 0);
        PickMemory::instance().settle();
        QVERIFY(!PickMemory::instance().isReady());
    }

    // A picker that goes away while open (its page closed) does not keep the
    // pick memory.
    void imagePickerGoneWhileOpenLetsGo()
    {
        QVERIFY(ImageUtil::usesOwnPicker());
        QVERIFY(show("property alias picker: picker\nImagePicker { id: picker; limit: 3 }"));
        QObject *picker = m_root->property("picker").value<QObject *>();
        QMetaObject::invokeMethod(picker, "open");
        QTRY_VERIFY(sceneItem("picturePicker"));
        QCOMPARE(PickMemory::instance().holds(), 1);
        // Shows first that the memory is ready while the picker holds it; without that the last
        // check would pass even if it had never been readied.
        PickMemory::instance().settle();
        QVERIFY(PickMemory::instance().isReady());
        // Destroys the window with the picker still open, neither accepted nor cancelled, so the
        // hold must be given back by the teardown itself. The picker pointer is dead from here on.
        m_root.reset();
        QCOMPARE(PickMemory::instance().holds(), 0);
        PickMemory::instance().settle();
        QVERIFY(!PickMemory::instance().isReady());
    }

    // Qt's own texts (standard buttons, dialogs) are Chinese too.
    void qtOwnTextsInChinese()
    {
        QVERIFY(QtTranslations::install(qApp));
        // Asks the installed translators directly, under the context Qt uses for the texts of its
        // standard buttons, so no dialog has to be opened.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        QVERIFY(QtTranslations::install(qApp)); // once only, a second call is harmless
    }

    // The window really draws Chinese text and an icon with the intended fonts.
    void rendersWithIntendedFonts()
    {
        QVERIFY(show("Rectangle { anchors.fill: parent; color: \"white\" }\n"
                     "Text { objectName: \"cn\"; x: 10; y: 10; text: \"契合遇见\"; font: AppFont.body(40); color: \"black\" }\n"
                     "IconGlyph { objectName: \"icon\"; x: 10; y: 100; name: \"heart.fill\"; size: 48; color: \"black\" }"));
        QQuickItem *cn = item("cn");
        QQuickItem *icon = item("icon");
        const QFont cnFont = cn->property("font").value<QFont>();
        const QFont iconFont = icon->property("font").value<QFont>();
        // QFont holds only what was asked for; QFontInfo tells the family that was really found,
        // so a missing font cannot hide behind its name.
        QCOMPARE(QFontInfo(cnFont).family(), QStringLiteral("Noto Sans CJK SC"));
        // Asks the matched font itself for the character. On screen a glyph missing from it would
        // be filled in from another font, and the text would still look present.
        QVERIFY(QRawFont::fromFont(cnFont).supportsCharacter(QChar(0x9047))); // 遇
        QCOMPARE(QFontInfo(iconFont).family(), QStringLiteral("Material Icons"));
        // The ligature became one icon-wide glyph, not the word "favorite".
        QVERIFY(icon->property("contentWidth").toReal() <= 48 * 1.1);

        const QImage shot = window()->grabWindow();
        QVERIFY(!shot.isNull());
        // Counts the dark pixels in the area of an item. Both items are black on white, so a grey
        // value below 100 is ink. The area is cut to the grabbed picture because reading a pixel
        // outside it is not allowed.
        auto inkIn = [&](QQuickItem *it) {
            const QRect r = it->mapRectToScene(QRectF(0, 0, it->width(), it->height())).toRect()
                                .intersected(shot.rect());
            int dark = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    dark += qGray(shot.pixel(x, y)) < 100;
            return dark;
        };
        // Low limits that only tell drawn from blank: which font drew the text was settled above.
        QVERIFY(inkIn(cn) > 200);
        QVERIFY(inkIn(icon) > 100);
    }
    // A box is clipped away once less than two pixels of it are left inside
    // every clipping ancestor, also when two nested clips meet nowhere.
    void clipGuardSeesWhatIsClippedAway_data()
    {
        QTest::addColumn<bool>("outerClips");
        QTest::addColumn<QRectF>("inner");
        QTest::addColumn<bool>("innerClips");
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<bool>("away");
        // The outer item is 100 × 100 and each box is given in the coordinates of the inner one. A
        // box 30 high at -28 still shows 2 pixels and stays; at -28.5 it shows 1.5 and counts as
        // away.
        const QRectF whole(0, 0, 100, 100);
        QTest::newRow("inside") << true << whole << false << QRectF(10, 10, 20, 20) << false;
        QTest::newRow("partly above") << true << whole << false << QRectF(10, -25, 20, 30) << false;
        QTest::newRow("wholly above") << true << whole << false << QRectF(10, -40, 20, 30) << true;
        QTest::newRow("under two pixels left") << true << whole << false << QRectF(10, -28.5, 20, 30) << true;
        QTest::newRow("two pixels left") << true << whole << false << QRectF(10, -28, 20, 30) << false;
        QTest::newRow("below, nothing clips") << false << whole << false << QRectF(10, 400, 20, 30) << false;
        // The box lies well inside the inner clip, but that clip begins at 150 while the outer one
        // ends at 100, so nothing of it can be seen. In the next row the two clips share 80 to
        // 100, and the box, from 85 to 105, keeps 15 pixels.
        QTest::newRow("inside a clip that lies outside") << true << QRectF(0, 150, 100, 100) << true
                                                         << QRectF(10, 10, 20, 20) << true;
        QTest::newRow("inside a clip that overlaps") << true << QRectF(0, 80, 100, 100) << true
                                                     << QRectF(10, 5, 20, 20) << false;
    }
    void clipGuardSeesWhatIsClippedAway()
    {
        QFETCH(bool, outerClips);
        QFETCH(QRectF, inner);
        QFETCH(bool, innerClips);
        QFETCH(QRectF, box);
        QFETCH(bool, away);
        // The items live on the stack, each declared after its parent, so they are destroyed from
        // the innermost outwards. In the other order a parent would delete a child that was never
        // allocated on the heap.
        QQuickItem root;
        QQuickItem outer(&root);
        // Away from the origin, so positions must be mapped from item to item; comparing raw
        // coordinates would give wrong answers here.
        outer.setPosition(QPointF(50, 50));
        outer.setSize(QSizeF(100, 100));
        outer.setClip(outerClips);
        QQuickItem middle(&outer);
        middle.setPosition(inner.topLeft());
        middle.setSize(inner.size());
        middle.setClip(innerClips);
        QQuickItem item(&middle);
        item.setPosition(box.topLeft());
        item.setSize(box.size());
        QCOMPARE(ClipGuard::isClippedAway(&item), away);
    }
};

// Creates the application object and runs the private slots as tests. The .moc file has to be
// included after the class because Q_OBJECT is used in a .cpp file, whose generated code is not
// built on its own.
QTEST_MAIN(TstUiComponents)
#include "tst_ui_components.moc"

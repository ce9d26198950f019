/*
 * Builds small QML windows from inline text, runs LayoutCheck over each live window and compares
 * the fault texts it returns with what the row expects. The finds table pairs bodies that must
 * raise a fault with sound ones that must stay quiet, so both misses and false alarms fail. Each
 * body goes through show, which wraps it in a window and hands it over only once exposed; a
 * separate test reads one window at several sizes. All windows share one engine, whose import path
 * has to be set before the first is built.
 */
#include <LayoutCheck.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

// The layout check sees each kind of fault a person sees, names the items,
// and stays quiet on a sound screen: small windows built to show one fault each.
class TstLayoutCheck : public QObject
{
    Q_OBJECT
private:
    // Declared as a member so that it outlives the windows, which are locals of the test
    // functions.
    QQmlEngine m_engine;

    // Returns null when the QML fails to build, the root is not a window or the window is never
    // exposed, so callers must check before use. The caller owns the window, and it closes when
    // the pointer goes.
    std::unique_ptr<QQuickWindow> show(const QByteArray &body)
    {
        const QByteArray qml = "import QtQuick\nimport QtQuick.Controls.Basic\nimport QtQuick.Layouts\nimport Vorn.UI\n"
                               "Window { width: 400; height: 300; visible: true; color: \"white\"\n" + body + "\n}\n";
        QQmlComponent component(&m_engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/inline/Check.qml")));
        std::unique_ptr<QQuickWindow> w(qobject_cast<QQuickWindow *>(component.create()));
        if (!w) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        // Layout and polish work can queue further events, so several rounds run before any
        // geometry is read.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        return w;
    }

private slots:
    // Runs once before the other tests. Every window imports Vorn.UI, so without this path none of
    // them would build.
    void initTestCase() { m_engine.addImportPath(QStringLiteral(VORN_QML_DIR)); }

    void finds_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Empty: no fault expected; otherwise words every fault line must hold.
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("sound column") << QByteArray(
            "Column { x: 10; y: 10; spacing: 4; Text { text: \"标题\" } Text { text: \"正文\" } }") << QStringList();
        QTest::newRow("title squeezed to nothing") << QByteArray(
            "RowLayout { width: 200; Text { objectName: \"squeezed\"; text: \"通知标题\"; Layout.maximumWidth: 0 } "
            "Text { text: \"10:00\" } }") << QStringList{"text without room", "squeezed"};
        QTest::newRow("cut with an ellipsis") << QByteArray(
            "Text { objectName: \"cut\"; width: 40; elide: Text.ElideRight; text: \"一行放不下的很长的文字\" }")
                                              << QStringList{"text cut", "cut"};
        // The second text starts at x 20, while three digits at 24 pixels run wider than that, so
        // the glyphs collide.
        QTest::newRow("texts drawn over each other") << QByteArray(
            "Item { width: 200; height: 40; Text { objectName: \"balance\"; text: \"130\"; font.pixelSize: 24 } "
            "Text { objectName: \"unit\"; x: 20; text: \"积分\"; font.pixelSize: 24 } }")
                                                      << QStringList{"texts overlap", "balance", "unit"};
        // The items' boxes overlap from 0 to 42, but the right-aligned text is painted near 200.
        // Comparing item boxes instead of painted text would raise a false alarm here.
        QTest::newRow("right-aligned text beside a label") << QByteArray(
            "Item { width: 200; height: 20; Text { text: \"火\"; width: 42 } "
            "Text { x: 0; width: 200; horizontalAlignment: Text.AlignRight; text: \"40%\" } }") << QStringList();
        QTest::newRow("outside its card") << QByteArray(
            "CardBox { x: 10; y: 10; width: 200; Item { implicitHeight: 20; Text { objectName: \"stray\"; x: 230; text: \"+50\" } } }")
                                          << QStringList{"outside its holder", "stray"};
        // The button fills the clip's whole width from its left edge, so a ring drawn outside the
        // button has no room at the sides.
        QTest::newRow("focus ring outside a clip") << QByteArray(
            "Item { x: 20; y: 20; width: 200; height: 100; clip: true; Button { objectName: \"flush\"; width: 200; text: \"登录\"; "
            "background: Rectangle { color: \"#eee\"; FocusRing { objectName: \"focusRing\" } } } }")
                                                   << QStringList{"outside its holder", "focusRing"};
        QTest::newRow("scroll view hides content without a bar") << QByteArray(
            "Flickable { objectName: \"bare\"; width: 200; height: 100; contentHeight: 400; clip: true; "
            "Column { Repeater { model: 10; Text { text: \"行\" + index } } } }")
                                                                 << QStringList{"without a bar", "bare"};
        // The card spans 10 to 200 and so reaches the right edge, where the vertical bar lies. The
        // bar itself is warranted, as 400 of content exceeds 100 of view.
        QTest::newRow("card under the bar") << QByteArray(
            "Flickable { id: f; objectName: \"scroller\"; width: 200; height: 100; contentHeight: 400; clip: true; "
            "ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn } "
            "Rectangle { objectName: \"card\"; x: 10; width: 190; height: 400; color: \"#eee\" } }")
                                            << QStringList{"under the scroll bar", "card"};
        QTest::newRow("bar on with nothing to scroll") << QByteArray(
            "Flickable { objectName: \"fits\"; width: 200; height: 100; contentHeight: 60; clip: true; "
            "ScrollBar.vertical: ScrollBar { objectName: \"idleBar\"; policy: ScrollBar.AlwaysOn } "
            "Rectangle { width: 100; height: 60; color: \"#eee\" } }")
                                                      << QStringList{"nothing to scroll", "idleBar", "fits"};
        // Header 40, three rows 60, two gaps 24 and margins 44 make 168, which fits in 200, so the
        // bar has nothing to do.
        QTest::newRow("list with a header whose margins fit") << QByteArray(
            "ListView { id: l; objectName: \"rows\"; width: 200; height: 200; topMargin: 22; bottomMargin: 22; spacing: 12; clip: true; "
            "model: 3; header: Rectangle { width: l.width; height: 40; color: \"#ddd\" } "
            "delegate: Rectangle { width: 150; height: 20; color: \"#eee\" } "
            "ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn } }")
                                                             << QStringList{"nothing to scroll", "rows"};
        // Here eight rows take 160 and seven gaps 84; with header and margins that is 328 against
        // 200, so the bar is warranted. The header stops 20 short of the right edge to leave it
        // room.
        QTest::newRow("list with a header that scrolls") << QByteArray(
            "ListView { id: l; width: 200; height: 200; topMargin: 22; bottomMargin: 22; spacing: 12; clip: true; "
            "model: 8; header: Rectangle { width: l.width - 20; height: 40; color: \"#ddd\" } "
            "delegate: Rectangle { width: 150; height: 20; color: \"#eee\" } "
            "ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn } }") << QStringList();
        // With a top margin of 22 the resting position is contentY -22, so 0 has already scrolled
        // the margin away although everything fits.
        QTest::newRow("left scrolled past the top of what fits") << QByteArray(
            "Flickable { objectName: \"past\"; width: 200; height: 100; topMargin: 22; contentHeight: 40; contentY: 0; clip: true; "
            "Rectangle { width: 100; height: 40; color: \"#eee\" } }")
                                                                << QStringList{"past its content", "past"};
        QTest::newRow("a bar inside a view with its own bar") << QByteArray(
            "Flickable { objectName: \"outerView\"; width: 300; height: 200; contentHeight: 400; clip: true; "
            "ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn } "
            "Flickable { objectName: \"innerView\"; width: 250; height: 400; contentHeight: 800; clip: true; "
            "ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn } "
            "Rectangle { width: 200; height: 800; color: \"#eee\" } } }")
                                                               << QStringList{"two scroll bars", "innerView", "outerView"};
        QTest::newRow("page scroll narrows its content") << QByteArray(
            "PageScroll { id: s; width: 200; height: 100; ColumnLayout { width: s.columnWidth; "
            "Repeater { model: 10; Rectangle { Layout.fillWidth: true; Layout.leftMargin: 10; implicitHeight: 30; color: \"#eee\" } } } }")
                                                         << QStringList();
        // A value of 0.4 on a track of 100 calls for a fill of about 40, but the fill is 0 wide.
        // The last row is the sound twin.
        QTest::newRow("meter without fill") << QByteArray(
            "Rectangle { objectName: \"track\"; width: 100; height: 8; color: \"#eee\"; "
            "readonly property real meterValue: 0.4; readonly property Item meterFill: fill; "
            "Rectangle { id: fill; width: 0; height: 8; color: \"red\" } }") << QStringList{"draws no fill", "track"};
        QTest::newRow("divider thinner than a pixel") << QByteArray(
            "Rectangle { objectName: \"hairline\"; x: 10; y: 10; width: 200; height: 0.5; color: \"#ddd\" }")
                                                      << QStringList{"thinner than a pixel", "hairline"};
        // The boundary case: exactly one pixel must pass.
        QTest::newRow("divider of a pixel") << QByteArray(
            "Rectangle { x: 10; y: 10; width: 200; height: 1; color: \"#ddd\" }") << QStringList();
        QTest::newRow("meter with fill") << QByteArray(
            "Rectangle { width: 100; height: 8; color: \"#eee\"; "
            "readonly property real meterValue: 0.4; readonly property Item meterFill: fill; "
            "Rectangle { id: fill; width: 40; height: 8; color: \"red\" } }") << QStringList();
    }

    void finds()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        std::unique_ptr<QQuickWindow> w = show(body);
        QVERIFY(w);
        const QStringList faults = LayoutCheck::windowFaults(w.get());
        // A sound row ends here, since the checks below demand at least one fault.
        if (expected.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        QVERIFY2(!faults.isEmpty(), "the fault went unseen");
        // Words are sought in the joined text, so they may come from different faults, and
        // additional faults do not fail the row.
        const QString all = faults.join(QLatin1Char('\n'));
        for (const QString &word : expected)
            QVERIFY2(all.contains(word), qPrintable(word + QStringLiteral(" not in:\n") + all));
    }

    // The window is read at both sizes and given back its own.
    void bothSizes()
    {
        // The text is 250 wide in a window of 1100 but only 110 at 960, so it is cut at the narrow
        // size alone.
        std::unique_ptr<QQuickWindow> w = show(
            "Text { objectName: \"wide\"; width: parent.width - 850; elide: Text.ElideRight; text: \"只在窄窗口里被截断的一行文字\" }");
        QVERIFY(w);
        // A size other than the 400 × 300 it was built with, so the last comparison proves that
        // the current size is restored. The resize may arrive late, hence the wait.
        w->resize(1100, 760);
        QTRY_COMPARE(w->width(), 1100);
        const QStringList faults = LayoutCheck::windowFaultsAtSizes(w.get(), LayoutCheck::standardSizes());
        // Exactly one fault means that no other size added any.
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.constFirst().startsWith(QStringLiteral("[960×640] text cut")), qPrintable(faults.constFirst()));
        QCOMPARE(w->size(), QSize(1100, 760));
    }
};

QTEST_MAIN(TstLayoutCheck)
#include "tst_layout_check.moc"

// Sheets and alerts shown by a flag of the page state: the flag opens and
// closes them, and the user closing one reports it so the flag is reset.

#include <QmlPageHost.h>
#include <Routes.h>
#include <SheetStack.h>

#include <QFile>
#include <QTemporaryDir>

class TstUiSheets : public QObject
{
    Q_OBJECT

    static QmlPageHost::Options options()
    {
        return {{QStringLiteral("QtQuick.Controls.Basic"), QStringLiteral("Vorn.UI")}, QSize(600, 760), true, true};
    }

private slots:
    // True opens the sheet with the focus in its first field, false closes
    // it; "关闭" and Escape close it too and report the dismissal, where the
    // flag is reset, so the next true opens it again, with the focus back on
    // the opener every time.
    void sheetFollowsItsFlag_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("flag") << QStringLiteral("flag");
        QTest::newRow("关闭") << QStringLiteral("button");
        QTest::newRow("Escape") << QStringLiteral("escape");
    }
    void sheetFollowsItsFlag()
    {
        QFETCH(QString, how);
        QmlPageHost host(options());
        QVERIFY(host.load(QStringLiteral(
            "Item { anchors.fill: parent; property alias sheet: sheet; property bool flag: false\n"
            "  GhostButton { objectName: \"opener\"; title: \"打开\" }\n"
            "  Sheet { id: sheet; shown: flag; onDismissed: flag = false\n"
            "    page: Component { SubPage { objectName: \"p\"; title: \"设置\"; EditField { objectName: \"f\" } } } } }")));
        auto *sheet = host.root->property("sheet").value<QObject *>();
        QSignalSpy dismissed(sheet, SIGNAL(dismissed()));
        for (int round = 1; round <= 2; ++round) {
            host.item("opener")->forceActiveFocus(Qt::TabFocusReason);
            host.root->setProperty("flag", true);
            QTRY_VERIFY(host.item("p"));
            QTRY_VERIFY(host.item("editFieldSingle") && host.item("editFieldSingle")->hasActiveFocus());
            if (how == QStringLiteral("flag"))
                host.root->setProperty("flag", false);
            else if (how == QStringLiteral("button"))
                host.click("subPageClose");
            else
                host.key(Qt::Key_Escape);
            QTRY_VERIFY(!sheet->property("visible").toBool());
            QTRY_VERIFY(!host.item("p"));
            QCOMPARE(dismissed.count(), round);
            QVERIFY(!host.root->property("flag").toBool());
            QTRY_VERIFY(host.item("opener")->hasActiveFocus());
        }
    }

    // The first field takes the focus also when it arrives after the
    // opening: a page named by route is built once the sheet is open (its
    // flag turns true before its route is named), and a page may show its
    // form only after its first load. A focus the person moved to a control
    // of the page meanwhile stays there.
    void firstFieldFocusedWhenItArrives_data()
    {
        QTest::addColumn<bool>("late");
        QTest::addColumn<bool>("moved");
        QTest::newRow("route named after the opening") << false << false;
        QTest::newRow("fields after the page's load") << true << false;
        QTest::newRow("focus moved on before the fields") << true << true;
    }
    void firstFieldFocusedWhenItArrives()
    {
        QFETCH(bool, late);
        QFETCH(bool, moved);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("LatePage.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nimport Vorn.UI\n"
                   "SubPage { id: pg; objectName: \"latePage\"; title: \"实名\"; property bool loaded: true\n"
                   "  GhostButton { objectName: \"retry\"; title: \"重试\" }\n"
                   "  EditField { objectName: \"f\"; visible: pg.loaded } }\n");
        file.close();
        QVERIFY(Routes::shared().add(QStringLiteral("kitLatePage"), QUrl::fromLocalFile(file.fileName()),
                                     {{QStringLiteral("loaded"), !late}}));
        QmlPageHost host(options());
        QVERIFY(host.load(QStringLiteral(
            "Item { id: top; anchors.fill: parent; property bool flag: false; property string route\n"
            "  GhostButton { objectName: \"opener\"; title: \"打开\" }\n"
            "  Sheet { shown: top.flag; onDismissed: top.flag = false; route: top.route } }")));
        host.item("opener")->forceActiveFocus(Qt::TabFocusReason);
        host.root->setProperty("flag", true);
        host.root->setProperty("route", QStringLiteral("kitLatePage"));
        QTRY_VERIFY(host.item("latePage"));
        if (late) {
            QTRY_COMPARE(host.window.activeFocusItem(), host.item("sheetLayer"));
            if (moved)
                host.item("retry")->forceActiveFocus(Qt::TabFocusReason);
            host.item("latePage")->setProperty("loaded", true);
        }
        if (moved) {
            QTRY_VERIFY(host.item("editFieldSingle"));
            host.drawn();
            QCoreApplication::sendPostedEvents();
            QCOMPARE(host.window.activeFocusItem(), host.item("retry"));
        } else {
            QTRY_VERIFY(host.item("editFieldSingle") && host.item("editFieldSingle")->hasActiveFocus());
        }
    }

    // A field that asks for the focus under an open sheet (a page opened
    // beneath it) waits: the focus and the keys stay in the sheet, and once
    // the sheet closes the field has the focus, not the sheet's opener.
    void focusAskedUnderASheetWaits()
    {
        QmlPageHost host(options());
        QVERIFY(host.load(QStringLiteral(
            "Item { anchors.fill: parent; property alias sheet: sheet; property bool under: false\n"
            "  KitLayer { base: true; anchors.fill: parent\n"
            "    GhostButton { objectName: \"opener\"; title: \"打开\" }\n"
            "    Loader { y: 80; width: 300; height: 40; active: under\n"
            "      sourceComponent: TextField { objectName: \"beneath\"; Component.onCompleted: forceActiveFocus() } } }\n"
            "  Sheet { id: sheet\n"
            "    page: Component { SubPage { objectName: \"p\"; title: \"设置\"\n"
            "      GhostButton { objectName: \"inSheet\"; title: \"好\" } } } } }")));
        auto *sheet = host.root->property("sheet").value<QObject *>();
        host.item("opener")->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(QMetaObject::invokeMethod(sheet, "open"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QQuickItem *top = host.item("sheetLayer");
        host.item("inSheet")->forceActiveFocus(Qt::TabFocusReason);
        host.root->setProperty("under", true);
        QTRY_VERIFY(host.item("beneath"));
        QCoreApplication::processEvents();
        QCOMPARE(host.window.activeFocusItem(), host.item("inSheet"));
        host.key(Qt::Key_Z);
        QCOMPARE(host.item("beneath")->property("text").toString(), QString());
        QVERIFY(top->isAncestorOf(host.window.activeFocusItem()));
        host.key(Qt::Key_Escape);
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QTRY_VERIFY(host.item("beneath")->hasActiveFocus());
        QCoreApplication::processEvents();
        QVERIFY(host.item("beneath")->hasActiveFocus());
    }

    // A flag already set when the sheet is made opens it at once.
    void sheetMadeWithItsFlagSet()
    {
        QmlPageHost host(options());
        QVERIFY(host.load(QStringLiteral(
            "Item { anchors.fill: parent\n"
            "  Sheet { shown: true; page: Component { SubPage { objectName: \"p\"; title: \"设置\" } } } }")));
        QTRY_VERIFY(host.item("p"));
    }

    // A sheet or an alert opened over a sheet dims the one under it, also
    // when that one is itself opened over a third.
    void layerOverSheetDimsIt_data()
    {
        QTest::addColumn<QString>("upper");
        QTest::newRow("sheet") << QStringLiteral(
            "Sheet { id: upper; page: Component { Rectangle { width: 120; height: 80; color: \"white\" } } }");
        QTest::newRow("alert") << QStringLiteral(
            "AlertBox { id: upper; title: \"确定？\"; buttons: [\"好\"]; defaultButton: \"好\" }");
    }
    void layerOverSheetDimsIt()
    {
        QFETCH(QString, upper);
        QmlPageHost host(options());
        QVERIFY(host.load(QStringLiteral(
            "Item { anchors.fill: parent; property alias base: base; property alias lower: lower; property alias upper: upper\n  ") + upper + QStringLiteral(
            "\n  Sheet { id: base; page: Component { Rectangle { width: 580; height: 720 } } }"
            "\n  Sheet { id: lower; page: Component { Rectangle { objectName: \"lowerPage\"; width: 560; height: 700; color: \"white\" } } } }")));
        auto *lower = host.root->property("lower").value<QObject *>();
        auto *above = host.root->property("upper").value<QObject *>();
        auto *base = host.root->property("base").value<QObject *>();
        for (int round = 0; round < 2; ++round) {
            QMetaObject::invokeMethod(base, "open");
            QTRY_VERIFY(base->property("opened").toBool());
            QMetaObject::invokeMethod(lower, "open");
            QTRY_VERIFY(lower->property("opened").toBool());
            QTRY_VERIFY(host.item("lowerPage"));
            const QPoint corner = host.item("lowerPage")->mapToScene(QPointF(10, 10)).toPoint();
            QCOMPARE(host.window.grabWindow().pixelColor(corner), QColor(Qt::white));
            QMetaObject::invokeMethod(above, "open");
            QTRY_VERIFY(above->property("opened").toBool());
            QTRY_VERIFY2(host.window.grabWindow().pixelColor(corner).lightness() < 160,
                         "the sheet under the new layer is not dimmed");
            QMetaObject::invokeMethod(above, "close");
            QTRY_VERIFY(!above->property("visible").toBool());
            QTRY_COMPARE(host.window.grabWindow().pixelColor(corner), QColor(Qt::white));
            QMetaObject::invokeMethod(lower, "close");
            QTRY_VERIFY(!lower->property("visible").toBool());
            QMetaObject::invokeMethod(base, "close");
            QTRY_VERIFY(!base->property("visible").toBool());
        }
    }

    // A sheet alone is centred; one opened over a sheet lies low enough that
    // the sheet under it shows its title row, as far as the window allows.
    void sheetOverASheetLeavesItsTitleInSight_data()
    {
        QTest::addColumn<int>("lowerHeight");
        QTest::addColumn<int>("upperHeight");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<bool>("titleShows");
        QTest::newRow("picker over composer") << 510 << 480 << 760 << true;
        QTest::newRow("picker over composer, smallest window") << 510 << 480 << 640 << true;
        QTest::newRow("small over tall") << 616 << 120 << 640 << true;
        QTest::newRow("tall over small") << 200 << 600 << 640 << false;
        QTest::newRow("capped over capped") << 616 << 616 << 640 << false;
    }
    void sheetOverASheetLeavesItsTitleInSight()
    {
        QFETCH(int, lowerHeight);
        QFETCH(int, upperHeight);
        QFETCH(int, windowHeight);
        QFETCH(bool, titleShows);
        QmlPageHost host(options());
        host.window.resize(600, windowHeight);
        QVERIFY(host.load(QStringLiteral(
            "Item { anchors.fill: parent; property alias lower: lower; property alias upper: upper\n"
            "  Sheet { id: lower; page: Component { Rectangle { objectName: \"lowerPage\"; width: 460; height: %1 } } }\n"
            "  Sheet { id: upper; page: Component { Rectangle { objectName: \"upperPage\"; width: 560; height: %2 } } } }")
                                  .arg(lowerHeight).arg(upperHeight)));
        QTRY_COMPARE(host.window.height(), windowHeight);
        auto *lower = host.root->property("lower").value<QObject *>();
        auto *upper = host.root->property("upper").value<QObject *>();
        const auto frame = [&](const char *name) {
            QQuickItem *page = host.item(name);
            return page ? page->mapRectToScene(QRectF(0, 0, page->width(), page->height())) : QRectF();
        };
        for (int round = 0; round < 2; ++round) {
            QMetaObject::invokeMethod(lower, "open");
            QTRY_VERIFY(lower->property("opened").toBool() && host.item("lowerPage"));
            // Alone: in the middle of the window.
            QTRY_COMPARE(frame("lowerPage").center().y(), qRound(windowHeight / 2.0) * 1.0);
            const QRectF under = frame("lowerPage");
            QMetaObject::invokeMethod(upper, "open");
            QTRY_VERIFY(upper->property("opened").toBool() && host.item("upperPage"));
            QTRY_VERIFY(frame("upperPage").height() > 0);
            const QRectF over = frame("upperPage");
            // The one under stays where it was, and the one over it stays
            // inside the window, clear of its margin.
            QCOMPARE(frame("lowerPage"), under);
            QVERIFY2(over.top() >= 12 && over.bottom() <= windowHeight - 12,
                     qPrintable(QStringLiteral("upper sheet at %1..%2").arg(over.top()).arg(over.bottom())));
            QCOMPARE(over.top() >= under.top() + SheetStack::kHeadingBand, titleShows);
            QMetaObject::invokeMethod(upper, "close");
            QTRY_VERIFY(!upper->property("visible").toBool());
            QMetaObject::invokeMethod(lower, "close");
            QTRY_VERIFY(!lower->property("visible").toBool());
        }
    }

    // A page written inline in a file whose components are bound to it
    // builds, and binds to that file's ids.
    void boundInlinePageBuilds()
    {
        QmlPageHost host(options());
        QVERIFY(host.load(QStringLiteral(
            "Item { id: shop; anchors.fill: parent; property bool flag: false; property string given: \"礼物商城\"\n"
            "  Sheet { shown: shop.flag; onDismissed: shop.flag = false\n"
            "    page: Component { PlaceholderPage { title: shop.given } } } }"), QStringLiteral("pragma ComponentBehavior: Bound\n")));
        for (int round = 1; round <= 2; ++round) {
            host.root->setProperty("flag", true);
            QTRY_VERIFY(host.item("placeholderPage"));
            QCOMPARE(host.text("subPageTitle"), QStringLiteral("礼物商城"));
            host.click("subPageClose");
            QTRY_VERIFY(!host.item("placeholderPage"));
        }
    }

    // An alert follows its flag the same way; an answer closes it, so the
    // presenter resets the flag and the next true opens it again.
    void alertFollowsItsFlag()
    {
        QmlPageHost host(options());
        QVERIFY(host.load(QStringLiteral(
            "Item { id: root; anchors.fill: parent; property alias alert: alert; property bool flag: false; property string reply\n"
            "  AlertBox { id: alert; objectName: \"a\"; title: \"删除该会话？\"; shown: root.flag\n"
            "    buttons: [\"删除\", \"取消\"]; defaultButton: \"取消\"; cancelButton: \"取消\"; destructiveButton: \"删除\"\n"
            "    onAnswered: b => root.reply = b; onClosed: root.flag = false } }")));
        auto *alert = host.root->property("alert").value<QObject *>();
        host.root->setProperty("flag", true);
        QTRY_VERIFY(alert->property("opened").toBool());
        host.root->setProperty("flag", false);
        QTRY_VERIFY(!alert->property("visible").toBool());
        QVERIFY(host.root->property("reply").toString().isEmpty());

        for (int round = 0; round < 2; ++round) {
            host.root->setProperty("flag", true);
            QTRY_VERIFY(alert->property("opened").toBool());
            host.key(Qt::Key_Escape);
            QCOMPARE(host.root->property("reply").toString(), QStringLiteral("取消"));
            QTRY_VERIFY(!alert->property("visible").toBool());
            QVERIFY(!host.root->property("flag").toBool());
            host.root->setProperty("reply", QString());
        }
    }

    // The button that answers Return holds the focus, with its ring, as the
    // alert opens, also when the alert is opened in the same change that
    // gives it its buttons or names its default (those arrive a moment later).
    void alertFocusesItsReturnButton_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::newRow("buttons, then open") << QStringLiteral("alert.buttons = b; alert.defaultButton = d; alert.open()");
        QTest::newRow("open, then buttons") << QStringLiteral("alert.open(); alert.buttons = b; alert.defaultButton = d");
        QTest::newRow("open, buttons, then default") << QStringLiteral("alert.open(); alert.buttons = b; Qt.callLater(() => alert.defaultButton = d)");
        QTest::newRow("default, open, then buttons") << QStringLiteral("alert.defaultButton = d; alert.open(); Qt.callLater(() => alert.buttons = b)");
    }
    void alertFocusesItsReturnButton()
    {
        QFETCH(QString, steps);
        QmlPageHost host(options());
        QVERIFY(host.load(QStringLiteral(
            "Item { id: root; anchors.fill: parent; property alias alert: alert\n"
            "  function offer() { const b = [\"立即更新\", \"稍后再说\"]; const d = \"立即更新\"; %1 }\n"
            "  AlertBox { id: alert; objectName: \"a\"; title: \"发现新版本\"; cancelButton: \"稍后再说\" } }").arg(steps)));
        auto *alert = host.root->property("alert").value<QObject *>();
        QMetaObject::invokeMethod(host.root.get(), "offer");
        QTRY_VERIFY(alert->property("opened").toBool());
        QTRY_VERIFY(host.window.activeFocusItem());
        QTRY_COMPARE(host.window.activeFocusItem()->objectName(), QStringLiteral("aButton_立即更新"));
        QVERIFY(host.window.activeFocusItem()->property("visualFocus").toBool());
    }

    // The table takes only a named QML page; anything else is refused and
    // leaves the route as it was, and a name it lacks gives the "not found"
    // page with no properties.
    void routeTableTakesOnlyPages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a page") << QStringLiteral("kitRoute") << QStringLiteral("qrc:/Vorn/UI/SubPage.qml") << true;
        QTest::newRow("no name") << QString() << QStringLiteral("qrc:/Vorn/UI/SubPage.qml") << false;
        QTest::newRow("no address") << QStringLiteral("kitRoute") << QString() << false;
        QTest::newRow("not a QML file") << QStringLiteral("kitRoute") << QStringLiteral("qrc:/Vorn/UI/qmldir") << false;
        QTest::newRow("a folder") << QStringLiteral("kitRoute") << QStringLiteral("qrc:/Vorn/UI/") << false;
    }
    void routeTableTakesOnlyPages()
    {
        QFETCH(QString, name);
        QFETCH(QString, page);
        QFETCH(bool, taken);
        Routes &routes = Routes::shared();
        const QUrl before(QStringLiteral("qrc:/Vorn/UI/PlaceholderPage.qml"));
        QVERIFY(routes.add(QStringLiteral("kitRoute"), before, {{QStringLiteral("title"), QStringLiteral("旧")}}));
        QCOMPARE(routes.add(name, QUrl(page), {{QStringLiteral("title"), QStringLiteral("新")}}), taken);
        QCOMPARE(routes.page(QStringLiteral("kitRoute")), taken ? QUrl(page) : before);
        QCOMPARE(routes.properties(QStringLiteral("kitRoute")).value(QStringLiteral("title")).toString(),
                 taken ? QStringLiteral("新") : QStringLiteral("旧"));
        QVERIFY(!routes.has(QString()));
        QCOMPARE(routes.page(QStringLiteral("kitNoSuchRoute")), Routes::notFoundPage());
        QVERIFY(routes.properties(QStringLiteral("kitNoSuchRoute"), {{QStringLiteral("uid"), 5}}).isEmpty());
    }

    // A sheet named by route builds that route's page on every opening, from
    // the table's properties with the opener's laid over them as they are at
    // that opening; a name the table lacks shows the "not found" page, whose
    // button closes the sheet like any page's.
    void routeSheetBuildsItsPage_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("title");
        QTest::newRow("the table's properties") << QStringLiteral("kitPlaceholder") << QString() << QStringLiteral("默认");
        QTest::newRow("the opener's properties win") << QStringLiteral("kitPlaceholder") << QStringLiteral("礼物商城")
                                                     << QStringLiteral("礼物商城");
        QTest::newRow("unknown route") << QStringLiteral("noSuchPage") << QStringLiteral("礼物商城") << QString();
    }
    void routeSheetBuildsItsPage()
    {
        QFETCH(QString, route);
        QFETCH(QString, given);
        QFETCH(QString, title);
        QVERIFY(Routes::shared().add(QStringLiteral("kitPlaceholder"), QUrl(QStringLiteral("qrc:/Vorn/UI/PlaceholderPage.qml")),
                                     {{QStringLiteral("title"), QStringLiteral("默认")}}));
        QmlPageHost host(options());
        QVERIFY(host.load(QStringLiteral(
            "Item { id: top; anchors.fill: parent; property alias sheet: sheet; property bool flag: false\n"
            "  property string route; property string given\n"
            "  Sheet { id: sheet; shown: top.flag; onDismissed: top.flag = false; route: top.route\n"
            "    routeProperties: top.given === \"\" ? ({}) : ({ title: top.given }) } }")));
        host.root->setProperty("route", route);
        auto *sheet = host.root->property("sheet").value<QObject *>();
        QSignalSpy dismissed(sheet, SIGNAL(dismissed()));
        for (int round = 1; round <= 2; ++round) {
            // Read at the opening: the second opening shows the new text.
            const QString suffix = round == 2 && !given.isEmpty() ? QStringLiteral("·二") : QString();
            host.root->setProperty("given", given.isEmpty() ? given : given + suffix);
            host.root->setProperty("flag", true);
            if (title.isEmpty()) {
                QTRY_VERIFY(host.item("notFoundBack"));
                QVERIFY(!host.item("placeholderPage"));
                host.click("notFoundBack");
            } else {
                QTRY_VERIFY(host.item("placeholderPage"));
                QCOMPARE(host.text("subPageTitle"), title + suffix);
                host.click("subPageClose");
            }
            QTRY_VERIFY(!sheet->property("visible").toBool());
            QTRY_VERIFY(!host.item("placeholderPage") && !host.item("notFoundBack"));
            QCOMPARE(dismissed.count(), round);
            QVERIFY(!host.root->property("flag").toBool());
        }
    }

    // A page given as a component takes what it shows from pageProperties:
    // on every opening, already as it starts (nothing is drawn with a
    // default first), and again while it is open when they change.
    void inlinePageTakesItsProperties()
    {
        QmlPageHost host(options());
        QVERIFY(host.load(QStringLiteral(
            "Item { id: top; anchors.fill: parent; property alias sheet: sheet; property bool flag: false\n"
            "  property string given: \"默认\"\n"
            "  Sheet { id: sheet; shown: top.flag; onDismissed: top.flag = false\n"
            "    page: Component { PlaceholderPage { property string atStart; Component.onCompleted: atStart = title } }\n"
            "    pageProperties: ({ title: top.given }) } }")));
        auto *sheet = host.root->property("sheet").value<QObject *>();
        for (int round = 1; round <= 2; ++round) {
            const QString opened = QStringLiteral("礼物商城") + QString::number(round);
            host.root->setProperty("given", opened);
            host.root->setProperty("flag", true);
            QTRY_VERIFY(host.item("placeholderPage"));
            QCOMPARE(host.item("placeholderPage")->property("atStart").toString(), opened);
            QCOMPARE(host.text("subPageTitle"), opened);
            host.root->setProperty("given", QStringLiteral("我的礼物"));
            QCOMPARE(host.text("subPageTitle"), QStringLiteral("我的礼物"));
            host.click("subPageClose");
            QTRY_VERIFY(!sheet->property("visible").toBool());
            QTRY_VERIFY(!host.item("placeholderPage"));
        }
    }
};

QTEST_MAIN(TstUiSheets)
#include "tst_ui_sheets.moc"

#include "AppDriver.h"

#include <AppState.h>
#include <Palette.h>
#include <VornService.h>

#include <QAccessible>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace AppDriver;
using namespace Qt::StringLiterals;

// Layers of the signed-in window as a keyboard and a screen-reader user meet
// them: over each tab, a conversation, a sheet and an alert are opened in
// turn; while each is the top layer, the Tab chain and the accessibility tree
// hold only it (the sidebar stays beside a conversation, the toast above
// everything), and closing each gives the focus back where it was. Also the
// alerts that destroy something default to "取消", and every multi-line
// field lets Tab leave without typing into it.
class TestLayers : public QObject
{
    Q_OBJECT

private:
    VornService m_service;
    std::unique_ptr<SignedInApp> m_app;
    qint64 m_tid = 0;
    QString m_peer;

    QQuickWindow *w() const { return m_app->window(); }

    static QString describe(QQuickItem *item)
    {
        QString name = item->objectName();
        if (name.isEmpty())
            name = QString::fromLatin1(item->metaObject()->className());
        const QString text = item->property("text").toString();
        return text.isEmpty() ? name : name + QStringLiteral(" \"") + text.left(20) + QLatin1Char('"');
    }

    // Everything a screen reader can reach from the window, shown ones only.
    static void readerNodes(QAccessibleInterface *iface, QList<QAccessibleInterface *> &out, int depth = 0)
    {
        if (!iface || depth > 120 || iface->state().invisible)
            return;
        out.append(iface);
        for (int i = 0; i < iface->childCount(); ++i)
            readerNodes(iface->child(i), out, depth + 1);
    }

    // A node a reader would stop on: a control or a text, or anything named.
    static bool speaks(QAccessibleInterface *iface)
    {
        switch (iface->role()) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::EditableText:
        case QAccessible::StaticText:
        case QAccessible::Link:
        case QAccessible::ComboBox:
        case QAccessible::Slider:
        case QAccessible::SpinBox:
        case QAccessible::PageTab:
        case QAccessible::ListItem:
            return true;
        default:
            return !iface->text(QAccessible::Name).trimmed().isEmpty();
        }
    }

    static bool within(QQuickItem *item, const QList<QQuickItem *> &places)
    {
        for (QQuickItem *p : places) {
            if (p && (p == item || p->isAncestorOf(item)))
                return true;
        }
        return false;
    }

    // Faults of the Tab chain and the accessibility tree while `live` are the
    // only places that should answer. Leaves the focus where it found it.
    QStringList outsideFaults(const QList<QQuickItem *> &live, const QString &top)
    {
        QStringList faults;
        QList<QQuickItem *> places = live;
        places.append(item(w(), "toastLayer"));
        QList<QAccessibleInterface *> nodes;
        readerNodes(QAccessible::queryAccessibleInterface(w()), nodes);
        int reached = 0;
        for (QAccessibleInterface *node : nodes) {
            auto *it = qobject_cast<QQuickItem *>(node->object());
            if (!it || !speaks(node))
                continue;
            if (within(it, places))
                ++reached;
            else if (faults.size() < 12)
                faults.append(QStringLiteral("a reader reaches %1 (%2) under %3")
                                  .arg(describe(it), node->text(QAccessible::Name), top));
        }
        if (reached == 0)
            faults.append(QStringLiteral("a reader finds nothing in ") + top);

        QQuickItem *start = w()->activeFocusItem();
        QQuickItem *first = nullptr;
        for (int press = 0; press < 200; ++press) {
            QTest::keyClick(w(), Qt::Key_Tab);
            QQuickItem *now = w()->activeFocusItem();
            if (!now) {
                faults.append(QStringLiteral("Tab left nothing focused over ") + top);
                break;
            }
            if (now == first)
                break;
            if (!first)
                first = now;
            if (!within(now, live)) {
                faults.append(QStringLiteral("Tab reaches %1 under %2").arg(describe(now), top));
                break;
            }
        }
        if (start)
            start->forceActiveFocus();
        return faults;
    }

    // A sheet with a field and a button, and an alert, over the window.
    std::unique_ptr<QQuickItem> probes()
    {
        QQmlEngine *engine = m_app->app->engine();
        QQmlComponent component(engine);
        component.setData(
            "import QtQuick\nimport Vorn.UI\n"
            "Item {\n anchors.fill: parent\n"
            " readonly property var sheet: probeSheet\n readonly property var alert: probeAlert\n"
            " Sheet { id: probeSheet; objectName: \"probeSheet\"\n"
            "  page: Component { Column { width: 360; padding: 20; spacing: 10\n"
            "   EditField { width: 320; objectName: \"probeField\"; label: \"探针\" }\n"
            "   BrandButton { width: 320; objectName: \"probeButton\"; title: \"探针按钮\" } } } }\n"
            " AlertBox { id: probeAlert; objectName: \"probeAlert\"; title: \"探针提醒\"; message: \"只为看看焦点\"\n"
            "  buttons: [\"好\", \"取消\"]; defaultButton: \"好\"; cancelButton: \"取消\" }\n"
            "}\n",
            QUrl(QStringLiteral("qrc:/layer_probes.qml")));
        std::unique_ptr<QQuickItem> harness(qobject_cast<QQuickItem *>(component.beginCreate(engine->rootContext())));
        if (!harness) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        harness->setParentItem(w()->contentItem());
        component.completeCreate();
        return harness;
    }

    // A non-visual object (a state, an alert) declared in some item of the scene.
    QObject *object(const QString &name) const
    {
        QList<QQuickItem *> queue{sceneRoot(w())};
        while (!queue.isEmpty()) {
            QQuickItem *it = queue.takeFirst();
            if (QObject *found = it->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
                return found;
            queue.append(it->childItems());
        }
        return nullptr;
    }

    static QQuickItem *popupContent(QObject *popup)
    {
        return popup->property("contentItem").value<QQuickItem *>();
    }

    // The sheet layer (popup content) around `inside`.
    static QQuickItem *sheetLayerOf(QQuickItem *inside)
    {
        for (QQuickItem *p = inside; p; p = p->parentItem()) {
            if (p->objectName() == QLatin1String("sheetLayer"))
                return p;
        }
        return nullptr;
    }

    // "" while the focus rests on a control a person can use (one Tab
    // reaches or a text field, shown and enabled), else what it rests on.
    QString focusFault() const
    {
        QQuickItem *now = w()->activeFocusItem();
        if (!now)
            return QStringLiteral("nothing focused");
        const bool control = now->activeFocusOnTab() || now->inherits("QQuickTextInput")
                             || now->inherits("QQuickTextEdit");
        if (!control || !now->isVisible() || !now->isEnabled())
            return QStringLiteral("the focus rests on ") + describe(now);
        return {};
    }

    // Lets queued focus moves, list rebuilds and loads run.
    static void idle(int rounds = 40)
    {
        for (int i = 0; i < rounds; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
    }

    int sentMessages() const
    {
        int sent = 0;
        for (const LoggedRequest &r : m_service.requestLog())
            sent += r.method == "POST" && r.path.endsWith(QStringLiteral("/messages"));
        return sent;
    }

    void selectTab(const QString &title)
    {
        QQuickItem *button = item(w(), ("tabButton_" + title.toUtf8()).constData());
        QVERIFY(button);
        click(w(), button);
        QTRY_VERIFY(item(w(), "tabPage") && item(w(), "tabPage")->property("item").value<QQuickItem *>());
        // Let the page's first loads answer and lay out.
        for (int i = 0; i < 30; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
    }

private slots:
    void initTestCase()
    {
        RunTimeWarnings::failOnAny();
        QVERIFY(m_service.listen(0));
        m_app = std::make_unique<SignedInApp>(m_service);
        QVERIFY(m_app->started);
        QCoro::waitFor(m_app->store()->loadThreads());
        QVERIFY(!m_app->store()->threads().isEmpty());
        m_tid = m_app->store()->threads().constFirst().id;
        m_peer = m_app->store()->threads().constFirst().user.nickname;
    }

    void cleanupTestCase() { m_app.reset(); }

    void onlyTheTopLayerAnswers_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("withChat");
        for (const char *tab : {"遇见", "消息", "动态", "我的"}) {
            QTest::addRow("%s", tab) << QString::fromUtf8(tab) << false;
            QTest::addRow("%s, conversation", tab) << QString::fromUtf8(tab) << true;
        }
    }
    void onlyTheTopLayerAnswers()
    {
        QFETCH(QString, tab);
        QFETCH(bool, withChat);
        selectTab(tab);
        QQuickItem *page = item(w(), "tabPage");
        QQuickItem *sidebar = item(w(), "sidebar");
        // A control of the page holds the focus, as after walking to it.
        for (int i = 0; i < 80 && !page->isAncestorOf(w()->activeFocusItem()); ++i)
            QTest::keyClick(w(), Qt::Key_Tab);
        QQuickItem *pageFocus = w()->activeFocusItem();
        QVERIFY2(page->isAncestorOf(pageFocus), "Tab never reaches the page");

        QStringList faults;
        if (withChat) {
            QObject *shell = object(QStringLiteral("shellState"));
            QVERIFY(shell);
            QVERIFY(QMetaObject::invokeMethod(shell, "openChat", Q_ARG(QString, QString::number(m_tid)), Q_ARG(QString, m_peer)));
            QTRY_VERIFY(showing(w(), "ChatView"));
            QQuickItem *chat = item(w(), "ChatView");
            QTRY_VERIFY2(chat->isAncestorOf(w()->activeFocusItem()), "the focus stays outside the conversation");
            faults += outsideFaults({chat, sidebar}, QStringLiteral("the conversation"));
        }

        std::unique_ptr<QQuickItem> harness = probes();
        QVERIFY(harness);
        QObject *sheet = harness->property("sheet").value<QObject *>();
        QObject *alert = harness->property("alert").value<QObject *>();
        QQuickItem *beforeSheet = w()->activeFocusItem();
        QVERIFY(QMetaObject::invokeMethod(sheet, "open"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QQuickItem *sheetTop = popupContent(sheet);
        QTRY_VERIFY2(sheetTop->isAncestorOf(w()->activeFocusItem()), "the focus stays outside the sheet");
        faults += outsideFaults({sheetTop}, QStringLiteral("the sheet"));

        QQuickItem *beforeAlert = w()->activeFocusItem();
        QVERIFY(QMetaObject::invokeMethod(alert, "open"));
        QTRY_VERIFY(alert->property("opened").toBool());
        QQuickItem *alertTop = popupContent(alert);
        QTRY_VERIFY2(alertTop->isAncestorOf(w()->activeFocusItem()), "the focus stays outside the alert");
        faults += outsideFaults({alertTop}, QStringLiteral("the alert"));
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));

        QTest::keyClick(w(), Qt::Key_Escape);
        QTRY_VERIFY(!alert->property("visible").toBool());
        QTRY_COMPARE(w()->activeFocusItem(), beforeAlert);
        QTest::keyClick(w(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QTRY_COMPARE(w()->activeFocusItem(), beforeSheet);
        if (withChat) {
            // Escape with nothing over the conversation goes back to the list.
            QTest::keyClick(w(), Qt::Key_Escape);
            QTRY_VERIFY(!showing(w(), "ChatView"));
        }
        QTRY_COMPARE(w()->activeFocusItem(), pageFocus);
        // The page answers again.
        QStringList after = outsideFaults({page, sidebar}, QStringLiteral("nothing"));
        QVERIFY2(after.isEmpty(), qPrintable(QLatin1Char('\n') + after.join(QLatin1Char('\n'))));
    }

    // "去聊天" on the likes page opens the conversation beneath the sheet,
    // which stays open. Until it closes, typing, Return, a click on the
    // shade and Tab all stay in the sheet and nothing reaches the
    // conversation; Escape closes the sheet, and then the conversation's
    // input has the focus.
    void aConversationOpenedUnderASheetWaits()
    {
        selectTab(u"遇见"_s);
        QQuickItem *likes = item(w(), "likesButton");
        QVERIFY(likes);
        reveal(likes);
        click(w(), likes);
        QTRY_VERIFY(showing(w(), "likesPage"));
        QQuickItem *sheetTop = sheetLayerOf(item(w(), "likesPage"));
        QVERIFY(sheetTop);
        click(w(), item(w(), "likesSeg1"));
        QTRY_VERIFY(!items(w(), "likesChat").isEmpty());
        // The rows a person sees: until the list lays out its next frame it
        // still holds the rows of the segment before, whose people left it
        // (under X11 that frame waits for the display). A key on a button of
        // such a row rightly acts on nobody: the row goes and the focus with it.
        QVERIFY(drawFrame(w()));
        m_service.clearRequestLog();
        QQuickItem *go = items(w(), "likesChat").first();
        go->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w(), Qt::Key_Space);
        QTRY_VERIFY(showing(w(), "ChatView"));
        QQuickItem *input = item(w(), "chatInput");
        QVERIFY(input);
        idle();
        QVERIFY(showing(w(), "likesPage"));
        QVERIFY2(sheetTop->isAncestorOf(w()->activeFocusItem()),
                 qPrintable(QStringLiteral("the focus went to ") + describe(w()->activeFocusItem())));

        QTest::keyClick(w(), 'Z');
        QTest::keyClick(w(), 'Z');
        QTest::keyClick(w(), Qt::Key_Return);
        idle();
        // A click on the shade over the sidebar, then typing again.
        QTest::mouseClick(w(), Qt::LeftButton, {}, QPoint(40, w()->height() - 120));
        QTest::keyClick(w(), 'Z');
        QTest::keyClick(w(), 'Z');
        QTest::keyClick(w(), Qt::Key_Return);
        idle();
        QCOMPARE(sentMessages(), 0);
        QVERIFY(showing(w(), "likesPage"));
        input = item(w(), "chatInput");
        QVERIFY(input);
        QCOMPARE(input->property("text").toString(), QString());
        QVERIFY2(sheetTop->isAncestorOf(w()->activeFocusItem()), "the focus left the sheet");

        const QStringList faults = outsideFaults({sheetTop}, QStringLiteral("the likes sheet"));
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));

        QTest::keyClick(w(), Qt::Key_Escape);
        QTRY_VERIFY(!showing(w(), "likesPage"));
        QVERIFY(showing(w(), "ChatView"));
        input = item(w(), "chatInput");
        QTRY_COMPARE(w()->activeFocusItem(), input);
        idle();
        QCOMPARE(w()->activeFocusItem(), input);
        QTest::keyClick(w(), Qt::Key_Escape);
        QTRY_VERIFY(!showing(w(), "ChatView"));
    }

    // After an action that takes away the focused control, the focus goes on
    // to a control, never nowhere.
    void focusNeverLeftNowhere_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Return on a tab over a conversation") << u"tab"_s;
        QTest::newRow("送出 in the gift sheet") << u"gift"_s;
    }
    void focusNeverLeftNowhere()
    {
        QFETCH(QString, action);
        selectTab(u"消息"_s);
        QObject *shell = object(QStringLiteral("shellState"));
        QVERIFY(shell);
        QVERIFY(QMetaObject::invokeMethod(shell, "openChat", Q_ARG(QString, QString::number(m_tid)), Q_ARG(QString, m_peer)));
        QTRY_VERIFY(showing(w(), "ChatView"));
        idle();
        if (action == u"tab"_s) {
            QQuickItem *tab = item(w(), "tabButton_动态");
            tab->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(w(), Qt::Key_Return);
            QTRY_VERIFY(!showing(w(), "ChatView"));
            QTRY_VERIFY(showing(w(), "FeedPage") || item(w(), "tabPage")->property("item").value<QQuickItem *>());
            idle(80);
            QVERIFY2(focusFault().isEmpty(), qPrintable(focusFault()));
            selectTab(u"消息"_s);
            return;
        }
        click(w(), item(w(), "chatGiftButton"));
        QTRY_VERIFY(showing(w(), "chatGiftSheet"));
        QTRY_VERIFY(!items(w(), "chatGiftSend").isEmpty());
        QQuickItem *send = items(w(), "chatGiftSend").first();
        QQuickItem *sheetTop = sheetLayerOf(send);
        send->forceActiveFocus(Qt::TabFocusReason);
        const QString title = item(w(), "chatGiftTitle")->property("text").toString();
        QTest::keyClick(w(), Qt::Key_Space);
        QTRY_VERIFY(m_app->store()->toastText().startsWith(u"已送出"_s));
        QTRY_VERIFY(item(w(), "chatGiftTitle")->property("text").toString() != title);
        idle(80);
        QVERIFY2(focusFault().isEmpty(), qPrintable(focusFault()));
        QVERIFY2(sheetTop->isAncestorOf(w()->activeFocusItem()), "the focus left the gift sheet");
        // The same place: the first gift's "送出" again.
        QCOMPARE(w()->activeFocusItem(), items(w(), "chatGiftSend").first());
        QTest::keyClick(w(), Qt::Key_Escape);
        QTRY_VERIFY(!showing(w(), "chatGiftSheet"));
        QTest::keyClick(w(), Qt::Key_Escape);
        QTRY_VERIFY(!showing(w(), "ChatView"));
    }

    // "取消" holds the focus and answers Return where the alert destroys;
    // the destructive button keeps the filled brand look and answers Space
    // once focused. Other alerts keep their emphasised default.
    void destructiveAlertsDefaultToCancel_data()
    {
        QTest::addColumn<QString>("destructive");
        QTest::addColumn<QString>("onReturn");
        QTest::newRow("destroys") << u"删除"_s << u"取消"_s;
        QTest::newRow("plain") << QString() << u"删除"_s;
    }
    void destructiveAlertsDefaultToCancel()
    {
        QFETCH(QString, destructive);
        QFETCH(QString, onReturn);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QQmlComponent component(m_app->app->engine());
        component.setData(QStringLiteral("import QtQuick\nimport Vorn.UI\n"
                                         "Item { anchors.fill: parent; readonly property var alert: a\n"
                                         "AlertBox { id: a; objectName: \"ask\"; title: \"删除该会话？\"; buttons: [\"删除\", \"取消\"]\n"
                                         " defaultButton: \"删除\"; cancelButton: \"取消\"; destructiveButton: \"%1\"\n"
                                         " property string answer; onAnswered: b => answer = b } }\n")
                              .arg(destructive)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/destructive.qml")));
        std::unique_ptr<QQuickItem> harness(qobject_cast<QQuickItem *>(component.beginCreate(m_app->app->engine()->rootContext())));
        QVERIFY2(harness, qPrintable(component.errorString()));
        harness->setParentItem(w()->contentItem());
        component.completeCreate();
        QObject *alert = harness->property("alert").value<QObject *>();
        QVERIFY(alert);
        const QString other = onReturn == u"删除"_s ? u"取消"_s : u"删除"_s;
        auto button = [&](const QString &title) { return item(w(), ("askButton_" + title).toUtf8().constData()); };

        struct Press { Qt::Key key; bool tabFirst; QString answer; };
        const Press presses[] = {{Qt::Key_Return, false, onReturn}, {Qt::Key_Space, false, onReturn},
                                 {Qt::Key_Space, true, other}};
        for (const Press &press : presses) {
            QVERIFY(QMetaObject::invokeMethod(alert, "open"));
            QTRY_VERIFY(alert->property("opened").toBool());
            QCOMPARE(w()->activeFocusItem(), button(onReturn));
            // The destructive (or plain default) button is the filled one.
            auto *fill = button(u"删除"_s)->property("background").value<QQuickItem *>();
            QCOMPARE(fill->property("color").value<QColor>().rgb(), Palette::brand().rgb());
            if (press.tabFirst)
                QTest::keyClick(w(), Qt::Key_Tab);
            QTest::keyClick(w(), press.key);
            QTRY_VERIFY(!alert->property("visible").toBool());
            QCOMPARE(alert->property("answer").toString(), press.answer);
        }
    }

    // The sign-out alert of the me tab: a stray Return keeps the session.
    void returnInTheSignOutAlertCancels()
    {
        selectTab(u"我的"_s);
        QObject *alert = object(QStringLiteral("logoutAlert"));
        QVERIFY(alert);
        QVERIFY(QMetaObject::invokeMethod(alert, "open"));
        QTRY_VERIFY(alert->property("opened").toBool());
        QTest::keyClick(w(), Qt::Key_Return);
        QTRY_VERIFY(!alert->property("visible").toBool());
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QVERIFY(showing(w(), "mainShell"));
        QVERIFY(m_app->store()->me());
    }

    // Every multi-line field of the app: Tab and Shift+Tab leave it and never
    // type into it. The pages listed are every page whose QML holds one.
    void tabLeavesEveryMultiLineField_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("page");
        QTest::newRow("profile editing") << "ProfileEditPage.qml" << "import Vorn.SignIn\nProfileEditPage {}";
        QTest::newRow("profile editor") << "EditProfileView.qml" << "import Vorn.SignIn\nEditProfileView {}";
        QTest::newRow("composer") << "ComposerSheet.qml" << "import Vorn.Feed\nComposerSheet {}";
        QTest::newRow("feedback") << "FeedbackView.qml" << "import Vorn.Account\nFeedbackView {}";
        QTest::newRow("deactivation") << "DeactivateView.qml" << "import Vorn.Account\nDeactivateView {}";
        QTest::newRow("report") << "ReportReasonSheet.qml"
                                << "import Vorn.UI\nReportReasonSheet { kind: \"user\"; targetId: \"1\"; targetName: \"某人\" }";
    }
    void tabLeavesEveryMultiLineField()
    {
        QFETCH(QString, file);
        QFETCH(QString, page);
        QQmlEngine *engine = m_app->app->engine();
        QQmlComponent component(engine);
        const QString source = page.section(QLatin1Char('\n'), 0, 0) + QStringLiteral(
            "\nimport QtQuick\nimport Vorn.UI\nItem { anchors.fill: parent; readonly property var sheet: s\n"
            " Sheet { id: s; page: Component { %1 } } }\n").arg(page.section(QLatin1Char('\n'), 1));
        component.setData(source.toUtf8(), QUrl(QStringLiteral("qrc:/multiline.qml")));
        std::unique_ptr<QQuickItem> harness(qobject_cast<QQuickItem *>(component.beginCreate(engine->rootContext())));
        QVERIFY2(harness, qPrintable(component.errorString()));
        harness->setParentItem(w()->contentItem());
        component.completeCreate();
        QObject *sheet = harness->property("sheet").value<QObject *>();
        QVERIFY(QMetaObject::invokeMethod(sheet, "open"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        auto *root = sheet->property("pageItem").value<QQuickItem *>();
        QVERIFY(root);
        auto multiLine = [root] {
            QList<QQuickItem *> found;
            QList<QQuickItem *> queue{root};
            while (!queue.isEmpty()) {
                QQuickItem *it = queue.takeFirst();
                if (it->inherits("QQuickTextEdit") && !it->property("readOnly").toBool() && it->isVisible())
                    found.append(it);
                queue.append(it->childItems());
            }
            return found;
        };
        // Some pages show their form once their first load has answered.
        QList<QQuickItem *> editors;
        QTRY_VERIFY2_WITH_TIMEOUT(!(editors = multiLine()).isEmpty(), qPrintable(file), 10000);
        for (QQuickItem *editor : editors) {
            for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                reveal(editor);
                editor->forceActiveFocus(Qt::TabFocusReason);
                QTRY_VERIFY(editor->hasActiveFocus());
                const QString before = editor->property("text").toString();
                QTest::keyClick(w(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                QVERIFY2(!editor->hasActiveFocus(), qPrintable(file + QStringLiteral(": the focus stays")));
                QVERIFY(w()->activeFocusItem());
                QCOMPARE(editor->property("text").toString(), before);
                QVERIFY(!editor->property("text").toString().contains(QLatin1Char('\t')));
            }
        }
        QTest::keyClick(w(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }

    // The list above names every page with a multi-line field: a new one
    // must join it. Only the kit's EditField may build a multi-line editor.
    void everyMultiLineFieldIsListed()
    {
        const QStringList listed{u"ProfileEditPage.qml"_s, u"EditProfileView.qml"_s, u"ComposerSheet.qml"_s,
                                 u"FeedbackView.qml"_s, u"DeactivateView.qml"_s, u"ReportReasonSheet.qml"_s};
        QStringList faults;
        for (const char *folder : {"/features", "/app", "/ui/qml", "/updater"}) {
            QDirIterator it(QStringLiteral(VORN_SOURCE_DIR) + QLatin1String(folder), {u"*.qml"_s}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(f.readAll());
                const QString name = QFileInfo(path).fileName();
                if (name == u"EditField.qml"_s)
                    continue;
                if (text.contains(u"TextArea"_s))
                    faults.append(name + QStringLiteral(": a multi-line editor outside the kit's EditField"));
                if (text.contains(QRegularExpression(QStringLiteral("tall:\\s*true"))) && !listed.contains(name))
                    faults.append(name + QStringLiteral(": a multi-line field the Tab test does not open"));
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestLayers)
#include "tst_e2e_layers.moc"

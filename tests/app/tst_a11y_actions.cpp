#include "AppDriver.h"
#include "SheetPages.h"

#include <AppState.h>
#include <VornService.h>

#include <QAccessible>
#include <QMetaMethod>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace AppDriver;
using namespace Qt::StringLiterals;

// Counts the emissions of the signals it is connected to.
class Hits : public QObject
{
    Q_OBJECT
public:
    int count = 0;
public slots:
    void hit() { ++count; }
};

// Every page and sheet that the keyboard test opens (SheetPages), read as a
// screen reader reads it: each control in the accessibility tree with a press
// or toggle action is pressed through Qt's accessibility interface, as AT-SPI
// does, and must then fire its own click (or toggle), for every such action it
// offers; every greyed-out button reports itself disabled. A press that closes
// the page opens it again, and the walk goes on with the next control.
class TestA11yActions : public QObject
{
    Q_OBJECT

private:
    VornService m_service;
    std::unique_ptr<SignedInApp> m_app;
    QVariantMap m_props;

    std::unique_ptr<QQuickItem> m_harness;
    QPointer<QObject> m_sheet;
    QPointer<QQuickItem> m_page;

    static QString describe(QAccessibleInterface *face)
    {
        const QObject *o = face->object();
        const QString type = o ? (o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                            : o->objectName())
                               : QStringLiteral("?");
        return QStringLiteral("%1 \"%2\"").arg(type, face->text(QAccessible::Name).left(24));
    }

    static QStringList pressActions(QAccessibleInterface *face)
    {
        QStringList out;
        if (QAccessibleActionInterface *actions = face->actionInterface()) {
            for (const QString &name : actions->actionNames()) {
                if (name == QAccessibleActionInterface::pressAction() || name == QAccessibleActionInterface::toggleAction())
                    out.append(name);
            }
        }
        return out;
    }

    // A screen reader triggers a node's first action: a control's first is
    // its press (or its toggle, or a stepper's step), never a mere focus.
    // Whatever a reader hears as a control offers that press.
    static QStringList defaultActionFaults(const QList<QAccessibleInterface *> &nodes)
    {
        const QStringList acting = {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction(),
                                    QAccessibleActionInterface::increaseAction()};
        const QList<QAccessible::Role> controls = {QAccessible::Button, QAccessible::PageTab, QAccessible::CheckBox,
                                                   QAccessible::RadioButton};
        QStringList faults;
        for (QAccessibleInterface *face : nodes) {
            QAccessibleActionInterface *actions = face->actionInterface();
            const QStringList names = actions ? actions->actionNames() : QStringList();
            const bool acts = std::any_of(names.cbegin(), names.cend(), [&](const QString &n) { return acting.contains(n); });
            if (acts && !acting.contains(names.constFirst()))
                faults.append(QStringLiteral("first action %1 (%2): %3").arg(names.constFirst(), names.join(QLatin1Char(',')), describe(face)));
            if (!acts && controls.contains(face->role()) && !face->state().disabled)
                faults.append(QStringLiteral("a control without a press: ") + describe(face));
        }
        return faults;
    }

    static bool isText(QAccessibleInterface *f)
    {
        return f->role() == QAccessible::StaticText || f->role() == QAccessible::Heading;
    }

    // A text is read once: no node says again what a text inside it says (a
    // tag named on its frame and again on its label, an alert named by its
    // title over that title), and no control holds a text its own name
    // already reads (a card named "许知远" over a label "许知远", a row named
    // "陈默，…" over its name and preview).
    static QStringList readTwiceFaults(const QList<QAccessibleInterface *> &nodes)
    {
        QStringList faults;
        for (QAccessibleInterface *face : nodes) {
            const QString name = face->text(QAccessible::Name);
            if (name.trimmed().isEmpty())
                continue;
            const bool control = !pressActions(face).isEmpty();
            QList<QAccessibleInterface *> inside;
            walk(face, inside);
            for (QAccessibleInterface *inner : inside) {
                const QString said = inner->text(QAccessible::Name);
                if (isText(inner) && !said.trimmed().isEmpty() && (said == name || (control && name.contains(said)))) {
                    faults.append(QStringLiteral("read twice: %1 over %2").arg(describe(face), describe(inner)));
                    break;
                }
            }
        }
        return faults;
    }

    // Buttons of repeated rows say whose they are: no two of the same kind
    // (rows of a list share their objectName) that a reader hears at once
    // share a name ("跳过" six times says nothing of whom).
    static QStringList sameNameFaults(const QList<QAccessibleInterface *> &nodes)
    {
        QStringList faults;
        QHash<QString, int> seen;
        QSet<QObject *> counted;
        for (QAccessibleInterface *face : nodes) {
            if (face->role() != QAccessible::Button || pressActions(face).isEmpty() || !face->object())
                continue;
            if (counted.contains(face->object()))
                continue;
            counted.insert(face->object());
            const QString name = face->object()->objectName() + QLatin1Char('|') + face->text(QAccessible::Name);
            if (++seen[name] == 2)
                faults.append(QStringLiteral("two buttons read alike: ") + describe(face));
        }
        return faults;
    }

    // A page, sheet or alert has one heading: a reader jumps to it to learn
    // where it is, and a second one would say it is somewhere else.
    static QStringList headingFaults(const QList<QAccessibleInterface *> &nodes)
    {
        QStringList headings;
        for (QAccessibleInterface *face : nodes) {
            if (face->role() == QAccessible::Heading)
                headings.append(describe(face));
        }
        if (headings.size() == 1)
            return {};
        return {QStringLiteral("%1 headings instead of one: %2").arg(headings.size()).arg(headings.join(QStringLiteral(", ")))};
    }

    // Every text drawn is in the tree, unless it is a control's own label or
    // a field's placeholder (the control says it) or left out on purpose
    // (Accessible.ignored, on it or around it).
    static QStringList unreadTextFaults(QQuickItem *from)
    {
        QStringList faults;
        const auto attachedOf = [](const QQuickItem *item) -> QObject * {
            for (QObject *c : item->children()) {
                if (c->inherits("QQuickAccessibleAttached"))
                    return c;
            }
            return nullptr;
        };
        const auto hasAttached = [&](const QQuickItem *item) { return attachedOf(item) != nullptr; };
        std::function<void(QQuickItem *, bool)> visit = [&](QQuickItem *item, bool inControl) {
            if (!item->isVisible() || item->opacity() <= 0)
                return;
            if (item->property("kitControl").toBool() || item->inherits("QQuickAbstractButton")
                || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
                inControl = true;
            if (QObject *a = attachedOf(item); a && a->property("ignored").toBool())
                inControl = true;
            if (!inControl && item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty()
                && !hasAttached(item))
                faults.append(QStringLiteral("text not in the tree: \"%1\"").arg(item->property("text").toString().left(24)));
            for (QQuickItem *child : item->childItems())
                visit(child, inControl);
        };
        visit(from, false);
        return faults;
    }

    static QStringList readerFaults(const QList<QAccessibleInterface *> &nodes)
    {
        return defaultActionFaults(nodes) + readTwiceFaults(nodes) + unnamedGroupFaults(nodes) + sameNameFaults(nodes);
    }

    // A choice among radio buttons is a group a reader names ("我是"):
    // each radio button sits in a named group.
    static QStringList unnamedGroupFaults(const QList<QAccessibleInterface *> &nodes)
    {
        QStringList faults;
        for (QAccessibleInterface *face : nodes) {
            if (face->role() != QAccessible::RadioButton)
                continue;
            QAccessibleInterface *group = face->parent();
            if (!group || group->role() != QAccessible::Grouping || group->text(QAccessible::Name).trimmed().isEmpty())
                faults.append(QStringLiteral("radio button outside a named group: ") + describe(face));
        }
        return faults;
    }

    // Every node below `face` in tree order that a reader shows.
    static void walk(QAccessibleInterface *face, QList<QAccessibleInterface *> &out, int depth = 0)
    {
        for (int i = 0; face && depth < 64 && i < face->childCount(); ++i) {
            QAccessibleInterface *child = face->child(i);
            if (!child || !child->isValid() || child->state().invisible)
                continue;
            out.append(child);
            walk(child, out, depth + 1);
        }
    }

    // The nodes of the page: from the nearest node holding it (an item takes
    // part in the tree only once it has accessible properties), those whose
    // item lies on the page.
    static QList<QAccessibleInterface *> nodesOf(QQuickItem *page)
    {
        QAccessibleInterface *top = nullptr;
        for (QQuickItem *up = page; up && !top; up = up->parentItem())
            top = QAccessible::queryAccessibleInterface(up);
        QList<QAccessibleInterface *> all;
        walk(top, all);
        QList<QAccessibleInterface *> mine;
        for (QAccessibleInterface *face : all) {
            auto *item = qobject_cast<QQuickItem *>(face->object());
            if (item && (item == page || page->isAncestorOf(item)))
                mine.append(face);
        }
        return mine;
    }

    // The pressable nodes of the page, each keyed by what a reader hears of
    // it (numbered when repeated).
    static QList<std::pair<QString, QAccessibleInterface *>> pressables(QQuickItem *page)
    {
        QList<std::pair<QString, QAccessibleInterface *>> out;
        QHash<QString, int> seen;
        for (QAccessibleInterface *face : nodesOf(page)) {
            if (pressActions(face).isEmpty())
                continue;
            const QString key = describe(face);
            out.append({key + QStringLiteral(" #%1").arg(seen[key]++), face});
        }
        return out;
    }

    static void settle()
    {
        for (int i = 0; i < 30; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
    }

    // What a reader finds wrong in the window as it stands: the page shown,
    // with its one heading, and nothing covered.
    QStringList windowFaults() const
    {
        QList<QAccessibleInterface *> all;
        walk(QAccessible::queryAccessibleInterface(m_app->window()), all);
        return readerFaults(all) + headingFaults(all) + unreadTextFaults(m_app->window()->contentItem());
    }

    static QStringList alertFaults(QQuickItem *layer)
    {
        QList<QAccessibleInterface *> nodes = nodesOf(layer);
        return readerFaults(nodes) + headingFaults(nodes) + unreadTextFaults(layer);
    }

    bool pageOpen() const { return m_page && m_sheet && m_sheet->property("opened").toBool(); }

    bool open(const QString &page)
    {
        m_harness.reset();
        const bool other = page.startsWith(QLatin1Char('@'));
        const QString body = other ? page.section(QLatin1Char(' '), 1) : page;
        const QString imports = other ? QStringLiteral("import ") + page.section(QLatin1Char(' '), 0, 0).mid(1) : QString();
        m_harness = SheetPages::present(m_app->app->engine(), m_app->window()->contentItem(), body, m_props, imports);
        if (!m_harness)
            return false;
        m_sheet = m_harness->property("sheet").value<QObject *>();
        if (!m_sheet || !QMetaObject::invokeMethod(m_sheet, "open"))
            return false;
        if (!QTest::qWaitFor([&] { return m_sheet->property("opened").toBool(); }))
            return false;
        m_page = m_sheet->property("pageItem").value<QQuickItem *>();
        settle();
        return m_page;
    }

private slots:
    void initTestCase()
    {
        QAccessible::setActive(true);
        QVERIFY(m_service.listen(0));
        m_app = std::make_unique<SignedInApp>(m_service);
        QVERIFY(m_app->started);
        QQuickWindow *w = m_app->window();
        w->resize(960, 640);
        QTRY_COMPARE(w->height(), 640);
        QCoro::waitFor(m_app->store()->loadThreads());
        QVERIFY(!m_app->store()->threads().isEmpty());
        const ChatThread first = m_app->store()->threads().constFirst();
        m_props = {{QStringLiteral("tid"), first.id}, {QStringLiteral("uid"), first.user.id},
                   {QStringLiteral("peer"), first.user.nickname}, {QStringLiteral("photo"), first.user.avatarURL()}};
    }

    void cleanup()
    {
        m_harness.reset();
        settle();
    }

    void cleanupTestCase() { m_app.reset(); }


    // The shell read whole, tab by tab: each sidebar tab is switched to by a
    // reader's default action, and every node then shown offers its press
    // first.
    void shellDefaultActions()
    {
        QQuickWindow *w = m_app->window();
        QStringList faults;
        for (const QString title : {u"消息"_s, u"动态"_s, u"我的"_s, u"遇见"_s}) {
            QQuickItem *tab = find(sceneRoot(w), QStringLiteral("tabButton_") + title);
            QVERIFY(tab);
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(tab);
            QVERIFY(face && face->actionInterface());
            const QStringList names = face->actionInterface()->actionNames();
            QVERIFY2(!names.isEmpty(), qPrintable(title));
            face->actionInterface()->doAction(names.constFirst());
            QTRY_VERIFY2(tab->property("active").toBool(), qPrintable(title + QStringLiteral(" not chosen by ") + names.constFirst()));
            settle();
            for (const QString &fault : windowFaults())
                faults.append(title + QStringLiteral(": ") + fault);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
    }

    // The meet tab with nothing to show: its empty state is read like any page.
    void emptyDeck()
    {
        QQuickWindow *w = m_app->window();
        const QString before = m_app->store()->seekFilter();
        // Only men are in the demo account's deck: "女生" leaves nothing.
        m_app->store()->setSeekFilter(QStringLiteral("女生"));
        m_app->store()->setTab(Tab::Discover);
        QTRY_VERIFY(showing(w, "discoverEmpty"));
        settle();
        const QStringList faults = windowFaults();
        m_app->store()->setSeekFilter(before);
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
    }

    // Alerts read as a reader hears them: the kit's alert on its own (with
    // and without a message) and one the app shows.
    void alertRead_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("title and message") << QStringLiteral(
            "title: \"删除这条动态？\"; message: \"删除后不能恢复。\"; buttons: [\"取消\", \"删除\"]; "
            "defaultButton: \"删除\"; cancelButton: \"取消\"; destructiveButton: \"删除\"");
        QTest::newRow("title only") << QStringLiteral(
            "title: \"已复制\"; buttons: [\"好的\"]; defaultButton: \"好的\"; cancelButton: \"好的\"");
    }
    void alertRead()
    {
        QFETCH(QString, body);
        QQmlComponent component(m_app->app->engine());
        component.setData((QStringLiteral("import QtQuick\nimport Vorn.UI\nAlertBox { objectName: \"probeAlert\"; ") + body
                           + QStringLiteral(" }\n")).toUtf8(),
                          QUrl(QStringLiteral("qrc:/alert_probe.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> alert(component.beginCreate(m_app->app->engine()->rootContext()));
        QVERIFY(alert);
        alert->setParent(m_app->window()->contentItem());
        alert->setProperty("parent", QVariant::fromValue(m_app->window()->contentItem()));
        component.completeCreate();
        QVERIFY(QMetaObject::invokeMethod(alert.get(), "open"));
        QTRY_VERIFY(alert->property("opened").toBool());
        settle();
        QQuickItem *layer = alert->property("contentItem").value<QQuickItem *>();
        QVERIFY(layer);
        const QStringList faults = alertFaults(layer);
        QVERIFY(QMetaObject::invokeMethod(alert.get(), "close"));
        QTRY_VERIFY(!alert->property("visible").toBool());
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
    }

    // An alert of the app, reached by a reader's press: a conversation's delete.
    void appAlertRead()
    {
        QQuickWindow *w = m_app->window();
        m_app->store()->setTab(Tab::Chats);
        QTRY_VERIFY(showing(w, "ChatsView"));
        QTRY_VERIFY(!items(w, "chatDeleteButton").isEmpty());
        QAccessibleInterface *press = QAccessible::queryAccessibleInterface(items(w, "chatDeleteButton").constFirst());
        QVERIFY(press && press->actionInterface());
        press->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(showing(w, "alertTitle"));
        settle();
        QQuickItem *title = item(w, "alertTitle");
        QCOMPARE(title->property("text").toString(), QStringLiteral("删除该会话？"));
        QQuickItem *layer = title;
        while (layer && layer->objectName() != QLatin1String("alertLayer"))
            layer = layer->parentItem();
        QVERIFY(layer);
        const QStringList faults = alertFaults(layer);
        QQuickItem *cancel = item(w, "deleteChatAlertButton_取消");
        QVERIFY(cancel);
        QAccessible::queryAccessibleInterface(cancel)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!showing(w, "alertTitle"));
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
    }

    void pressEveryControl_data()
    {
        QTest::addColumn<QString>("page");
        for (const QString &page : SheetPages::pages())
            QTest::newRow(SheetPages::rowName(page).constData()) << page;
        // The me tab and the feed, whose rows and cells readers could not
        // press; "@Module Page" loads a page from another module.
        const char *more[] = {
            "@Vorn.Me MeView { width: 700; height: 560 }",
            "@Vorn.Me NoticesView {}",
            "@Vorn.Me SettingsPage {}",
            "@Vorn.Me PrefsView {}",
            "@Vorn.Me PrivacyView {}",
            "@Vorn.Feed FeedPage { width: 700; height: 560 }",
            "@Vorn.Feed ComposerSheet {}",
            "@Vorn.SignIn ProfileEditPage {}",
            "DiscoverFilterView {}",
            "LikesView {}",
            "PicturePickerPage {}",
        };
        for (const char *page : more) {
            const QString p = QString::fromUtf8(page);
            const QByteArray row = p.startsWith(QLatin1Char('@')) ? p.section(QLatin1Char(' '), 1, 1).toUtf8() : SheetPages::rowName(p);
            QTest::newRow(row.constData()) << p;
        }
    }

    void pressEveryControl()
    {
        QFETCH(QString, page);
        QVERIFY2(open(page), "the page did not open");
        QStringList faults;

        // Greyed-out buttons are read as disabled, and offer nothing to press.
        for (QAccessibleInterface *face : nodesOf(m_page)) {
            auto *item = qobject_cast<QQuickItem *>(face->object());
            if (!item || item->isEnabled() || !item->inherits("QQuickAbstractButton"))
                continue;
            if (!face->state().disabled)
                faults.append(QStringLiteral("greyed but not disabled: ") + describe(face));
            if (!pressActions(face).isEmpty())
                faults.append(QStringLiteral("greyed but pressable: ") + describe(face));
        }

        const QList<QAccessibleInterface *> nodes = nodesOf(m_page);
        faults.append(readerFaults(nodes));
        faults.append(headingFaults(nodes));
        faults.append(unreadTextFaults(m_page));

        // Press each control once, in tree order.
        QSet<QString> done;
        QStringList pressed;
        for (int round = 0; round < 150; ++round) {
            if (!pageOpen())
                QVERIFY2(open(page), "the page did not open again");
            QString key;
            QAccessibleInterface *face = nullptr;
            for (const auto &[k, f] : pressables(m_page)) {
                if (!done.contains(k)) {
                    key = k;
                    face = f;
                    break;
                }
            }
            if (!face)
                break;
            done.insert(key);
            pressed.append(key);
            QPointer<QQuickItem> item = qobject_cast<QQuickItem *>(face->object());
            if (!item) {
                faults.append(QStringLiteral("pressable node without an item: ") + key);
                continue;
            }
            for (const QString &action : pressActions(face)) {
                if (!item || !pageOpen())
                    break;
                Hits hits;
                const QMetaObject *mo = item->metaObject();
                const QMetaMethod slot = hits.metaObject()->method(hits.metaObject()->indexOfSlot("hit()"));
                bool watched = false;
                for (const char *signal : {"clicked()", "toggled()", "checkedChanged()"}) {
                    const int index = mo->indexOfSignal(signal);
                    if (index >= 0)
                        watched = QObject::connect(item, mo->method(index), &hits, slot) || watched;
                }
                if (!watched) {
                    faults.append(QStringLiteral("pressable but no button: ") + key);
                    break;
                }
                face->actionInterface()->doAction(action);
                QCoreApplication::processEvents();
                if (hits.count == 0)
                    faults.append(QStringLiteral("%1 does nothing: %2").arg(action, key));
                // The press may have closed the page, and with it the node.
                QCoreApplication::processEvents();
                if (!item || !pageOpen())
                    break;
                face = QAccessible::queryAccessibleInterface(item);
            }
        }
        qInfo().noquote() << "Pressed:" << pressed.join(QStringLiteral(" | "));
        if (pressed.isEmpty())
            faults.append(QStringLiteral("nothing on the page can be pressed"));
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
    }

    // Last, as it signs out: the sign-in page is read like every page.
    void signInPage()
    {
        QQuickWindow *w = m_app->window();
        QCoro::waitFor(m_app->store()->logout());
        QTRY_VERIFY(showing(w, "LoginView"));
        settle();
        const QStringList faults = windowFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestA11yActions)
#include "tst_a11y_actions.moc"

#include "AppDriver.h"
#include "SheetPages.h"

#include <AppState.h>
#include <VornService.h>

#include <QAccessible>
#include <QMetaMethod>
#include <QQmlApplicationEngine>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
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

    // A text is read once: no text node holds another of the same words
    // (a tag named on its frame and again on its label).
    static QStringList readTwiceFaults(const QList<QAccessibleInterface *> &nodes)
    {
        const auto isText = [](QAccessibleInterface *f) {
            return f->role() == QAccessible::StaticText || f->role() == QAccessible::Heading;
        };
        QStringList faults;
        for (QAccessibleInterface *face : nodes) {
            const QString name = face->text(QAccessible::Name);
            if (!isText(face) || name.trimmed().isEmpty())
                continue;
            QList<QAccessibleInterface *> inside;
            walk(face, inside);
            for (QAccessibleInterface *inner : inside) {
                if (isText(inner) && inner->text(QAccessible::Name) == name) {
                    faults.append(QStringLiteral("read twice: ") + describe(face));
                    break;
                }
            }
        }
        return faults;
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
            QList<QAccessibleInterface *> all;
            walk(QAccessible::queryAccessibleInterface(w), all);
            for (const QString &fault : defaultActionFaults(all) + readTwiceFaults(all) + unnamedGroupFaults(all))
                faults.append(title + QStringLiteral(": ") + fault);
        }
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
        };
        for (const char *page : more) {
            const QString p = QString::fromUtf8(page);
            QTest::newRow(p.section(QLatin1Char(' '), 1, 1).toUtf8().constData()) << p;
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

        faults.append(defaultActionFaults(nodesOf(m_page)));
        faults.append(readTwiceFaults(nodesOf(m_page)));
        faults.append(unnamedGroupFaults(nodesOf(m_page)));
        // A page's title is a heading: a reader jumps to it to learn where
        // it is. (A picture alone has no words to title it.)
        const QList<QAccessibleInterface *> nodes = nodesOf(m_page);
        const auto has = [&](QAccessible::Role role) {
            return std::any_of(nodes.cbegin(), nodes.cend(), [&](QAccessibleInterface *f) { return f->role() == role; });
        };
        if (has(QAccessible::StaticText) && !has(QAccessible::Heading))
            faults.append(QStringLiteral("no heading on the page"));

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
};

QTEST_MAIN(TestA11yActions)
#include "tst_a11y_actions.moc"

#include "AppDriver.h"
#include "SheetPages.h"

#include <AppState.h>
#include <VornService.h>

#include <QAccessible>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace AppDriver;

// Every page of the conversation, points, compatibility and people areas
// (SheetPages), opened in the kit's Sheet in a window at its minimum size (960×640) of a
// signed-in app against the stand-in, walked with the keyboard alone: one full
// Tab cycle, where every stop must be on screen inside the sheet, show the
// brand focus ring (text editors show their caret instead) and be named to
// screen readers, and Shift+Tab walks back the same way; every text on the
// page is drawn as plain text; the sheet stays inside the window and scrolls
// what it cannot show; Escape closes it and gives the focus back, twice.
class TestKeyboardPages : public QObject
{
    Q_OBJECT

private:
    VornService m_service;
    std::unique_ptr<SignedInApp> m_app;
    QDir m_shots;
    qint64 m_tid = 0;
    qint64 m_uid = 0;
    QString m_peer;
    QString m_photo;

    static QObject *accessibleOf(QQuickItem *item)
    {
        for (QObject *child : item->children()) {
            if (child->inherits("QQuickAccessibleAttached"))
                return child;
        }
        return nullptr;
    }

    static bool isEditor(QQuickItem *item)
    {
        return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
    }

    // The kit's ring drawn by this control (in its background or its own
    // items), not one of a control nested inside it.
    static QQuickItem *ringOf(QQuickItem *control)
    {
        QList<QQuickItem *> queue = control->childItems();
        if (auto *bg = control->property("background").value<QQuickItem *>())
            queue.prepend(bg);
        while (!queue.isEmpty()) {
            QQuickItem *it = queue.takeFirst();
            if (it->objectName() == QLatin1String("focusRing"))
                return it;
            queue.append(it->childItems());
        }
        return nullptr;
    }

    static QString describe(QQuickItem *item)
    {
        QString name = item->objectName();
        if (name.isEmpty())
            name = QString::fromLatin1(item->metaObject()->className());
        const QString text = item->property("text").toString();
        return text.isEmpty() ? name : name + QStringLiteral(" \"") + text.left(20) + QLatin1Char('"');
    }

    static void collectTexts(QQuickItem *from, QStringList &faults)
    {
        if (!from->isVisible())
            return;
        // A field's placeholder is the kit's own wording, never the service's.
        if (((from->inherits("QQuickText") && !from->inherits("QQuickPlaceholderText")) || from->inherits("QQuickTextEdit"))
            && !from->property("text").toString().isEmpty() && from->property("textFormat").toInt() != 0)
            faults.append(QStringLiteral("not plain text: ") + describe(from));
        // Screen readers read every text outside a control (a control's own
        // label is its name).
        if (from->inherits("QQuickText") && !from->inherits("QQuickPlaceholderText")
            && !from->property("text").toString().trimmed().isEmpty() && !insideControl(from)
            && !isGlyph(from) && !readOut(from))
            faults.append(QStringLiteral("text not read out: ") + describe(from));
        for (QQuickItem *child : from->childItems())
            collectTexts(child, faults);
    }

    // A symbol of the icon font: its text is the symbol's name, not words.
    static bool isGlyph(QQuickItem *text)
    {
        return QString::fromLatin1(text->metaObject()->className()).startsWith(QLatin1String("IconGlyph"));
    }

    // Named itself, or left out on purpose, or inside a block read out as one text.
    static bool readOut(QQuickItem *text)
    {
        if (QObject *own = accessibleOf(text); own && !own->property("name").toString().isEmpty())
            return true;
        for (QQuickItem *p = text; p; p = p->parentItem()) {
            QObject *a11y = accessibleOf(p);
            if (a11y && a11y->property("ignored").toBool())
                return true;
            if (p != text && a11y && a11y->property("role").toInt() == QAccessible::StaticText
                && !a11y->property("name").toString().isEmpty())
                return true;
        }
        return false;
    }

    static bool insideControl(QQuickItem *item)
    {
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (p->inherits("QQuickAbstractButton") || p->inherits("QQuickTextField"))
                return true;
        }
        return false;
    }

    // Buttons and click areas a person can press with the mouse.
    static void collectPressable(QQuickItem *from, QList<QQuickItem *> &out)
    {
        if (!from->isVisible() || !from->isEnabled())
            return;
        if (from->inherits("QQuickAbstractButton")
            || (from->inherits("QQuickMouseArea") && from->acceptedMouseButtons() != Qt::NoButton
                && from->cursor().shape() == Qt::PointingHandCursor)) {
            out.append(from);
            return;
        }
        for (QQuickItem *child : from->childItems())
            collectPressable(child, out);
    }

    // An item over the window holding a Sheet with `page`.
    std::unique_ptr<QQuickItem> presenter(const QString &page)
    {
        return SheetPages::present(m_app->app->engine(), m_app->window()->contentItem(), page,
                                   {{QStringLiteral("tid"), m_tid}, {QStringLiteral("uid"), m_uid},
                                    {QStringLiteral("peer"), m_peer}, {QStringLiteral("photo"), m_photo}});
    }

private slots:
    void initTestCase()
    {
        RunTimeWarnings::failOnAny();
        QVERIFY(m_service.listen(0));
        m_app = std::make_unique<SignedInApp>(m_service);
        QVERIFY(m_app->started);
        m_shots = screensDir(QStringLiteral("tst_keyboard_pages"));
        QQuickWindow *w = m_app->window();
        w->resize(960, 640);
        QTRY_COMPARE(w->height(), 640);
        QCoro::waitFor(m_app->store()->loadThreads());
        QVERIFY(!m_app->store()->threads().isEmpty());
        const ChatThread first = m_app->store()->threads().constFirst();
        m_tid = first.id;
        m_uid = first.user.id;
        m_peer = first.user.nickname;
        m_photo = first.user.avatarURL();
        QVERIFY(!m_photo.isEmpty());
    }

    void cleanupTestCase() { m_app.reset(); }

    void tabCycleAndEscape_data()
    {
        QTest::addColumn<QString>("page");
        for (const QString &page : SheetPages::pages())
            QTest::newRow(SheetPages::rowName(page).constData()) << page;
    }

    void tabCycleAndEscape()
    {
        QFETCH(QString, page);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QQuickWindow *w = m_app->window();
        std::unique_ptr<QQuickItem> harness = presenter(page);
        QVERIFY(harness);
        // Rows that act on the person wait for the peer, as the app's page does.
        if (QObject *chat = SheetPages::chatOf(harness.get(), page)) {
            QVERIFY(QMetaObject::invokeMethod(chat, "reload"));
            QTRY_VERIFY(chat->property("peerReady").toBool());
        }
        QObject *sheet = harness->property("sheet").value<QObject *>();
        QVERIFY(sheet);
        QQuickItem *before = w->activeFocusItem();
        QVERIFY(QMetaObject::invokeMethod(sheet, "open"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        auto *pageItem = sheet->property("pageItem").value<QQuickItem *>();
        QVERIFY(pageItem);
        // Let the page's first loads answer and lay out.
        for (int i = 0; i < 30; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
        auto *popupItem = sheet->property("contentItem").value<QQuickItem *>()->parentItem();
        const QRectF frame = popupItem->mapRectToScene(QRectF(0, 0, popupItem->width(), popupItem->height()));
        const QString rowName = QString::fromLatin1(QTest::currentDataTag());
        shoot(w, m_shots, rowName);

        QStringList faults;
        // Capped to the window, scrolling what it cannot show.
        if (frame.top() < 0 || frame.bottom() > 640 || frame.left() < 0 || frame.right() > 960)
            faults.append(QStringLiteral("sheet outside the window: %1,%2 %3×%4")
                              .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
        if (pageItem->height() > frame.height() + 1 && !showing(w, "sheetScrollBar"))
            faults.append(QStringLiteral("page taller than the sheet without a scroll bar"));
        collectTexts(pageItem, faults);

        // One full Tab cycle.
        QList<QQuickItem *> stops;
        for (int press = 0; press < 150; ++press) {
            QTest::keyClick(w, Qt::Key_Tab);
            QCoreApplication::processEvents();
            QQuickItem *now = w->activeFocusItem();
            QVERIFY2(now, "Tab left nothing focused");
            if (!popupItem->isAncestorOf(now)) {
                faults.append(QStringLiteral("Tab left the sheet for ") + describe(now));
                break;
            }
            if (!stops.isEmpty() && now == stops.constFirst())
                break;
            if (stops.contains(now)) {
                faults.append(QStringLiteral("Tab loops without the first stop at ") + describe(now));
                break;
            }
            stops.append(now);
            const QRectF r = now->mapRectToScene(QRectF(0, 0, now->width(), now->height()));
            if (!now->isVisible() || r.isEmpty() || !frame.contains(r.center()))
                faults.append(QStringLiteral("focused but not on screen: ") + describe(now));
            if (!isEditor(now)) {
                QQuickItem *ring = ringOf(now);
                if (!ring)
                    faults.append(QStringLiteral("no focus ring: ") + describe(now));
                else if (!ring->isVisible())
                    faults.append(QStringLiteral("focus ring hidden: ") + describe(now));
            }
            QObject *a11y = accessibleOf(now);
            if (!a11y || a11y->property("name").toString().trimmed().isEmpty())
                faults.append(QStringLiteral("no accessible name: ") + describe(now));
            else if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(now);
                     !iface || iface->role() == QAccessible::NoRole || iface->role() == QAccessible::Client)
                faults.append(QStringLiteral("no accessible role: ") + describe(now));
            if (stops.size() == 2)
                shoot(w, m_shots, rowName + QStringLiteral("-focus"));
        }
        QStringList walked;
        for (QQuickItem *s : stops)
            walked.append(describe(s));
        qInfo().noquote() << "Tab stops:" << walked.join(QStringLiteral(" → "));
        if (stops.isEmpty())
            faults.append(QStringLiteral("nothing on the page takes the focus"));
        // Whatever the mouse can press, the keyboard reaches.
        QList<QQuickItem *> pressable;
        collectPressable(pageItem, pressable);
        for (QQuickItem *p : pressable) {
            bool reached = false;
            for (QQuickItem *s : stops)
                reached = reached || s == p || s->isAncestorOf(p) || p->isAncestorOf(s);
            if (!reached)
                faults.append(QStringLiteral("pressable but not reached by Tab: ") + describe(p));
        }
        if (stops.size() >= 150)
            faults.append(QStringLiteral("no end to the Tab cycle"));
        // Shift+Tab walks the same stops backwards.
        for (qsizetype i = stops.size() - 1; faults.isEmpty() && i >= 0; --i) {
            QTest::keyClick(w, Qt::Key_Backtab, Qt::ShiftModifier);
            if (w->activeFocusItem() != stops.at(i))
                faults.append(QStringLiteral("Shift+Tab from %1 reached %2, not %3")
                                  .arg(describe(stops.at((i + 1) % stops.size())),
                                       w->activeFocusItem() ? describe(w->activeFocusItem()) : QStringLiteral("nothing"),
                                       describe(stops.at(i))));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));

        // Escape closes the sheet and the focus goes back where it was; so
        // again after a second opening.
        for (int round = 0; round < 2; ++round) {
            if (round == 1) {
                QVERIFY(QMetaObject::invokeMethod(sheet, "open"));
                QTRY_VERIFY(sheet->property("opened").toBool());
            }
            QTest::keyClick(w, Qt::Key_Escape);
            QTRY_VERIFY(!sheet->property("visible").toBool());
            QCOMPARE(w->activeFocusItem(), before);
        }
    }

    // The report reasons are radio buttons chosen by Space: a second press
    // keeps the choice, another reason takes it over.
    void reportReasonsByKeyboard()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QQuickWindow *w = m_app->window();
        std::unique_ptr<QQuickItem> harness =
            presenter(QStringLiteral("ReportReasonSheet { kind: \"user\"; targetId: root.uid; targetName: root.peer }"));
        QVERIFY(harness);
        QObject *sheet = harness->property("sheet").value<QObject *>();
        QVERIFY(QMetaObject::invokeMethod(sheet, "open"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        auto *page = sheet->property("pageItem").value<QQuickItem *>();
        auto reason = [&](int i) { return find(page, QStringLiteral("reportReason_%1").arg(i)); };
        QVERIFY(reason(0) && reason(2));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(reason(0));
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::RadioButton);

        const struct { int reason; bool chosen[3]; } presses[] = {
            {1, {false, true, false}}, {1, {false, true, false}}, {2, {false, false, true}},
        };
        for (const auto &press : presses) {
            for (int i = 0; i < 30 && w->activeFocusItem() != reason(press.reason); ++i)
                QTest::keyClick(w, Qt::Key_Tab);
            QCOMPARE(w->activeFocusItem(), reason(press.reason));
            QTest::keyClick(w, Qt::Key_Space);
            for (int i = 0; i < 3; ++i)
                QTRY_COMPARE(reason(i)->property("checked").toBool(), press.chosen[i]);
        }
        QVERIFY(find(page, QStringLiteral("reportSubmit"))->isEnabled());
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }

    // A screen reader's press (the accessibility action AT-SPI sends) presses
    // the pages' own buttons, enabled ones only.
    void screenReaderPress_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("presses");
        const char *controls[] = {
            "Vorn.UI CapsuleButton { title: \"回应\" }", "Vorn.UI LinkButton { title: \"举报\" }",
            "Vorn.UI RowButton { title: \"设置\" }", "Vorn.UI IconButton { tip: \"更多\" }",
            "Vorn.UI CardButton { title: \"图片 1\" }",
        };
        for (const char *control : controls) {
            const QString c = QString::fromUtf8(control);
            QTest::addRow("%s", control) << c << 1;
            QTest::addRow("%s disabled", control) << QString(c).replace(QStringLiteral(" }"), QStringLiteral("; enabled: false }")) << 0;
        }
    }
    void screenReaderPress()
    {
        QFETCH(QString, control);
        QFETCH(int, presses);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        const QString module = control.section(QLatin1Char(' '), 0, 0);
        const QString body = control.section(QLatin1Char(' '), 1);
        QQmlComponent component(m_app->app->engine());
        component.setData(QStringLiteral("import QtQuick\nimport %1\nItem { property int presses: 0\n %2 }\n")
                              .arg(module, QString(body).replace(QStringLiteral(" }"), QStringLiteral("; objectName: \"c\"; onClicked: parent.presses++ }")))
                              .toUtf8(),
                          QUrl());
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setParentItem(m_app->window()->contentItem());
        QQuickItem *button = find(root.get(), QStringLiteral("c"));
        QVERIFY(button);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
        QVERIFY(face && face->actionInterface());
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
        QCOMPARE(root->property("presses").toInt(), presses);
    }
};

QTEST_MAIN(TestKeyboardPages)
#include "tst_keyboard_pages.moc"

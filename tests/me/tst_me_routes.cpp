// The routes of the me tab: names parsed exactly, the one route table that
// maps every route to a page, and the sheet that shows one page at a time,
// built afresh on every opening.
#include "MeQml.h"
#include "StoreFixture.h"

#include <MeSheetKind.h>
#include <MeState.h>
#include <Routes.h>

#include <QPointer>
#include <QSignalSpy>

// Checks the me tab's routes at three levels: the text names of MeSheetKind, the MeState that
// holds at most one open route, and the real pages a Sheet shows. The QML cases bind the sheet's
// shown and route to the state and its dismissed signal back to st.close(), so C++ opens a route,
// waits for the page, and sees the route name go empty once the sheet is dismissed. Pages are
// built and destroyed through the event loop, so their coming and going is waited for, not read at
// once.
class TestMeRoutes : public QObject
{
    Q_OBJECT

private slots:
    void theTwentyOneNamesInOrder()
    {
        const QStringList expected{
            "notices", "likes",  "prefs",    "compat",   "privacy",      "settings", "giftShop",
            "cabinet", "lottery", "rank",    "skins",    "birthday",     "blocks",   "realname",
            "avatarVerify", "member", "invite", "feedback", "legal", "deactivate", "editProfile"};
        QCOMPARE(MeSheetKind::names(), expected);
        const auto all = MeSheetKind::all();
        // The loop indexes expected by i, so the size must match first; a failed QCOMPARE leaves
        // the function before an index could run past the 21 names.
        QCOMPARE(all.size(), 21);
        for (int i = 0; i < all.size(); ++i) {
            QCOMPARE(MeSheetKind::rawValue(all[i]), expected[i]);
            // Parsing is checked as the inverse of rawValue(), so each name has to lead back to
            // the very value that spells it.
            QCOMPARE(MeSheetKind::fromRawValue(expected[i]), std::optional(all[i]));
        }
    }

    void otherTextsNameNoRoute_data()
    {
        QTest::addColumn<QString>("text");
        // Near misses of real names: wrong case, snake case, a qualified name and a space on
        // either side. Parsing neither trims nor folds case, so " notices" and "giftshop" are as
        // unknown as "null".
        for (const char *t : {"EditProfile", "edit_profile", "", "MeSheetKind::notices", "Notices", " notices",
                              "notices ", "giftshop", "avatar_verify", "null"})
            QTest::newRow(t[0] ? t : "empty") << QString::fromUtf8(t);
    }
    void otherTextsNameNoRoute()
    {
        QFETCH(QString, text);
        QCOMPARE(MeSheetKind::fromRawValue(text), std::nullopt);
        MeState st;
        // A valid route goes in first. An unknown text must clear it, which a fresh state, already
        // without a route, could not show.
        st.setSheetName(QStringLiteral("notices"));
        st.setSheetName(text);
        QCOMPARE(st.sheet(), std::nullopt);
        QCOMPARE(st.sheetName(), QString());
    }

    void stateHoldsOneRoute()
    {
        MeState st;
        QCOMPARE(st.sheet(), std::nullopt);
        QVERIFY(!st.checkinLoading());
        QSignalSpy spy(&st, &MeState::sheetChanged);
        st.open(QStringLiteral("giftShop"));
        QCOMPARE(st.sheet(), std::optional(MeSheetKind::Value::giftShop));
        QCOMPARE(st.sheetName(), QStringLiteral("giftShop"));
        st.open(QStringLiteral("giftShop"));
        // Opening the route that is already open emits nothing, so two calls to open() count as
        // one change; close() then makes it two.
        QCOMPARE(spy.count(), 1);
        st.close();
        QCOMPARE(st.sheet(), std::nullopt);
        QCOMPARE(spy.count(), 2);
    }

    // The application's table has a page for every route, and each one opens
    // in the route sheet as a real page (not the "not found" one) that can
    // close its sheet, signed in or not.
    void everyRouteBuildsAPage_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("signedIn");
        // Two rows for each of the 21 names, 42 in all, so a page that needs a user is also built
        // without one.
        for (const QString &name : MeSheetKind::names()) {
            QTest::addRow("%s signed in", qPrintable(name)) << name << true;
            QTest::addRow("%s signed out", qPrintable(name)) << name << false;
        }
    }
    void everyRouteBuildsAPage()
    {
        QFETCH(QString, route);
        QFETCH(bool, signedIn);
        StoreFixture f;
        if (signedIn)
            QVERIFY(f.signIn(QStringLiteral("13612345678")));
        // Set after the sign-in, so that from here on a QML warning, such as a binding that reads
        // a property of null, fails the row even when the page does appear.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        MeQml qml;
        QVERIFY2(Routes::shared().has(route), qPrintable(route));
        // The aliases make the two ids readable from C++ as properties of the root item.
        QVERIFY(qml.load(QStringLiteral(
            "Item { anchors.fill: parent; property alias st: st; property alias sheet: sheet\n"
            "MeState { id: st }\n"
            "Sheet { id: sheet; shown: st.hasSheet; route: st.sheet; onDismissed: st.close() } }")));
        auto *st = qml.root->property("st").value<MeState *>();
        auto *sheet = qml.root->property("sheet").value<QObject *>();
        QVERIFY(st && sheet);

        st->open(route);
        QQuickItem *item = nullptr;
        // The assignment sits inside the condition so that it runs again on every try; item ends
        // up as the page that made the check pass.
        QTRY_VERIFY((item = sheet->property("pageItem").value<QQuickItem *>()));
        // An unknown route would also yield an item, so its type is checked. QML appends a
        // generated suffix to the class name of a type, hence the prefix match.
        QVERIFY2(!QString::fromLatin1(item->metaObject()->className()).startsWith(u"NotFoundView"), qPrintable(route));
        QVERIFY(item->width() > 0 && item->height() > 0);
        QVERIFY(item->metaObject()->indexOfSignal("dismissRequested()") >= 0);
        // Ten rounds of about 5 ms leave time for delayed bindings and timers to run, and to warn,
        // while the page is still up.
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
        // A QPointer turns null when its object is destroyed, so the last check proves that the
        // page is deleted and not merely hidden.
        QPointer<QQuickItem> shown = item;
        QVERIFY(QMetaObject::invokeMethod(item, "dismissRequested"));
        QTRY_COMPARE(st->sheetName(), QString());
        QTRY_VERIFY(!shown);
    }

    // One page at a time: "关闭" and Escape both clear the route, and the
    // same route opened again shows a new page.
    void reopeningGivesAFreshPage()
    {
        StoreFixture f;
        QVERIFY(f.signIn(QStringLiteral("13612345679")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        MeQml qml;
        QVERIFY(qml.load(QStringLiteral(
            "Item { anchors.fill: parent; property alias st: st; property alias sheet: sheet\n"
            "MeState { id: st }\n"
            "Sheet { id: sheet; shown: st.hasSheet; route: st.sheet\n"
            "        onDismissed: st.close() } }")));
        auto *st = qml.root->property("st").value<MeState *>();
        auto *sheet = qml.root->property("sheet").value<QObject *>();
        QVERIFY(st && sheet);

        st->open(QStringLiteral("giftShop"));
        QTRY_VERIFY(qml.item("GiftShopView"));
        QCOMPARE(qml.text("subPageTitle"), QStringLiteral("礼物商城"));
        QPointer<QObject> first = sheet->property("pageItem").value<QObject *>();
        QVERIFY(first);
        qml.click("subPageClose");
        QTRY_COMPARE(st->sheetName(), QString());
        QTRY_VERIFY(!qml.item("GiftShopView"));
        QTRY_VERIFY(!first);

        st->open(QStringLiteral("giftShop"));
        QTRY_VERIFY(qml.item("GiftShopView"));
        QPointer<QObject> second = sheet->property("pageItem").value<QObject *>();
        QVERIFY(second);
        // Key events go to the active window's focus item, so the window has to be active before
        // Escape is sent.
        qml.window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&qml.window));
        QTest::keyClick(&qml.window, Qt::Key_Escape);
        QTRY_COMPARE(st->sheetName(), QString());
        QTRY_VERIFY(!second);

        // The profile editor starts from the store's user every time, not
        // from what the last opening typed.
        st->open(QStringLiteral("editProfile"));
        QQuickItem *edit = nullptr;
        QTRY_VERIFY((edit = qml.item("ProfileEditPage")));
        auto *form = edit->findChild<QObject *>(QStringLiteral("profileEditPageState"));
        QVERIFY(form);
        const QString kept = form->property("nickname").toString();
        // This text is never saved; it lives only in the form of this one page.
        form->setProperty("nickname", QStringLiteral("临时改名"));
        st->close();
        // The old page must be gone before the next opening, or the lookup by name could find it
        // again and compare the old form.
        QTRY_VERIFY(!qml.item("ProfileEditPage"));
        st->open(QStringLiteral("editProfile"));
        QTRY_VERIFY((edit = qml.item("ProfileEditPage")));
        form = edit->findChild<QObject *>(QStringLiteral("profileEditPageState"));
        QCOMPARE(form->property("nickname").toString(), kept);
        st->close();
        QTRY_VERIFY(!qml.item("ProfileEditPage"));
    }
};

QTEST_MAIN(TestMeRoutes)
#include "tst_me_routes.moc"

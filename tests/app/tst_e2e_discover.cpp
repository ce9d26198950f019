// The meet tab in the running application against the in-process stand-in:
// reached through the sidebar, its cards, sheets, filter, empty state and a
// like that turns mutual, each kept as a screenshot.
#include "AppDriver.h"

#include <ServiceStore.h>

#include <QQuickItem>
#include <QtTest>

using namespace AppDriver;

namespace {
// Scrolls the meet page, when the target lies on it, so the target is inside the window.
void bringIntoView(QQuickWindow *window, QQuickItem *target)
{
    QQuickItem *scroller = item(window, "discoverScroller");
    if (!scroller || !target || !scroller->isAncestorOf(target))
        return;
    // A target already whole in view stays where it is, as for a person
    // who clicks what they see: the shot shows the page as they left it.
    const qreal top = target->mapToItem(scroller, QPointF(0, 0)).y();
    if (top >= 0 && top + target->height() <= scroller->height())
        return;
    auto *content = scroller->property("contentItem").value<QQuickItem *>();
    const qreal y = target->mapToItem(content, QPointF(0, 0)).y();
    // The list's content starts at its origin, above which its header lies.
    const qreal least = scroller->property("originY").toReal() - scroller->property("topMargin").toReal();
    const qreal most = std::max<qreal>(least, least + scroller->property("topMargin").toReal()
                                                  + scroller->property("contentHeight").toReal()
                                                  + scroller->property("bottomMargin").toReal() - scroller->height());
    scroller->setProperty("contentY", std::clamp<qreal>(y - 40, least, most));
}

// A press where the user sees the target: scrolled into view and after one
// more drawn frame, so what arrived last (a card, a sheet) has been laid out.
void press(QQuickWindow *window, QQuickItem *target)
{
    bringIntoView(window, target);
    QVERIFY(drawFrame(window));
    click(window, target);
}

// Empty when the focus is on `control` of the card of `uid`; else where it is.
QString focusOnCard(QQuickWindow *window, const QString &control, qint64 uid)
{
    QQuickItem *now = window->activeFocusItem();
    if (!now)
        return QStringLiteral("focus on nothing");
    if (now->objectName() != control)
        return QStringLiteral("focus on %1 (%2)").arg(now->objectName(), QString::fromUtf8(now->metaObject()->className()));
    for (QQuickItem *it = now; it; it = it->parentItem()) {
        if (it->objectName() == QLatin1String("discoverCard"))
            return it->property("uid").toLongLong() == uid
                       ? QString()
                       : QStringLiteral("focus on the card of %1").arg(it->property("name").toString());
    }
    return QStringLiteral("focus outside the cards");
}
}

class TestE2eDiscover : public QObject
{
    Q_OBJECT

    VornService m_service;
    QDir m_shots;

    // The card of someone in the deck who already likes the demo account.
    static int likerCard(SignedInApp &app, VornService &service)
    {
        const QList<DiscoverCard> deck = app.store()->discover();
        for (int i = 0; i < deck.size(); ++i) {
            if (service.store().likes(int(deck[i].user.id), service.demoUserId()))
                return i;
        }
        return -1;
    }

    void openAndClose(SignedInApp &app, const char *button, const char *page, const char *close, const QString &shot)
    {
        for (int round = 0; round < 2; ++round) {
            press(app.window(), item(app.window(), button));
            QTRY_VERIFY(showing(app.window(), page));
            if (round == 0 && !shot.isEmpty())
                shoot(app.window(), m_shots, shot);
            if (round == 0)
                press(app.window(), item(app.window(), close));
            else
                QTest::keyClick(app.window(), Qt::Key_Escape);
            QTRY_VERIFY(!showing(app.window(), page));
        }
    }

    void likeBack(SignedInApp &app, const char *answer, const QString &shot)
    {
        QQuickWindow *w = app.window();
        const int at = likerCard(app, m_service);
        QVERIFY(at >= 0);
        // Cards exist only on screen: bring the liker's line into view first.
        QQuickItem *list = item(w, "discoverScroller");
        QVERIFY(list);
        auto *deck = list->property("model").value<QObject *>();
        QVERIFY(deck);
        const int line = at / std::max(1, deck->property("columns").toInt());
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, line), Q_ARG(int, 1 /* Center */)));
        const qint64 uid = app.store()->discover().at(at).user.id;
        QQuickItem *like = nullptr;
        QTRY_VERIFY([&] {
            for (QQuickItem *card : items(w, "discoverCard")) {
                if (card->property("uid").toLongLong() == uid)
                    like = card->findChild<QQuickItem *>(QStringLiteral("likeButton"));
            }
            return like != nullptr;
        }());
        press(w, like);
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = item(w, answer)) && button->isVisible());
        QVERIFY(item(w, "matchLine")->property("text").toString().endsWith(QStringLiteral(" 可以开始聊天了。先聊一句，不必急着见面。")));
        shoot(w, m_shots, shot);
        press(w, button);
        QTRY_VERIFY(!app.store()->hasMatchPeek());
        QTRY_VERIFY(!showing(w, "MatchDialogView"));
    }

private slots:
    void initTestCase()
    {
        RunTimeWarnings::failOnAny();
        QVERIFY(m_service.listen(0));
        m_shots = screensDir(QStringLiteral("tst_e2e_discover"));
    }

    void meetTab()
    {
        SignedInApp app(m_service);
        QVERIFY(app.started);
        QQuickWindow *w = app.window();

        // Through the sidebar, away and back.
        press(w, item(w, "tabButton_消息"));
        QTRY_VERIFY(showing(w, "ChatsView"));
        press(w, item(w, "tabButton_遇见"));
        QTRY_VERIFY(showing(w, "DiscoverView"));
        QTRY_VERIFY(items(w, "discoverCard").size() >= 3);
        QTRY_VERIFY(!items(w, "energyCell").isEmpty());
        QTRY_VERIFY(app.store()->hasToday());
        shoot(w, m_shots, QStringLiteral("1-meet-deck"));
        // The shot's trip to the smallest window and back left the page at
        // its top, and the toolbar's buttons, in view, are pressed where they are.
        QQuickItem *scroller = item(w, "discoverScroller");
        QVERIFY(scroller->property("atYBeginning").toBool());
        press(w, item(w, "filterButton"));
        QTRY_VERIFY(showing(w, "DiscoverFilterView"));
        QVERIFY(scroller->property("atYBeginning").toBool());
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!showing(w, "DiscoverFilterView"));

        openAndClose(app, "filterButton", "DiscoverFilterView", "filterClose", QStringLiteral("2-meet-filter"));
        openAndClose(app, "compatButton", "CompatProfileView", "subPageClose", QStringLiteral("3-meet-compat"));
        openAndClose(app, "likesButton", "likesPage", "subPageClose", QStringLiteral("4-meet-likes"));
        openAndClose(app, "energyAllButton", "CompatProfileView", "subPageClose", QString());
        openAndClose(app, "profileButton", "userDetailView", "userDetailClose", QStringLiteral("5-meet-profile"));

        // Someone who already likes the demo account: the like turns mutual.
        const qint64 quota = app.store()->likesLeft();
        likeBack(app, "matchGreetButton", QStringLiteral("6-meet-match-dialog"));
        QCOMPARE(app.store()->tab(), Tab::Chats);
        QTRY_VERIFY(showing(w, "ChatsView"));
        QVERIFY(!showing(w, "ChatView"));
        QCOMPARE(app.store()->likesLeft(), quota - 1);

        press(w, item(w, "tabButton_遇见"));
        QTRY_VERIFY(showing(w, "DiscoverView"));
        QTRY_VERIFY(!items(w, "discoverCard").isEmpty());
        likeBack(app, "matchLaterButton", QStringLiteral("7-meet-match-dialog-again"));
        QCOMPARE(app.store()->tab(), Tab::Discover);

        // Only men are in the demo account's deck: "女生" leaves nothing.
        press(w, item(w, "filterButton"));
        QTRY_VERIFY(showing(w, "DiscoverFilterView"));
        press(w, item(w, "seekChip_女生"));
        press(w, item(w, "filterApply"));
        QTRY_VERIFY(!showing(w, "DiscoverFilterView"));
        QTRY_VERIFY(showing(w, "discoverEmpty"));
        QCOMPARE(item(w, "discoverEmptyBox")->property("text").toString(), QStringLiteral("按「想认识 · 女生」筛选后没有结果"));
        shoot(w, m_shots, QStringLiteral("8-meet-empty"));
        openAndClose(app, "emptyLikesButton", "likesPage", "subPageClose", QString());
        openAndClose(app, "emptyCompatButton", "CompatProfileView", "subPageClose", QString());

        // And back to everyone.
        press(w, item(w, "emptyFilterButton"));
        QTRY_VERIFY(showing(w, "DiscoverFilterView"));
        press(w, item(w, "seekChip_全部"));
        press(w, item(w, "filterApply"));
        QTRY_VERIFY(!showing(w, "DiscoverFilterView"));
        QTRY_VERIFY(!items(w, "discoverCard").isEmpty());
        QCOMPARE(app.store()->seekFilter(), QStringLiteral("全部"));
    }

    // The focus on a person's card stays with that person when a card before
    // theirs is passed and they move up into the line above: a key then
    // acts on them, not on whoever came into their old place.
    void focusFollowsPerson_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("passSelf");
        QTest::newRow("资料, Space") << "profileButton" << int(Qt::Key_Space) << false;
        QTest::newRow("the card, Return") << "cardBody" << int(Qt::Key_Return) << false;
        // Passed by its own "跳过": the card now in its place takes the
        // focus, the card itself, so the next key opens whom it shows.
        QTest::newRow("跳过 itself, then Return") << "skipButton" << int(Qt::Key_Return) << true;
    }
    void focusFollowsPerson()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(bool, passSelf);
        VornService service;
        QVERIFY(service.listen(0));
        SignedInApp app(service);
        QVERIFY(app.started);
        QQuickWindow *w = app.window();
        QTRY_VERIFY(showing(w, "DiscoverView"));
        QTRY_VERIFY(!items(w, "discoverCard").isEmpty());
        QQuickItem *list = item(w, "discoverScroller");
        auto *deck = list->property("model").value<QObject *>();
        QVERIFY(deck);
        const int columns = std::max(1, deck->property("columns").toInt());
        QTRY_VERIFY(app.store()->discover().size() > columns + 1);
        const QString passed = QString::number(app.store()->discover().at(0).user.id);
        const qint64 person = app.store()->discover().at(columns).user.id;
        // Who the focus and the key belong to afterwards.
        const qint64 next = app.store()->discover().at(columns + 1).user.id;
        const qint64 owner = passSelf ? next : person;
        const QString focusedAfter = passSelf ? QStringLiteral("cardBody") : control;
        const auto cardOf = [&](qint64 uid) -> QQuickItem * {
            for (QQuickItem *card : items(w, "discoverCard")) {
                if (card->property("uid").toLongLong() == uid)
                    return card;
            }
            return nullptr;
        };
        // The first card of the second line, shown, its control focused.
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 1), Q_ARG(int, 4 /* Contain */)));
        QTRY_VERIFY(cardOf(person));
        QQuickItem *focused = find(cardOf(person), control);
        QVERIFY(focused);
        bringIntoView(w, focused);
        focused->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(w->activeFocusItem(), focused);

        if (passSelf) {
            QTest::keyClick(w, Qt::Key_Space);
            QTRY_VERIFY(!cardOf(person));
        } else {
            // Someone before them is passed, by another way than this card.
            QObject *state = item(w, "DiscoverView")->findChild<QObject *>(QStringLiteral("discoverState"));
            QVERIFY(state);
            QVERIFY(QMetaObject::invokeMethod(state, "pass", Q_ARG(QString, passed)));
            QTRY_COMPARE(app.store()->discover().at(columns - 1).user.id, person);
        }

        const auto onOwner = [&] { return focusOnCard(w, focusedAfter, owner); };
        QTRY_COMPARE(onOwner(), QString());
        QTest::keyClick(w, Qt::Key(key));
        QTRY_VERIFY(showing(w, "userDetailView"));
        QObject *state = item(w, "DiscoverView")->findChild<QObject *>(QStringLiteral("discoverState"));
        QCOMPARE(state->property("targetId").toString(), QString::number(owner));
    }

    // A resized window lays the deck out in another number of cards a line:
    // the focused card's person keeps the focus, on the same control, and a
    // card whose person stays in its line stays the same card (the lines are
    // laid out again, not built again), so the focus never falls to the page.
    void focusSurvivesResize_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("at");     // the person's place in the deck
        QTest::addColumn<bool>("wider"); // narrow to wide, else wide to narrow
        QTest::newRow("first card, 资料, narrower") << "profileButton" << 0 << false;
        QTest::newRow("first card, the card, wider") << "cardBody" << 0 << true;
        QTest::newRow("first card, 喜欢, wider") << "likeButton" << 0 << true;
        QTest::newRow("second card, 跳过, narrower") << "skipButton" << 1 << false;
        // Below the first line: the new size would scroll the card out of
        // the list's view, which then lets go of it.
        QTest::newRow("second line, 喜欢, narrower") << "likeButton" << 3 << false;
        QTest::newRow("second line, 跳过, wider") << "skipButton" << 2 << true;
    }
    void focusSurvivesResize()
    {
        QFETCH(QString, control);
        QFETCH(int, at);
        QFETCH(bool, wider);
        VornService service;
        QVERIFY(service.listen(0));
        SignedInApp app(service);
        QVERIFY(app.started);
        QQuickWindow *w = app.window();
        const QSize wide(1280, 900);
        const QSize narrow(800, 640);
        w->resize(wider ? narrow : wide);
        QTRY_COMPARE(w->size(), wider ? narrow : wide);
        QTRY_VERIFY(showing(w, "DiscoverView"));
        QTRY_VERIFY(!items(w, "discoverCard").isEmpty());
        QQuickItem *list = item(w, "discoverScroller");
        auto *deck = list->property("model").value<QObject *>();
        QVERIFY(deck);
        QTRY_VERIFY(app.store()->discover().size() > at + 3);
        // Laid out for the first size before anything is focused.
        QVERIFY(drawFrame(w));
        const int columnsBefore = deck->property("columns").toInt();
        const qint64 person = app.store()->discover().at(at).user.id;
        const auto cardOf = [&](qint64 uid) -> QQuickItem * {
            for (QQuickItem *card : items(w, "discoverCard")) {
                if (card->property("uid").toLongLong() == uid && card->isVisible())
                    return card;
            }
            return nullptr;
        };
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, at / std::max(1, columnsBefore)),
                                          Q_ARG(int, 4 /* Contain */)));
        QTRY_VERIFY(cardOf(person));
        const QPointer<QQuickItem> card = cardOf(person);
        QQuickItem *focused = find(card, control);
        QVERIFY(focused);
        bringIntoView(w, focused);
        focused->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(w->activeFocusItem(), focused);

        w->resize(wider ? wide : narrow);
        QTRY_COMPARE(w->size(), wider ? wide : narrow);
        QTRY_VERIFY(deck->property("columns").toInt() != columnsBefore);
        const int columnsAfter = deck->property("columns").toInt();
        QVERIFY2(wider ? columnsAfter > columnsBefore : columnsAfter < columnsBefore,
                 qPrintable(QStringLiteral("%1 cards a line, then %2").arg(columnsBefore).arg(columnsAfter)));

        const auto onPerson = [&] { return focusOnCard(w, control, person); };
        QTRY_COMPARE(onPerson(), QString());
        // A person in the first line is in it whatever its width.
        if (at < std::min(columnsBefore, columnsAfter)) {
            QVERIFY2(card, "the card of a person who stayed in its line was built again");
            QCOMPARE(w->activeFocusItem(), focused);
        }
        // Still there once the page has drawn itself again.
        QVERIFY(drawFrame(w));
        QCOMPARE(onPerson(), QString());
    }

    // A profile from a card: its report sheet sent, its picture and block
    // alert opened; then the likes page, where a like is answered.
    void peoplePages()
    {
        VornService service;
        QVERIFY(service.listen(0));
        SignedInApp app(service);
        QVERIFY(app.started);
        QQuickWindow *w = app.window();
        QTRY_VERIFY(showing(w, "DiscoverView"));
        QTRY_VERIFY(!items(w, "discoverCard").isEmpty());

        press(w, items(w, "profileButton").first());
        QTRY_VERIFY(showing(w, "userDetailView"));
        QTRY_VERIFY(showing(w, "userDetailContent"));
        QTRY_VERIFY(item(w, "userReportButton")->isEnabled());
        shoot(w, m_shots, QStringLiteral("9-people-profile"));

        for (int round = 0; round < 2; ++round) {
            press(w, item(w, "userReportButton"));
            QTRY_VERIFY(showing(w, "reportReasonSheet"));
            if (round == 0) {
                press(w, item(w, "reportReason_0"));
                QTRY_VERIFY(item(w, "reportSubmit")->isEnabled());
                const int before = int(service.store().reports.size());
                press(w, item(w, "reportSubmit"));
                QTRY_COMPARE(int(service.store().reports.size()), before + 1);
                shoot(w, m_shots, QStringLiteral("10-people-report"));
                press(w, item(w, "subPageClose"));
            } else {
                QTest::keyClick(w, Qt::Key_Escape);
            }
            QTRY_VERIFY(!showing(w, "reportReasonSheet"));
            QVERIFY(showing(w, "userDetailView"));
        }
        for (int round = 0; round < 2; ++round) {
            press(w, item(w, "userBlockButton"));
            QTRY_VERIFY(showing(w, "alertTitle"));
            if (round == 0) {
                shoot(w, m_shots, QStringLiteral("11-people-block-alert"));
                press(w, item(w, "userBlockAlertButton_取消"));
            } else {
                QTest::keyClick(w, Qt::Key_Escape);
            }
            QTRY_VERIFY(!showing(w, "alertTitle"));
            QVERIFY(showing(w, "userDetailView"));
        }
        press(w, item(w, "userDetailClose"));
        QTRY_VERIFY(!showing(w, "userDetailView"));

        press(w, item(w, "likesButton"));
        QTRY_VERIFY(showing(w, "likesPage"));
        QTRY_VERIFY(!items(w, "likesAnswer").isEmpty());
        shoot(w, m_shots, QStringLiteral("12-people-likes"));
        const int waiting = int(items(w, "likesAnswer").size());
        const int mutual = int(app.store()->likesMutual().size());
        press(w, items(w, "likesAnswer").first());
        QTRY_COMPARE(int(items(w, "likesAnswer").size()), waiting - 1);
        // The row leaves "喜欢我" at once; "互相喜欢" counts it after the reload.
        QTRY_COMPARE(item(w, "likesSeg1")->property("title").toString(),
                     QStringLiteral("互相喜欢 %1").arg(mutual + 1));
        shoot(w, m_shots, QStringLiteral("13-people-likes-answered"));
        press(w, item(w, "subPageClose"));
        QTRY_VERIFY(!showing(w, "likesPage"));
    }
};

QTEST_MAIN(TestE2eDiscover)
#include "tst_e2e_discover.moc"

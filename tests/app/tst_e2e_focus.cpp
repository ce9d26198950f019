// Where the keyboard focus goes after an action, in the running app against
// the stand-in: it stays with the item acted on (the card of a redeemed
// gift, the button now reading "已喜欢"), a row that leaves hands it to the
// row now in its place (the row itself, never a button acting on another
// item), a running request keeps it on its button, an action that opens an
// editor puts it there and in view, and closing the last layer puts it on
// the current tab's page.
#include "AppDriver.h"

#include <ServiceStore.h>

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

using namespace AppDriver;
using namespace Qt::StringLiterals;

namespace {
// One sheet that shows a page by route, as the app's presenters do.
const QByteArray kHost = R"(
import QtQuick
import Vorn.UI
Item {
    id: host
    anchors.fill: parent
    property string route
    property var props: ({})
    readonly property var sheet: routeSheet
    Sheet { id: routeSheet; objectName: "routeSheet"; route: host.route; routeProperties: host.props }
}
)";
} // namespace

class TestE2EFocus : public QObject
{
    Q_OBJECT

    VornService m_service;
    std::unique_ptr<SignedInApp> m_app;
    std::unique_ptr<QQuickItem> m_host;

    QQuickWindow *w() const { return m_app->window(); }

    static QString describe(QQuickItem *item)
    {
        if (!item)
            return u"nothing"_s;
        QString name = item->objectName();
        if (name.isEmpty())
            name = QString::fromLatin1(item->metaObject()->className());
        const QString title = item->property("title").toString();
        const QString key = idOf(rowOf(item));
        return name + (title.isEmpty() ? QString() : u" \""_s + title + u'"')
               + (key.isEmpty() ? QString() : u" of item "_s + key);
    }
    // The row or card a control lies in (itself included): the delegate
    // that holds its item as modelData.
    static QQuickItem *rowOf(QQuickItem *item)
    {
        for (QQuickItem *p = item; p; p = p->parentItem()) {
            const QVariantMap data = p->property("modelData").toMap();
            if (data.contains(u"id"_s) || data.contains(u"uid"_s))
                return p;
        }
        return nullptr;
    }
    static QString idOf(QQuickItem *row)
    {
        if (!row)
            return {};
        const QVariantMap data = row->property("modelData").toMap();
        return data.value(data.contains(u"uid"_s) ? u"uid"_s : u"id"_s).toString();
    }
    QString focused() const { return describe(w()->activeFocusItem()); }

    // Lets queued focus moves, list rebuilds and loads run.
    static void idle(int rounds = 40)
    {
        for (int i = 0; i < rounds; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
    }

    int requests(const QByteArray &method, const QString &path) const
    {
        int n = 0;
        for (const LoggedRequest &r : m_service.requestLog())
            n += r.method == method && r.path == path;
        return n;
    }
    int requestsStarting(const QByteArray &method, const QString &prefix) const
    {
        int n = 0;
        for (const LoggedRequest &r : m_service.requestLog())
            n += r.method == method && r.path.startsWith(prefix);
        return n;
    }

    QObject *sheet() const { return m_host->property("sheet").value<QObject *>(); }

    void openRoute(const QString &route, const QVariantMap &props, const char *page)
    {
        m_host->setProperty("route", route);
        m_host->setProperty("props", props);
        QVERIFY(QMetaObject::invokeMethod(sheet(), "open"));
        QTRY_VERIFY(showing(w(), page));
        idle();
    }
    void closeRoute()
    {
        QVERIFY(QMetaObject::invokeMethod(sheet(), "close"));
        QTRY_VERIFY(!sheet()->property("visible").toBool());
        m_host->setProperty("route", QString());
        idle();
    }

    // Walks the Tab chain until `target` has the focus, as a keyboard user does.
    void tabTo(QQuickItem *target)
    {
        QVERIFY(target);
        for (int press = 0; press < 120 && w()->activeFocusItem() != target; ++press)
            QTest::keyClick(w(), Qt::Key_Tab);
        QVERIFY2(w()->activeFocusItem() == target, qPrintable(u"Tab never reaches "_s + describe(target)));
    }

    // The row of a list that stands for `key`, among the shown ones.
    QQuickItem *row(const char *name, const QString &key) const
    {
        for (QQuickItem *r : items(w(), name)) {
            if (idOf(r) == key)
                return r;
        }
        return nullptr;
    }
    QString focusedKey() const { return idOf(rowOf(w()->activeFocusItem())); }

private slots:
    void initTestCase()
    {
        RunTimeWarnings::failOnAny();
        QVERIFY(m_service.listen(0));
        m_app = std::make_unique<SignedInApp>(m_service);
        QVERIFY(m_app->started);
        QQmlComponent component(m_app->app->engine());
        component.setData(kHost, QUrl(u"qrc:/tst_e2e_focus/Host.qml"_s));
        auto *host = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(host, qPrintable(component.errorString()));
        host->setParentItem(w()->contentItem());
        m_host.reset(host);
    }

    void cleanupTestCase()
    {
        m_host.reset();
        m_app.reset();
    }

    // Space on the first "兑换装扮" (咖啡 → 星光气泡) redeems gift 9; the
    // card of that gift keeps the focus, read with its new state, so Space
    // again redeems nothing else.
    void theRedeemedGiftKeepsTheFocus()
    {
        openRoute(u"cabinet"_s, {}, "CabinetView");
        QTRY_VERIFY(!items(w(), "cabinetRedeemButton").isEmpty());
        QQuickItem *first = items(w(), "cabinetRedeemButton").first();
        QCOMPARE(first->property("title").toString(), u"兑换装扮"_s);
        tabTo(first);
        const QString gift = focusedKey();
        QVERIFY(!gift.isEmpty());
        QCOMPARE(find(row("cabinetItem", gift), u"cabinetItemName"_s)->property("text").toString(), u"咖啡"_s);
        m_service.clearRequestLog();
        QTest::keyClick(w(), Qt::Key_Space);
        QTRY_COMPARE(requests("POST", u"/api/gifts/%1/redeem"_s.arg(gift)), 1);
        QObject *st = item(w(), "CabinetView")->findChild<QObject *>(u"cabinetState"_s);
        QTRY_VERIFY(st->property("busyId").toString().isEmpty());
        QTRY_VERIFY(showing(w(), "cabinetRedeemed"));
        idle();
        QCOMPARE(focusedKey(), gift);
        QQuickItem *card = row("cabinetItem", gift);
        QVERIFY(card);
        QVERIFY2(w()->activeFocusItem() == card, qPrintable(u"the focus is on "_s + focused()));
        QVERIFY(find(card, u"cabinetRedeemed"_s)->isVisible());
        QTest::keyClick(w(), Qt::Key_Space);
        idle();
        QCOMPARE(requestsStarting("POST", u"/api/gifts/"_s), 1);
        closeRoute();
    }

    // "抽一次" is busy while its draw runs: it keeps the focus, and the next
    // Space draws again instead of closing the lottery.
    void aRunningDrawKeepsItsButtonFocused()
    {
        m_service.setPoints(m_service.demoUserId(), 500);
        openRoute(u"lottery"_s, {}, "CheckinPage");
        click(w(), item(w(), "openLotteryButton"));
        QTRY_VERIFY(showing(w(), "LotteryView"));
        QQuickItem *draw = find(item(w(), "LotteryView"), u"drawButton"_s);
        QTRY_VERIFY(draw->isVisible() && draw->isEnabled());
        QQuickItem *control = find(draw, u"brandButtonControl"_s);
        tabTo(control);
        m_service.clearRequestLog();
        m_service.holdRoute("POST", u"/api/lottery/draw"_s);
        QTest::keyClick(w(), Qt::Key_Space);
        QTRY_COMPARE(m_service.heldCount("POST", u"/api/lottery/draw"_s), 1);
        idle();
        QVERIFY2(w()->activeFocusItem() == control, qPrintable(u"while drawing the focus is on "_s + focused()));
        m_service.releaseRoute("POST", u"/api/lottery/draw"_s);
        QTRY_COMPARE(m_app->store()->toastText(), u"抽奖完成"_s);
        idle();
        QVERIFY2(w()->activeFocusItem() == control, qPrintable(u"after the draw the focus is on "_s + focused()));
        QTest::keyClick(w(), Qt::Key_Space);
        QTRY_COMPARE(requests("POST", u"/api/lottery/draw"_s), 2);
        QVERIFY(showing(w(), "LotteryView"));
        QTest::keyClick(w(), Qt::Key_Escape);
        QTRY_VERIFY(!showing(w(), "LotteryView"));
        closeRoute();
    }

    // "解除" (after its alert): the row now in its place takes the focus,
    // the row itself, not its "解除".
    void anUnblockedRowHandsTheFocusToTheRowInItsPlace()
    {
        // A second blocked person, so a row follows the one unblocked.
        ServiceStore &store = m_service.store();
        const qint64 me = m_service.demoUserId();
        for (auto it = store.users.begin(); it != store.users.end(); ++it) {
            if (it.key() != me && !store.user(me)->blocked.contains(it.key())) {
                store.user(me)->blocked.insert(it.key(), u"骚扰"_s);
                break;
            }
        }
        openRoute(u"blocks"_s, {}, "BlocksView");
        QTRY_COMPARE(items(w(), "blockRow").size(), 2);
        QList<QQuickItem *> rows = items(w(), "blockRow");
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        const QString gone = idOf(rows.at(0));
        const QString next = idOf(rows.at(1));
        tabTo(find(rows.at(0), u"unblockButton"_s));
        QTest::keyClick(w(), Qt::Key_Space);
        QTRY_VERIFY(showing(w(), "unblockAlertButton_解除"));
        QQuickItem *confirm = item(w(), "unblockAlertButton_解除");
        tabTo(confirm);
        QTest::keyClick(w(), Qt::Key_Space);
        QTRY_COMPARE(items(w(), "blockRow").size(), 1);
        idle(80);
        QCOMPARE(idOf(items(w(), "blockRow").first()), next);
        QVERIFY2(w()->activeFocusItem() == items(w(), "blockRow").first(),
                 qPrintable(u"the focus is on "_s + focused() + u" (unblocked "_s + gone + u')'));
        closeRoute();
    }

    // "解除" on the only blocked person: no row is left, so the focus goes to
    // what the list shows instead (its empty note), never to "关闭", where a
    // second Space would close the list unseen.
    void theLastUnblockedRowHandsTheFocusToTheEmptyList()
    {
        ServiceStore &store = m_service.store();
        const qint64 me = m_service.demoUserId();
        store.user(me)->blocked.clear();
        for (auto it = store.users.begin(); it != store.users.end(); ++it) {
            if (it.key() != me) {
                store.user(me)->blocked.insert(it.key(), u"骚扰"_s);
                break;
            }
        }
        openRoute(u"blocks"_s, {}, "BlocksView");
        QTRY_COMPARE(items(w(), "blockRow").size(), 1);
        tabTo(find(items(w(), "blockRow").first(), u"unblockButton"_s));
        QTest::keyClick(w(), Qt::Key_Space);
        QTRY_VERIFY(showing(w(), "unblockAlertButton_解除"));
        tabTo(item(w(), "unblockAlertButton_解除"));
        QTest::keyClick(w(), Qt::Key_Space);
        QTRY_VERIFY(items(w(), "blockRow").isEmpty());
        QTRY_VERIFY(showing(w(), "blocksEmpty"));
        idle(80);
        QVERIFY2(w()->activeFocusItem() == item(w(), "blocksEmpty"), qPrintable(u"the focus is on "_s + focused()));
        QTest::keyClick(w(), Qt::Key_Space);
        idle();
        QVERIFY2(showing(w(), "BlocksView"), "Space after the unblock closed the list");
        closeRoute();
    }

    // The first liker leaves the list by another way than the focused row:
    // the focus stays on the button it was on, in its own row.
    void aRowGoneAboveKeepsTheFocusWhereItWas()
    {
        openRoute(u"likes"_s, {}, "likesPage");
        QTRY_VERIFY(items(w(), "likesRow").size() >= 3);
        idle();
        QList<QQuickItem *> rows = items(w(), "likesRow");
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        const QString gone = idOf(rows.at(0));
        const QString kept = idOf(rows.at(2));
        QQuickItem *answer = find(rows.at(2), u"likesAnswer"_s);
        tabTo(answer);
        QObject *st = item(w(), "likesPage")->findChild<QObject *>(u"likesPageState"_s);
        QVERIFY(st);
        QVERIFY(QMetaObject::invokeMethod(st, "skip", Q_ARG(QString, gone)));
        QTRY_VERIFY(!row("likesRow", gone));
        idle(80);
        QVERIFY2(w()->activeFocusItem() == answer,
                 qPrintable(u"the focus is on "_s + focused() + u", not 回应 of "_s + kept));
        closeRoute();
    }

    // "跳过" on the likes page: the row now in its place takes the focus.
    void aSkippedLikerHandsTheFocusToTheRowInItsPlace()
    {
        openRoute(u"likes"_s, {}, "likesPage");
        QTRY_VERIFY(items(w(), "likesRow").size() >= 2);
        idle();
        QList<QQuickItem *> rows = items(w(), "likesRow");
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        const QString skipped = idOf(rows.at(0));
        const QString next = idOf(rows.at(1));
        tabTo(find(rows.at(0), u"likesSkip"_s));
        QTest::keyClick(w(), Qt::Key_Space);
        QTRY_VERIFY(!row("likesRow", skipped));
        idle(80);
        QVERIFY2(focusedKey() == next && w()->activeFocusItem()->objectName() == u"likesRow"_s,
                 qPrintable(u"the focus is on "_s + focused() + u", not the row of "_s + next));
        closeRoute();
    }

    // "喜欢 TA" on a profile: the button, now reading "已喜欢", keeps it.
    void aLikedProfileKeepsTheFocusOnItsButton()
    {
        const qint64 me = m_service.demoUserId();
        qint64 uid = 0;
        for (auto it = m_service.store().users.begin(); it != m_service.store().users.end() && !uid; ++it) {
            const ServiceUser &u = it.value();
            if (it.key() != me && !u.liked.contains(me) && !m_service.store().user(me)->liked.contains(it.key())
                && !m_service.store().user(me)->blocked.contains(it.key()))
                uid = it.key();
        }
        QVERIFY(uid);
        openRoute(u"userDetail"_s, {{u"uid"_s, QString::number(uid)}}, "userDetailView");
        QQuickItem *like = item(w(), "userLikeButton");
        QTRY_VERIFY(like && like->isVisible());
        QTRY_COMPARE(like->property("title").toString(), u"喜欢 TA"_s);
        QQuickItem *control = find(like, u"brandButtonControl"_s);
        tabTo(control);
        QTest::keyClick(w(), Qt::Key_Space);
        QTRY_COMPARE(like->property("title").toString(), u"已喜欢"_s);
        idle(80);
        QVERIFY2(w()->activeFocusItem() == control, qPrintable(u"the focus is on "_s + focused()));
        closeRoute();
    }

    // "追问" opens the reply editor: the focus goes into it, in view;
    // "取消" gives it back to "追问"; "发送追问" leaves it on the ticket.
    void anOpenedEditorTakesTheFocus()
    {
        ServiceStore &store = m_service.store();
        ServiceTicket ticket;
        ticket.id = store.nextTicketId++;
        ticket.userId = m_service.demoUserId();
        ticket.category = u"其他"_s;
        ticket.content = u"想问问礼物怎么兑换"_s;
        ticket.status = u"open"_s;
        ticket.at = QDateTime::currentDateTimeUtc();
        store.tickets.append(ticket);
        const QString id = QString::number(ticket.id);
        openRoute(u"feedback"_s, {}, "FeedbackView");
        QTRY_VERIFY(row("ticketCard", id));
        // Only the shown one: a rebuilt card may linger hidden.
        auto shownIn = [&](const char *name) -> QQuickItem * {
            QList<QQuickItem *> found;
            findAll(row("ticketCard", id), QString::fromUtf8(name), found);
            return found.isEmpty() ? nullptr : found.first();
        };
        tabTo(shownIn("ticketReplyOpen"));
        QTest::keyClick(w(), Qt::Key_Space);
        QTRY_VERIFY(shownIn("ticketReplyField"));
        idle();
        QQuickItem *editor = w()->activeFocusItem();
        QVERIFY2(editor && shownIn("ticketReplyField") && shownIn("ticketReplyField")->isAncestorOf(editor),
                 qPrintable(u"the focus is on "_s + focused()));
        for (QQuickItem *p = editor->parentItem(); p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable") || p->height() <= 0)
                continue;
            const QRectF r = editor->mapRectToItem(p, QRectF(0, 0, editor->width(), editor->height()));
            QVERIFY2(r.top() >= -1 && r.bottom() <= p->height() + 1, "the editor is out of view");
        }
        tabTo(shownIn("ticketReplyCancel"));
        QTest::keyClick(w(), Qt::Key_Space);
        QTRY_VERIFY(!shownIn("ticketReplyField"));
        idle();
        QVERIFY2(w()->activeFocusItem() == shownIn("ticketReplyOpen"), qPrintable(u"the focus is on "_s + focused()));

        QTest::keyClick(w(), Qt::Key_Space);
        QTRY_VERIFY(shownIn("ticketReplyField"));
        idle();
        // Typed as an edit, the way the page sees one.
        editor = w()->activeFocusItem();
        editor->setProperty("text", u"还有一个问题"_s);
        QQuickItem *send = find(shownIn("ticketReplySend"), u"brandButtonControl"_s);
        tabTo(send);
        QTest::keyClick(w(), Qt::Key_Space);
        QTRY_VERIFY(shownIn("ticketReply"));
        QTRY_VERIFY(!shownIn("ticketReplyField"));
        idle(80);
        QVERIFY2(w()->activeFocusItem() == row("ticketCard", id), qPrintable(u"the focus is on "_s + focused()));
        closeRoute();
    }

    // "去打招呼" switches to 消息 and closes the last layer: the focus goes
    // to the 消息 page (or its tab), never to 遇见.
    void closingTheLastLayerFocusesTheCurrentTab()
    {
        m_app->store()->setTab(Tab::Discover);
        QTRY_VERIFY(item(w(), "tabPage") && item(w(), "tabPage")->property("item").value<QQuickItem *>());
        idle();
        QQuickItem *page = item(w(), "tabPage");
        for (int i = 0; i < 80 && !page->isAncestorOf(w()->activeFocusItem()); ++i)
            QTest::keyClick(w(), Qt::Key_Tab);
        QVERIFY(page->isAncestorOf(w()->activeFocusItem()));
        if (m_app->store()->threads().isEmpty())
            QCoro::waitFor(m_app->store()->loadThreads());
        QVERIFY(!m_app->store()->threads().isEmpty());
        const ChatThread thread = m_app->store()->threads().first();
        m_app->store()->setMatchPeek(MatchPeek{thread.user.nickname, thread.id});
        QTRY_VERIFY(showing(w(), "matchGreetButton"));
        QQuickItem *greet = find(item(w(), "matchGreetButton"), u"brandButtonControl"_s);
        tabTo(greet);
        QTest::keyClick(w(), Qt::Key_Space);
        QTRY_VERIFY(!showing(w(), "MatchDialogView"));
        QCOMPARE(m_app->store()->tab(), Tab::Chats);
        idle(80);
        QQuickItem *now = w()->activeFocusItem();
        QQuickItem *front = item(w(), "tabPage");
        const bool onPage = now && front->isAncestorOf(now);
        const bool onTab = now == item(w(), "tabButton_消息");
        QVERIFY2(onPage || onTab, qPrintable(u"the focus is on "_s + focused()));
    }

    // Signing in with another tab chosen: the focus starts on that tab's
    // page (or its tab), not on "遇见".
    void signingInFocusesTheChosenTab()
    {
        QCoro::waitFor(m_app->store()->logout());
        QTRY_VERIFY(!showing(w(), "mainShell"));
        idle();
        m_app->store()->setTab(Tab::Profile);
        QCoro::waitFor(m_app->store()->login(QStringLiteral(VORN_DEMO_PHONE), QStringLiteral(VORN_DEMO_CODE), QString()));
        QTRY_VERIFY(showing(w(), "mainShell"));
        idle(80);
        QCOMPARE(m_app->store()->tab(), Tab::Profile);
        QQuickItem *now = w()->activeFocusItem();
        const bool onPage = now && item(w(), "tabPage")->isAncestorOf(now);
        const bool onTab = now == item(w(), "tabButton_我的");
        QVERIFY2(onPage || onTab, qPrintable(u"the focus is on "_s + focused()));
    }
};

QTEST_MAIN(TestE2EFocus)
#include "tst_e2e_focus.moc"

// The points pages in the running app: check in, draw once in the lottery
// opened over the check-in page, visit the shop (both of its buttons), the
// daily ranking and the gift-sending sheet; every sheet opened and closed twice.
#include "AppDriver.h"

#include <ServiceStore.h>

#include <QQmlApplicationEngine>
#include <QQmlComponent>

#include <memory>

using namespace AppDriver;

namespace {
// Hosts the area's sheets in the app's window, the way the me tab presents them.
const QByteArray kHost = R"(
import QtQuick
import Vorn.UI
import Vorn.Points
Item {
    property string tid
    property string peerName: ""
    Sheet { objectName: "giftShopSheet"; page: Component { GiftShopView {} } }
    Sheet { objectName: "rankSheet"; page: Component { RankView {} } }
    Sheet { objectName: "giftSendSheet"; page: Component { GiftSendSheet { tid: host.tid; peerName: host.peerName } } }
    id: host
}
)";
} // namespace

// The tests run in the order they are declared and share one service and one signed-in app. What
// one leaves behind, such as the spent check-in, the open tab or the points, is what the next one
// starts from.
class TestE2EPoints : public QObject
{
    Q_OBJECT

    VornService m_service;
    QDir m_shots;
    // Built on m_service and declared after it, with m_host after both: members are destroyed in
    // reverse order, so the host goes first and the service last, even if cleanupTestCase() never
    // runs.
    std::unique_ptr<SignedInApp> m_app;
    std::unique_ptr<QObject> m_host;

    QQuickWindow *window() const { return m_app->window(); }
    void shoot(const QString &name) { AppDriver::shoot(window(), m_shots, name); }

    // Matches the objectName given in kHost and searches all descendants. An unknown name gives
    // null, which openSheet() turns into a failure.
    QObject *sheet(const char *name) const { return m_host->findChild<QObject *>(QString::fromUtf8(name)); }

    // Calls the sheet's QML open() by name, then waits for the page inside it, since the sheet and
    // its page are found by different names. A failed check here returns from this helper only:
    // the test is marked failed, but the caller goes on to its next line.
    void openSheet(const char *name, const char *page)
    {
        QObject *s = sheet(name);
        QVERIFY(s);
        QVERIFY(QMetaObject::invokeMethod(s, "open"));
        QTRY_VERIFY(showing(window(), page));
        drawn();
    }

    // One more frame on screen, so a sheet that just opened sits where a
    // click will look for its buttons.
    void drawn() { QVERIFY(drawFrame(window())); }

    // The check-in page the way a user reaches it: the me tab's entry.
    void openCheckinFromMe()
    {
        click(window(), item(window(), "tabButton_我的"));
        QTRY_VERIFY(showing(window(), "MeView"));
        QQuickItem *entry = item(window(), "meCheckinEntry");
        QVERIFY(entry);
        reveal(entry);
        click(window(), entry);
        QTRY_VERIFY(showing(window(), "CheckinPage"));
        drawn();
    }

    // The page's own "关闭".
    void closePage(const char *page)
    {
        QQuickItem *root = item(window(), page);
        QVERIFY(root);
        // Looked up under the page's own root: with LotteryView lying over CheckinPage, a search
        // of the whole window could find the close button of the wrong one.
        click(window(), find(root, QStringLiteral("subPageClose")));
        QTRY_VERIFY(!showing(window(), page));
    }

    // A named control inside one page (pages stacked as sheets share names).
    QQuickItem *in(const char *page, const char *name) const
    {
        return find(item(window(), page), QString::fromUtf8(name));
    }

    // Read from the store, not from the screen, so a check on it does not depend on the toast
    // being drawn.
    QString toast() const { return m_app->store()->toastText(); }

private slots:
    void initTestCase()
    {
        // Set before the service and the app start, so that their startup is covered as well.
        RunTimeWarnings::failOnAny();
        QVERIFY(m_service.listen(0));
        m_shots = screensDir(QStringLiteral("tst_e2e_points"));
        m_app = std::make_unique<SignedInApp>(m_service);
        QVERIFY(m_app->started);
        m_service.setPoints(m_service.demoUserId(), 200);
        // Two days already checked in make today's the third, which is the "已连续 3 天" that
        // checkInThenDrawOnce() expects.
        m_service.setCheckinHistory(m_service.demoUserId(), 2);

        QQmlComponent component(m_app->app->engine());
        component.setData(kHost, QUrl(QStringLiteral("qrc:/tst_e2e_points/Host.qml")));
        // create() gives null when the QML does not load; errorString() then names the reason in
        // the failure message.
        auto *host = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(host, qPrintable(component.errorString()));
        // This sets the visual parent only, which puts the sheets in the window. Ownership is
        // separate and stays with m_host.
        host->setParentItem(window()->contentItem());
        m_host.reset(host);
    }

    void cleanupTestCase()
    {
        // The host was created by the app's engine and sits in its window, so it has to go before
        // the app does.
        m_host.reset();
        m_app.reset();
    }

    void checkInThenDrawOnce()
    {
        openCheckinFromMe();
        QTRY_COMPARE(items(window(), "checkinDay").size(), 7);
        QQuickItem *button = item(window(), "checkinButton");
        QTRY_COMPARE(button->property("title").toString(), QStringLiteral("签到领积分"));
        shoot(QStringLiteral("points-1-checkin"));

        click(window(), button);
        QTRY_COMPARE(toast(), QStringLiteral("签到成功，积分 +10（连续签到奖励 +5）"));
        // Only the title is waited for: once it has changed, the disabled state and the streak
        // text must already be right, as they are checked without a wait.
        QTRY_COMPARE(button->property("title").toString(), QStringLiteral("今天次数用完"));
        QVERIFY(!button->isEnabled());
        QCOMPARE(item(window(), "checkinStreak")->property("text").toString(), QStringLiteral("已连续 3 天"));
        shoot(QStringLiteral("points-2-checked-in"));

        click(window(), item(window(), "openLotteryButton"));
        QTRY_VERIFY(showing(window(), "LotteryView"));
        QQuickItem *draw = in("LotteryView", "drawButton");
        QTRY_COMPARE(draw->property("title").toString(), QStringLiteral("抽一次（20 积分）"));
        // The header answers before the records; the page shows once both have.
        QTRY_VERIFY(draw->isVisible() && draw->isEnabled());
        shoot(QStringLiteral("points-3-lottery"));

        click(window(), draw);
        QTRY_VERIFY(showing(window(), "lotteryLast"));
        QTRY_COMPARE(toast(), QStringLiteral("抽奖完成"));
        QTRY_COMPARE(items(window(), "lotteryRecord").size(), 1);
        QVERIFY(in("LotteryView", "lotteryLastName")->property("text").toString().startsWith(QStringLiteral("抽到：")));
        shoot(QStringLiteral("points-4-lottery-drawn"));

        closePage("LotteryView");
        // Closing the lottery must take away only the top page and leave the check-in page beneath
        // it open.
        QVERIFY(showing(window(), "CheckinPage"));
        // A second time: a fresh page that lists the draw.
        click(window(), item(window(), "openLotteryButton"));
        QTRY_VERIFY(showing(window(), "LotteryView"));
        QTRY_COMPARE(items(window(), "lotteryRecord").size(), 1);
        // The result panel belongs to the page that made the draw; a newly opened page has the
        // record but no last result.
        QVERIFY(!showing(window(), "lotteryLast"));
        closePage("LotteryView");
        closePage("CheckinPage");

        openCheckinFromMe();
        // The button is looked up anew at each try, because the earlier pointer belonged to a page
        // that has since been closed.
        QTRY_COMPARE(item(window(), "checkinButton")->property("title").toString(), QStringLiteral("今天次数用完"));
        closePage("CheckinPage");
    }

    void giftShopButtons()
    {
        // Starts from a tab other than Chats, so the check after the click shows that the button
        // itself switched it.
        m_app->store()->setTab(Tab::Profile);
        openSheet("giftShopSheet", "GiftShopView");
        QTRY_VERIFY(!items(window(), "giftShopCard").isEmpty());
        QTRY_VERIFY(showing(window(), "giftShopPointsCard"));
        shoot(QStringLiteral("points-5-gift-shop"));
        QQuickItem *give = nullptr;
        // Not every card's button need be enabled, so the first one that can be pressed is taken;
        // with none, the check after the loop fails.
        for (QQuickItem *b : items(window(), "giftGiveButton")) {
            if (b->isEnabled()) {
                give = b;
                break;
            }
        }
        QVERIFY(give);
        QCOMPARE(give->property("text").toString(), QStringLiteral("去赠送"));
        drawn();
        click(window(), give);
        // The button closes the shop by itself, so closePage() is not called here.
        QTRY_VERIFY(!showing(window(), "GiftShopView"));
        QCOMPARE(m_app->store()->tab(), Tab::Chats);
        QCOMPARE(toast(), QStringLiteral("在聊天页选择礼物送给对方"));
        shoot(QStringLiteral("points-6-gift-shop-give"));

        openSheet("giftShopSheet", "GiftShopView");
        QTRY_VERIFY(showing(window(), "giftCabinetButton"));
        // The button arrives with the points card, which moves the row it sits in.
        drawn();
        click(window(), item(window(), "giftCabinetButton"));
        QTRY_VERIFY(!showing(window(), "GiftShopView"));
        QCOMPARE(m_app->store()->tab(), Tab::Chats);
        QCOMPARE(toast(), QStringLiteral("请在「我的 - 我的礼物柜」查看收到的礼物"));
    }

    void dailyRanking()
    {
        // The second round shows that the sheet opens again and fills its rows after having been
        // closed.
        for (int round = 0; round < 2; ++round) {
            openSheet("rankSheet", "RankView");
            QTRY_VERIFY(!items(window(), "rankRow").isEmpty());
            if (round == 0)
                shoot(QStringLiteral("points-7-rank"));
            closePage("RankView");
        }
    }

    void giftSendingSheet()
    {
        QTRY_VERIFY(!m_app->store()->threads().isEmpty());
        // A copy, so the id and nickname stay the same for both rounds even if the store reloads
        // its threads meanwhile.
        const ChatThread thread = m_app->store()->threads().first();
        // Set before the sheet opens, since GiftSendSheet binds its tid and peerName to these host
        // properties. The id goes in as text because tid is a string property.
        m_host->setProperty("tid", QString::number(thread.id));
        m_host->setProperty("peerName", thread.user.nickname);
        for (int round = 0; round < 2; ++round) {
            openSheet("giftSendSheet", "GiftSendSheet");
            QTRY_VERIFY(!items(window(), "giftSendCard").isEmpty());
            QCOMPARE(item(window(), "giftSendHeader")->property("text").toString(),
                     QStringLiteral("送给 ") + thread.user.nickname);
            if (round == 0) {
                shoot(QStringLiteral("points-8-gift-send"));
                QQuickItem *send = items(window(), "giftSendButton").first();
                QCOMPARE(send->property("text").toString(), QStringLiteral("送出"));
                click(window(), send);
                QTRY_VERIFY(toast().startsWith(QStringLiteral("已送出 ")));
                // Fetched again at each try, so a card rebuilt after the send does not leave a
                // stale pointer.
                QTRY_VERIFY(items(window(), "giftSendButton").first()->isEnabled());
                // The sheet stays open after a send, and reloads the points the gift cost.
                QVERIFY(showing(window(), "GiftSendSheet"));
                // The expected balance is read from the service itself, not worked out from a
                // price: if it holds 150, the label must come to read "我的积分 150".
                const int left = m_service.store().user(m_service.demoUserId())->points;
                QTRY_COMPARE(in("GiftSendSheet", "giftSendPoints")->property("text").toString(),
                             QStringLiteral("我的积分 ") + QString::number(left));
                shoot(QStringLiteral("points-9-gift-sent"));
            }
            closePage("GiftSendSheet");
        }
    }
};

QTEST_MAIN(TestE2EPoints)
#include "tst_e2e_points.moc"

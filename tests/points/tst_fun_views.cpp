// The skins centre, the gift cabinet, birthday reminders and the block list
// as drawn: their sections, segments, empty states and buttons, the block
// list's confirmation by keyboard, and the block list as a sheet over the
// privacy page.
#include "PointsPageHost.h"
#include "PointsTestCase.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {
// Builds one entry of the skins answer. Active is off unless asked for, and the description is
// made from the name so that each entry has its own.
QJsonObject skin(const QString &slot, const QString &key, const QString &name, bool unlocked, bool active = false)
{
    return {{"slot", slot}, {"key", key}, {"name", name}, {"desc", name + QStringLiteral("的说明")},
            {"unlocked", unlocked}, {"active", active}};
}
} // namespace

// A page is written as a piece of QML, loaded into m_host, and then looked at and clicked through
// the object names of its items. open() does the loading and waits for the page's first load. What
// the page shows is checked from the drawn items, and what it asks for from the records of
// m_server or m_service.
class TestFunViews : public PointsTestCase
{
    Q_OBJECT

    std::unique_ptr<PointsPageHost> m_host;

    // What the page asked of the service, without the pictures its rows load.
    QStringList apiTargets() const { return serviceTargets().filter(QRegularExpression(QStringLiteral("^\\S+ /api/"))); }

    bool open(const QString &body, const char *stateName)
    {
        // QML reports broken bindings and missing properties as warnings, not as errors. With this
        // pattern whatever warning is printed later in the test fails it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        // Calling open() again in one test replaces the page and its state with new ones.
        m_host = std::make_unique<PointsPageHost>();
        if (!m_host->load(body))
            return false;
        // Without a state name there is nothing to wait on, and the test has to wait for its own
        // items.
        if (!stateName)
            return true;
        QObject *st = m_host->root->findChild<QObject *>(QString::fromUtf8(stateName));
        // Waits for loading to end, not for success, so a page whose first load failed still opens
        // with true. A missing state object or a load that does not end in time gives false.
        return st && QTest::qWaitFor([st] { return !st->property("loading").toBool(); });
    }

private slots:
    void initTestCase() { keepSettingsApart(); }
    void cleanup()
    {
        // The page goes first, while the store and server it uses are still running.
        m_host.reset();
        stopCurrent();
    }

    void skinsWhileASwitchRuns()
    {
        startCannedCurrent();
        // Four skins chosen so that each look occurs: bubble_default is active, board_night is
        // locked, and the two other bubbles offer a switch. No skin has the font slot, so exactly
        // one of the three sections is empty.
        m_server->answer("GET /api/skins",
                         QJsonObject{{"skins", QJsonArray{skin("bubble", "bubble_default", "默认气泡", true, true),
                                                          skin("bubble", "bubble_soft", "柔光气泡", true),
                                                          skin("bubble", "bubble_star", "星光气泡", true),
                                                          skin("board", "board_night", "夜空背景", false)}},
                                     {"slots", QJsonArray{QJsonObject{{"slot", ""}, {"key", ""}}}}});
        m_server->answer("POST /api/skins/apply", QJsonObject{});
        QVERIFY(open("SkinView {}", "skinState"));
        QCOMPARE(m_host->texts("skinSectionLabel"), (QStringList{"气泡样式", "字体样式", "背景样式"}));
        QCOMPARE(m_host->all("skinSectionEmpty").size(), 1);
        QCOMPARE(m_host->text("skinHint"), QStringLiteral("未解锁的装扮可以在礼柜兑换或抽奖保底获得。"));
        QCOMPARE(m_host->texts("skinActive").size(), 1);
        QCOMPARE(m_host->texts("skinLocked"), QStringList{"未解锁"});
        QVERIFY(!m_host->showing("skinError"));

        m_server->hold("POST /api/skins/apply");
        // The first switch belongs to bubble_soft, since the active bubble before it has no such
        // button.
        m_host->click(m_host->all("skinSwitch").first());
        QTRY_COMPARE(cannedCount("POST /api/skins/apply"), 1);
        // The pressed button alone changes its text, but the loop below finds both disabled: one
        // switch at a time.
        QTRY_COMPARE(m_host->texts("skinSwitch"), (QStringList{"切换中…", "切换"}));
        for (QQuickItem *b : m_host->all("skinSwitch"))
            QVERIFY(!b->isEnabled());
        m_server->release();
        QTRY_COMPARE(toast(), QStringLiteral("装扮已切换"));
        // The canned skins answer is the same before and after, so bubble_soft is offered as a
        // switch again. This checks that the buttons are freed, not that the active skin moved.
        QTRY_VERIFY(m_host->all("skinSwitch").first()->isEnabled());
        QCOMPARE(m_host->texts("skinSwitch"), (QStringList{"切换", "切换"}));
    }

    void cabinetSegmentsAndCards()
    {
        startCannedCurrent();
        // Both gifts have a sender and no recipient, so the received segment shows two cards and
        // the sent one shows its empty text. Only 玫瑰 has options, which makes both redeem buttons
        // on the page hers.
        const QJsonArray items{
            QJsonObject{{"id", 1}, {"name", "蛋糕"}, {"from_name", "小满"}, {"when", "12-10"}, {"redeemed_skin", "柔光气泡"}},
            QJsonObject{{"id", 2}, {"name", "玫瑰"}, {"from_name", "阿澈"}, {"when", "12-16"},
                        {"redeem_options", QJsonArray{QJsonObject{{"key", "bubble_star"}, {"name", "星光气泡"}},
                                                      QJsonObject{{"key", "board_night"}, {"name", "夜空背景"}}}}},
        };
        m_server->answer("GET /api/gifts/cabinet", QJsonObject{{"items", items}});
        QVERIFY(open("CabinetView {}", "cabinetState"));
        QCOMPARE(m_host->texts("cabinetItemName"), (QStringList{"蛋糕", "玫瑰"}));
        QCOMPARE(m_host->all("cabinetRedeemed").size(), 1);
        QCOMPARE(m_host->texts("cabinetMemorial"), QStringList{"纪念：柔光气泡"});
        QCOMPARE(m_host->texts("cabinetFromLine"), (QStringList{"来自 小满 · 12-10", "来自 阿澈 · 12-16"}));
        QCOMPARE(m_host->texts("cabinetOptionName"), (QStringList{"星光气泡", "夜空背景"}));
        QVERIFY(m_host->item("cabinetSegAll")->property("on").toBool());

        m_host->click("cabinetSegSent");
        QTRY_VERIFY(m_host->showing("cabinetEmpty"));
        QVERIFY(!m_host->showing("cabinetItem"));
        QCOMPARE(m_host->text("cabinetEmpty"), QStringLiteral("这一类还是空的 · 送出礼物后会记在这里。"));
        QVERIFY(m_host->item("cabinetSegSent")->property("on").toBool());
        m_host->click("cabinetSegReceived");
        QTRY_COMPARE(m_host->all("cabinetItem").size(), 2);
        QVERIFY(!m_host->showing("cabinetEmpty"));
        // Still one request after two changes of segment: the cards are filtered from the list
        // already loaded.
        QCOMPARE(cannedCount("GET /api/gifts/cabinet"), 1);

        // While one gift is redeemed, both of its buttons say so.
        m_server->answer("POST /api/gifts/2/redeem", QJsonObject{});
        m_server->hold("POST /api/gifts/2/redeem");
        // The last button is the second option of gift 2, so board_night is the skin expected in
        // the request.
        m_host->click(m_host->all("cabinetRedeemButton").last());
        QTRY_COMPARE(m_host->texts("cabinetRedeemButton"), (QStringList{"兑换中…", "兑换中…"}));
        // Busy, not disabled, so the focus stays where it was; a second press asks nothing.
        QTRY_COMPARE(cannedCount("POST /api/gifts/2/redeem"), 1);
        for (QQuickItem *b : m_host->all("cabinetRedeemButton"))
            QVERIFY(b->isEnabled());
        // Presses the other option while the first redeem is held. The count of one after the
        // toast shows that this press was ignored.
        m_host->click(m_host->all("cabinetRedeemButton").first());
        m_server->release();
        QTRY_COMPARE(toast(), QStringLiteral("已兑换，可在「装扮中心」查看"));
        QCOMPARE(cannedCount("POST /api/gifts/2/redeem"), 1);
        QJsonObject sent;
        // Goes through the recorded requests for the POST, whose body names the skin that was
        // pressed.
        for (const RouteServer::Seen &seen : m_server->seen()) {
            if (seen.method == "POST")
                sent = seen.json();
        }
        QCOMPARE(sent, (QJsonObject{{"skin", "board_night"}}));
    }

    void birthdaysEmptyFailedAndGreeting()
    {
        startCannedCurrent();
        m_server->answer("GET /api/birthdays", 500, R"({"detail":"稍后再试"})");
        // The load ends with status 500, and open() still succeeds because loading is over.
        QVERIFY(open("BirthdayView {}", "birthdayState"));
        QCOMPARE(m_host->text("birthdayError"), QStringLiteral("稍后再试"));
        // A failed first load is no empty list: no placeholder, a way to try again.
        QVERIFY(!m_host->showing("birthdayEmpty"));
        QVERIFY(m_host->showing("birthdayRetry"));
        QVERIFY(!m_host->showing("birthdayHint"));

        m_server->answer("GET /api/birthdays",
                         QJsonObject{{"friends", QJsonArray{QJsonObject{{"nickname", "小满"}, {"birthday", "12-17"}},
                                                            QJsonObject{{"nickname", "阿澈"}}}}});
        // A new page with the new answer, not a retry on the old one.
        QVERIFY(open("BirthdayView {}", "birthdayState"));
        QVERIFY(!m_host->showing("birthdayEmpty"));
        QVERIFY(!m_host->showing("birthdayError"));
        QCOMPARE(m_host->text("birthdayHint"), QStringLiteral("今天是 TA 的生日，送上一句祝福吧"));
        // The second friend has no birthday field and is shown as having a birthday today, with
        // the hint above the list; the first has a date and shows it.
        QCOMPARE(m_host->texts("birthdayDate"), (QStringList{"生日 12-17", "今天生日"}));
        // Starts from another tab, so that ending on Chats proves the button changed it.
        store().setTab(Tab::Profile);
        // The signal is given by name because it is looked up at run time on the page's root
        // object.
        QSignalSpy dismissed(m_host->root.get(), SIGNAL(dismissRequested()));
        m_host->click(m_host->all("birthdayGreetButton").last());
        QTRY_COMPARE(dismissed.count(), 1);
        QCOMPARE(store().tab(), Tab::Chats);
        QCOMPARE(toast(), QStringLiteral("在消息里给 TA 送上生日祝福"));
    }

    // The privacy page opens the block list over itself; the alert answers
    // Escape and Return with "取消" (unblocking is destructive) and a click
    // with "解除"; closing the list leaves the privacy page where it was.
    void blockListOverThePrivacyPage()
    {
        startSignedInCurrent();
        QVERIFY(open(QStringLiteral(R"(
SubPage {
    objectName: "privacyPage"
    title: "隐私与安全"
    GhostButton { objectName: "openBlocks"; title: "黑名单"; onClicked: blocksSheet.open() }
    Sheet { id: blocksSheet; page: Component { BlocksView {} } }
})"), nullptr));
        // Two rounds show that the sheet can be opened again and loads anew: one blocked person at
        // first, none after the unblocking. The rounds also close the list in different ways,
        // first by its close button and then by Escape.
        for (int round = 0; round < 2; ++round) {
            m_host->click("openBlocks");
            QTRY_VERIFY(m_host->showing("BlocksView"));
            QQuickItem *page = m_host->item("BlocksView");
            // The rows come with the list's own load, which open() did not wait for.
            QTRY_COMPARE(m_host->all("blockRow").size(), round == 0 ? 1 : 0);
            if (round == 0) {
                QCOMPARE(m_host->text("blockReason"), QStringLiteral("原因：频繁发广告"));
                m_service->clearRequestLog();
                m_host->click("unblockButton");
                QTRY_VERIFY(m_host->showing("unblockAlertButton_解除"));
                QCOMPARE(m_host->text("alertTitle"), QStringLiteral("解除拉黑？"));
                // Escape must be taken by the alert on top and go no further, so the block list
                // under it stays open.
                m_host->key(Qt::Key_Escape);
                QTRY_VERIFY(!m_host->showing("unblockAlertButton_解除"));
                QVERIFY(m_host->showing("BlocksView"));
                settle();
                QVERIFY(apiTargets().isEmpty());

                m_host->click("unblockButton");
                QTRY_VERIFY(m_host->showing("unblockAlertButton_解除"));
                // Return must not count as agreeing here, so again nothing may be sent.
                m_host->key(Qt::Key_Return);
                QTRY_VERIFY(!m_host->showing("unblockAlertButton_解除"));
                QVERIFY(m_host->showing("BlocksView"));
                // Gives a request sent by mistake the time to show up before the list is checked
                // for being empty.
                settle();
                QVERIFY(apiTargets().isEmpty());

                m_host->click("unblockButton");
                QTRY_VERIFY(m_host->showing("unblockAlertButton_解除"));
                m_host->click("unblockAlertButton_解除");
                QTRY_COMPARE(toast(), QStringLiteral("已解除拉黑"));
                QTRY_VERIFY(m_host->showing("blocksEmpty"));
                // The unblocking is one DELETE followed by a reload of the list. Requests for
                // pictures are filtered out by apiTargets(), as they would upset the count.
                QCOMPARE(apiTargets().size(), 2);
                // The first 19 characters are the method and the path up to its last slash; the id
                // after them is left open.
                QCOMPARE(apiTargets().first().left(19), QStringLiteral("DELETE /api/blocks/"));
                QCOMPARE(apiTargets().last(), QStringLiteral("GET /api/blocks"));
                // Searched for inside the block list's page, because the privacy page behind it is
                // a SubPage too.
                m_host->click(PointsPageHost::in(page, "subPageClose"));
            } else {
                QTRY_VERIFY(m_host->showing("blocksEmpty"));
                // With no alert open, Escape reaches the sheet and closes it.
                m_host->key(Qt::Key_Escape);
            }
            QTRY_VERIFY(!m_host->showing("BlocksView"));
            QVERIFY(m_host->showing("privacyPage"));
            QCOMPARE(m_host->text("subPageTitle"), QStringLiteral("隐私与安全"));
        }
    }
};

QTEST_MAIN(TestFunViews)
#include "tst_fun_views.moc"

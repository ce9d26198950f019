// The gift cabinet, the skins centre, birthday reminders and the block list
// in the running app, reached from the me tab: redeem a received gift for a
// skin, apply it and open a conversation with it, wish a friend a happy
// birthday, lift a block through its alert; every sheet and alert opened and
// closed twice.
#include "AppDriver.h"

#include <SkinTokens.h>

#include <QSignalSpy>

using namespace AppDriver;

class TestE2EFun : public QObject
{
    Q_OBJECT

    VornService m_service;
    QDir m_shots;
    std::unique_ptr<SignedInApp> m_app;

    QQuickWindow *window() const { return m_app->window(); }
    AppState *store() const { return m_app->store(); }
    void shoot(const QString &name) { AppDriver::shoot(window(), m_shots, name); }
    QString toast() const { return store()->toastText(); }
    QString textOf(QQuickItem *i) const { return i ? i->property("text").toString() : QString(); }

    // Clicks a control once it is scrolled into view and drawn where it
    // stays (a sheet is placed when the window next draws).
    void press(QQuickItem *target)
    {
        clickSeen(window(), target);
    }
    void press(const char *name)
    {
        QQuickItem *target = item(window(), name);
        QVERIFY2(target, name);
        press(target);
    }

    void openMeTab()
    {
        press(item(window(), "tabButton_我的"));
        QTRY_VERIFY(showing(window(), "MeView"));
        QTRY_VERIFY(showing(window(), "meMainList"));
    }

    // The skins centre the way a user finds it: the me tab's settings, then
    // one of the appearance rows; the settings page stays beneath it.
    void openSkinsFromSettings()
    {
        if (!showing(window(), "SettingsPage")) {
            press("rowSettings");
            QTRY_VERIFY(showing(window(), "SettingsPage"));
        }
        press("settingsBoard");
        QTRY_VERIFY(showing(window(), "SkinView"));
    }

    // "关闭" on the page, or Escape.
    void closePage(const char *page, bool byEscape)
    {
        if (byEscape) {
            window()->requestActivate();
            QTest::keyClick(window(), Qt::Key_Escape);
        } else {
            press(find(item(window(), page), QStringLiteral("subPageClose")));
        }
        QTRY_VERIFY(!showing(window(), page));
    }

    // The visible item named `name` whose child `labelName` reads `label`.
    QQuickItem *rowWith(const char *name, const char *labelName, const QString &label)
    {
        for (QQuickItem *row : items(window(), name)) {
            QList<QQuickItem *> labels;
            findAll(row, QString::fromUtf8(labelName), labels);
            for (QQuickItem *l : labels) {
                if (textOf(l) == label)
                    return row;
            }
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        RunTimeWarnings::failOnAny();
        QVERIFY(m_service.listen(0));
        m_shots = screensDir(QStringLiteral("tst_e2e_fun"));
        m_app = std::make_unique<SignedInApp>(m_service);
        QVERIFY(m_app->started);
        openMeTab();
    }

    void cleanupTestCase() { m_app.reset(); }

    void redeemAGiftInTheCabinet()
    {
        press("rowCabinet");
        QTRY_VERIFY(showing(window(), "CabinetView"));
        QTRY_VERIFY(!items(window(), "cabinetItem").isEmpty());
        QCOMPARE(items(window(), "cabinetRedeemed").size(), 1);
        shoot(QStringLiteral("fun-1-cabinet"));

        press(item(window(), "cabinetSegSent"));
        QTRY_COMPARE(items(window(), "cabinetItem").size(), 1);
        shoot(QStringLiteral("fun-2-cabinet-sent"));
        press(item(window(), "cabinetSegReceived"));
        QTRY_COMPARE(items(window(), "cabinetItem").size(), 3);

        QQuickItem *option = rowWith("cabinetOption", "cabinetOptionName", QStringLiteral("夜空背景"));
        QVERIFY(option);
        press(find(option, QStringLiteral("cabinetRedeemButton")));
        QTRY_COMPARE(toast(), QStringLiteral("已兑换，可在「装扮中心」查看"));
        QTRY_COMPARE(items(window(), "cabinetRedeemed").size(), 2);
        QVERIFY(rowWith("cabinetItem", "cabinetMemorial", QStringLiteral("纪念：夜空背景")));
        // Redeeming unlocks the skin; it is not applied yet.
        QCOMPARE(store()->skinBoard(), QStringLiteral("board_default"));
        shoot(QStringLiteral("fun-3-cabinet-redeemed"));
        closePage("CabinetView", false);

        press("rowCabinet");
        QTRY_VERIFY(showing(window(), "CabinetView"));
        // A fresh page: back on "全部".
        QTRY_VERIFY(item(window(), "cabinetSegAll")->property("on").toBool());
        closePage("CabinetView", true);
    }

    void applyTheSkinAndOpenAConversation()
    {
        const QColor plainBoard = SkinTokens::boardBg(store()->skinBoard());
        openSkinsFromSettings();
        QTRY_VERIFY(!items(window(), "skinCard").isEmpty());
        shoot(QStringLiteral("fun-4-skins"));
        QQuickItem *night = rowWith("skinCard", "skinName", QStringLiteral("夜空背景"));
        QVERIFY(night);
        QQuickItem *apply = find(night, QStringLiteral("skinSwitch"));
        QVERIFY(apply && apply->isVisible());
        press(apply);
        QTRY_COMPARE(toast(), QStringLiteral("装扮已切换"));
        QCOMPARE(store()->skinBoard(), QStringLiteral("board_night"));
        QTRY_VERIFY(find(rowWith("skinCard", "skinName", QStringLiteral("夜空背景")), QStringLiteral("skinActive"))->isVisible());
        shoot(QStringLiteral("fun-5-skins-applied"));
        closePage("SkinView", false);
        openSkinsFromSettings();
        QTRY_VERIFY(!items(window(), "skinCard").isEmpty());
        closePage("SkinView", true);
        QVERIFY(showing(window(), "SettingsPage"));
        closePage("SettingsPage", false);

        // What the conversation draws from has changed.
        QVERIFY(SkinTokens::boardBg(store()->skinBoard()) != plainBoard);
        press(item(window(), "tabButton_消息"));
        QTRY_VERIFY(!items(window(), "chatRow").isEmpty());
        press(items(window(), "chatRow").first());
        QTRY_VERIFY(showing(window(), "ChatView"));
        // Opening a conversation reads the applied skins again; they hold.
        QTRY_COMPARE(store()->skinBoard(), QStringLiteral("board_night"));
        // The header is the person's once the conversation's first load is in.
        QTRY_VERIFY(showing(window(), "chatHeaderButtons"));
        QTRY_VERIFY(showing(window(), "chatAge"));
        shoot(QStringLiteral("fun-6-conversation-night"));
        press(item(window(), "chatBackButton"));
        QTRY_VERIFY(!showing(window(), "ChatView"));
        openMeTab();
    }

    void wishAFriendAHappyBirthday()
    {
        press("rowBirthday");
        QTRY_VERIFY(showing(window(), "BirthdayView"));
        QTRY_COMPARE(items(window(), "birthdayRow").size(), 1);
        QVERIFY(showing(window(), "birthdayHint"));
        shoot(QStringLiteral("fun-7-birthdays"));
        closePage("BirthdayView", true);

        press("rowBirthday");
        QTRY_VERIFY(showing(window(), "BirthdayView"));
        QTRY_COMPARE(items(window(), "birthdayRow").size(), 1);
        press(item(window(), "birthdayGreetButton"));
        QTRY_VERIFY(!showing(window(), "BirthdayView"));
        QCOMPARE(store()->tab(), Tab::Chats);
        QCOMPARE(toast(), QStringLiteral("在消息里给 TA 送上生日祝福"));
        QTRY_VERIFY(showing(window(), "ChatsView"));
        shoot(QStringLiteral("fun-8-birthday-greeted"));
        openMeTab();
    }

    void liftABlock()
    {
        press("rowBlocks");
        QTRY_VERIFY(showing(window(), "BlocksView"));
        QTRY_COMPARE(items(window(), "blockRow").size(), 1);
        QCOMPARE(textOf(item(window(), "blockReason")), QStringLiteral("原因：频繁发广告"));
        shoot(QStringLiteral("fun-9-blocks"));

        // The alert twice: "取消", then Escape; nothing is lifted.
        for (int round = 0; round < 2; ++round) {
            press(item(window(), "unblockButton"));
            QTRY_VERIFY(showing(window(), "unblockAlertButton_取消"));
            if (round == 0) {
                shoot(QStringLiteral("fun-10-unblock-alert"));
                press(item(window(), "unblockAlertButton_取消"));
            } else {
                window()->requestActivate();
                QTest::keyClick(window(), Qt::Key_Escape);
            }
            QTRY_VERIFY(!showing(window(), "unblockAlertButton_取消"));
            QVERIFY(showing(window(), "BlocksView"));
            QCOMPARE(items(window(), "blockRow").size(), 1);
        }

        press(item(window(), "unblockButton"));
        QTRY_VERIFY(showing(window(), "unblockAlertButton_解除"));
        press(item(window(), "unblockAlertButton_解除"));
        QTRY_COMPARE(toast(), QStringLiteral("已解除拉黑"));
        QTRY_VERIFY(showing(window(), "blocksEmpty"));
        QVERIFY(items(window(), "blockRow").isEmpty());
        shoot(QStringLiteral("fun-11-blocks-empty"));
        closePage("BlocksView", false);

        press("rowBlocks");
        QTRY_VERIFY(showing(window(), "blocksEmpty"));
        closePage("BlocksView", true);
    }
};

QTEST_MAIN(TestE2EFun)
#include "tst_e2e_fun.moc"

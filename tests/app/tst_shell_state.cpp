/*
 * Exercises the state behind the main window: the open conversation, the tab pages, the footer,
 * the notice badge and the match dialog's buttons. Each test creates a StoreFixture first; the
 * state objects made after it are not handed the store, yet they read and change the fixture's
 * one. Tests therefore act on one side and check the other, for instance setting a tab in the
 * store and reading the shell's pages. Being declared later, the state objects are also destroyed
 * before the fixture.
 */
#include "StoreFixture.h"

#include <MatchDialogState.h>
#include <ServiceStore.h>
#include <ShellState.h>

class TestShellState : public QObject
{
    Q_OBJECT

private slots:
    void openAndClose()
    {
        StoreFixture f;
        ShellState shell;
        QVERIFY(!shell.inChat());
        shell.openChat(7, QStringLiteral("小雨"));
        QVERIFY(shell.inChat());
        QCOMPARE(shell.chatTid(), 7);
        QCOMPARE(shell.chatTitle(), QStringLiteral("小雨"));
        shell.closeChat();
        QVERIFY(!shell.inChat());
        // The closed conversation's values stay until the next open.
        QCOMPARE(shell.chatTid(), 7);
        QCOMPARE(shell.chatTitle(), QStringLiteral("小雨"));
    }

    // The first row picks the tab that is already current, so closing the conversation can't
    // depend on the tab actually changing.
    void tabRowClosesTheConversation_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("the tab already shown") << int(Tab::Chats);
        QTest::newRow("another tab") << int(Tab::Feed);
    }
    void tabRowClosesTheConversation()
    {
        QFETCH(int, row);
        StoreFixture f;
        f.store->setTab(Tab::Chats);
        ShellState shell;
        shell.openChat(3, QStringLiteral("阿青"));
        shell.selectTab(row);
        QVERIFY(!shell.inChat());
        QCOMPARE(int(f.store->tab()), row);
        QCOMPARE(shell.currentTab(), row);
    }

    // Opens a conversation through the store rather than the shell: the installed hook passes it
    // on, and the tab underneath stays as it was.
    void hookOpensOverTheCurrentTab()
    {
        StoreFixture f;
        f.store->setTab(Tab::Profile);
        // Held by pointer so that the shell can be destroyed in the middle of the test while the
        // store lives on.
        auto shell = std::make_unique<ShellState>();
        shell->installHook();
        QVERIFY(f.store->openChat(11, QStringLiteral("阿青")));
        QVERIFY(shell->inChat());
        QCOMPARE(shell->chatTid(), 11);
        QCOMPARE(f.store->tab(), Tab::Profile);
        // A later shell replaces the hook; a gone shell's hook does nothing.
        auto next = std::make_unique<ShellState>();
        next->installHook();
        shell.reset();
        next.reset();
        QVERIFY(f.store->openChat(12, QStringLiteral("x")));   // must not crash
    }

    // A tab chosen with no sheet open replaces the page; one chosen from
    // inside a sheet keeps the old page behind the new one until the sheets
    // have closed, and choosing the old tab again brings it back to the front.
    void pagesUnderSheets()
    {
        StoreFixture f;
        f.store->setTab(Tab::Discover);
        ShellState shell;
        const QString discover = ShellState::pageSource(Tab::Discover);
        const QString me = ShellState::pageSource(Tab::Profile);
        const QString chats = ShellState::pageSource(Tab::Chats);
        // There are two page slots, and frontPage() is the index of the visible one, 0 or 1, so 1
        // - frontPage() is the other. An empty source there means no page is kept behind.
        QCOMPARE(shell.pageSources().at(shell.frontPage()), discover);
        QCOMPARE(shell.pageSources().at(1 - shell.frontPage()), QString());

        f.store->setTab(Tab::Chats);
        QCOMPARE(shell.pageSources().at(shell.frontPage()), chats);
        QCOMPARE(shell.pageSources().at(1 - shell.frontPage()), QString());

        shell.setSheetsOpen(true);
        f.store->setTab(Tab::Profile);
        QCOMPARE(shell.pageSources().at(shell.frontPage()), me);
        QCOMPARE(shell.pageSources().at(1 - shell.frontPage()), chats);
        // Going back to Chats swaps the two pages: Chats comes to the front and Profile is kept
        // behind it.
        f.store->setTab(Tab::Chats);
        QCOMPARE(shell.pageSources().at(shell.frontPage()), chats);
        QCOMPARE(shell.pageSources().at(1 - shell.frontPage()), me);
        // Swaps once more, so Profile is in front when the sheets close; closing them then empties
        // the slot that held Chats.
        f.store->setTab(Tab::Profile);
        shell.setSheetsOpen(false);
        QCOMPARE(shell.pageSources().at(shell.frontPage()), me);
        QCOMPARE(shell.pageSources().at(1 - shell.frontPage()), QString());
    }

    // One shell is used throughout, so its texts must follow the store from signed out to signed
    // in and then to a changed nickname, which is shown in full.
    void footerTexts()
    {
        StoreFixture f;
        ShellState shell;
        QVERIFY(!shell.hasUser());
        QVERIFY(f.signIn(QStringLiteral("13412345678")));
        QVERIFY(shell.hasUser());
        QCOMPARE(shell.userName(), QStringLiteral("Vorn 用户"));
        QCOMPARE(shell.pointsText(), QStringLiteral("积分 %1").arg(f.store->me()->points));
        // waitFor() runs the event loop until the save has finished; the new name can't be
        // expected before that.
        QVERIFY(QCoro::waitFor(f.store->saveSocial(QStringLiteral("很长很长的昵称"), QStringLiteral("f"), QStringLiteral("m"),
                                                    QString(), QString())));
        QCOMPARE(shell.userName(), QStringLiteral("很长很长的昵称"));
    }

    void badge()
    {
        StoreFixture f;
        ShellState shell;
        QCOMPARE(shell.badgeText(), QString());
        QVERIFY(f.signIn(QStringLiteral(VORN_DEMO_PHONE)));
        // The demo account's count isn't fixed here, so the expected texts are built from it: 3
        // would give "3" and "3 条未读通知", and 0 gives two empty strings.
        const qint64 unread = f.store->noticeUnread();
        QCOMPARE(shell.badgeText(), unread >= 1 ? QString::number(unread) : QString());
        // Screen readers hear what the number counts.
        QCOMPARE(shell.badgeSpoken(), unread >= 1 ? QString::number(unread) + QStringLiteral(" 条未读通知") : QString());
    }

    // The full number, no cap; nothing at all while every notice is read.
    void badgeShowsTheUnreadCount_data()
    {
        QTest::addColumn<int>("unread");
        QTest::addColumn<QString>("badge");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one") << 1 << QStringLiteral("1");
        QTest::newRow("twelve") << 12 << QStringLiteral("12");
        QTest::newRow("hundred and fifty") << 150 << QStringLiteral("150");
    }
    // Puts an exact number of notices straight into the service's data, then has the client load
    // them, so both the store's count and the badge text are checked.
    void badgeShowsTheUnreadCount()
    {
        QFETCH(int, unread);
        QFETCH(QString, badge);
        StoreFixture f;
        ShellState shell;
        const QString phone = QStringLiteral("13612345678");
        QVERIFY(f.signIn(phone));
        ServiceStore &server = f.service.store();
        const int uid = server.userIdForPhone(phone);
        // Cleared after sign-in, so notices the account may already have don't add to the count.
        server.notices.clear();
        for (int i = 0; i < unread; ++i) {
            ServiceNotice n;
            // Taking the id from the service's own counter keeps ids unique; a repeated id would
            // overwrite an earlier notice in the map and lower the count.
            n.id = server.nextNoticeId++;
            n.userId = uid;
            n.title = QStringLiteral("通知");
            n.at = QDateTime::currentDateTime();
            server.notices.insert(n.id, n);
        }
        // The notices were added behind the client's back, so it has to load them before its count
        // can match.
        QCoro::waitFor(f.store->loadNotices());
        QCOMPARE(f.store->noticeUnread(), unread);
        QCOMPARE(shell.badgeText(), badge);
    }

    void matchDialogButtons_data()
    {
        QTest::addColumn<bool>("greet");
        QTest::addColumn<Tab::Value>("tab");
        QTest::newRow("去打招呼") << true << Tab::Chats;
        QTest::newRow("再逛逛") << false << Tab::Feed;
    }
    // Both buttons must clear the pending match. From Feed, greet() moves to Chats while later()
    // leaves the tab alone.
    void matchDialogButtons()
    {
        QFETCH(bool, greet);
        QFETCH(Tab::Value, tab);
        StoreFixture f;
        f.store->setTab(Tab::Feed);
        f.store->setMatchPeek(MatchPeek(QStringLiteral("小雨"), 5));
        MatchDialogState dialog;
        if (greet)
            dialog.greet();
        else
            dialog.later();
        QVERIFY(!f.store->hasMatchPeek());
        QCOMPARE(f.store->tab(), tab);
    }
};

QTEST_MAIN(TestShellState)
#include "tst_shell_state.moc"

/*
 * Tests the page states for legal documents, invitations, feedback and account deletion without
 * any QML. StoreFixture supplies a store with a service behind it, and its request log shows what
 * was sent. Where a test needs a failure, an odd body or a delayed answer, it scripts a
 * RouteServer and points the app at it with HostFor. Tests that need a session sign in before that
 * switch, because the scripted server answers only the routes a test names. State changes are
 * awaited with QCoro::waitFor or polled with QTRY macros.
 */
#include "StoreFixture.h"

#include <HostFor.h>

#include <DeactivateState.h>
#include <FeedbackState.h>
#include <InviteState.h>
#include <KitText.h>
#include <LegalState.h>
#include <RouteServer.h>

#include <QClipboard>
#include <QGuiApplication>

namespace {
// The account that the signed-in tests use; the invitation test adds a second number for the
// friend.
const QString kPhone = QStringLiteral("13612345678");


} // namespace

// The legal documents, invitations and account deletion pages against the
// stand-in, and against a route server for answers it never gives.
class TestAccountPages : public QObject
{
    Q_OBJECT

private slots:
    // The key reaches the service exactly as the list gave it.
    void legalKeyReachesServiceExactly()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        // Holds characters with a meaning of their own in a query, such as & and #, plus a space
        // and a non-ASCII letter. Pasted in unescaped, the & would end the value after "a".
        const QString key = QStringLiteral("a&b#c? d=中+");
        LegalState st;
        st.openDoc(key);
        // Loading is already true when openDoc() returns; the answer arrives only once the event
        // loop runs, which the polling on the next step allows.
        QVERIFY(st.docLoading());
        QTRY_VERIFY(!st.docLoading());
        const auto seen = f.requests("GET", QStringLiteral("/api/legal"));
        QCOMPARE(seen.size(), 1);
        // FullyDecoded undoes the percent escapes, so the comparison is with the plain key.
        QCOMPARE(QUrlQuery(seen.first().query).queryItemValue(QStringLiteral("doc"), QUrl::FullyDecoded), key);
        // The stand-in knows no such document: its refusal is the page's error.
        QCOMPARE(st.err(), QStringLiteral("文档不存在"));
        // A refused document still counts as the open one.
        QCOMPARE(st.openKey(), key);
    }

    // Loading the list also opens its first document, without a tap.
    void legalOpensFirstDocument()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        LegalState st;
        QCoro::waitFor(st.load());
        QVERIFY(!st.loading());
        // With at least two rows, opening the first is a real choice and not the only possibility.
        QVERIFY(st.rows().size() >= 2);
        // Polled because the document is a request of its own and may still be on its way when
        // load() has finished.
        QTRY_VERIFY(st.hasDoc());
        const QVariantMap first = st.rows().first().toMap();
        QVERIFY(first.value("open").toBool());
        QCOMPARE(st.openKey(), first.value("key").toString());
        QVERIFY(!st.docBody().isEmpty());
        QVERIFY(st.docMeta().startsWith(QStringLiteral("版本 v")));
    }

    // Four answers that yield no document to open: no list at all, a list of the wrong type, an
    // empty one, and a first row without a key.
    void legalEmptyListAsksNoDocument_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("no docs") << QByteArray("{}");
        QTest::newRow("docs not an array") << quoted("{'docs':'x'}");
        QTest::newRow("empty") << quoted("{'docs':[]}");
        QTest::newRow("first without a key") << quoted("{'docs':[{'title':'A'}]}");
    }
    void legalEmptyListAsksNoDocument()
    {
        QFETCH(QByteArray, answer);
        StoreFixture f;
        RouteServer routes;
        QVERIFY(routes.listen());
        routes.answer(QStringLiteral("GET /api/legal/list"), 200, answer);
        HostFor host(routes.baseUrl());
        LegalState st;
        QCoro::waitFor(st.load());
        // The exact list of targets proves that no document request followed; one with an empty
        // key would show up as a second entry.
        QCOMPARE(routes.targets(), QStringList{"GET /api/legal/list"});
        // Such answers count as an empty list, not as a failure.
        QCOMPARE(st.err(), QString());
        QVERIFY(!st.hasDoc());
    }

    // Tapping A then B: A's answer, arriving last, changes nothing.
    void legalNewestDocumentWins()
    {
        StoreFixture f;
        RouteServer routes;
        QVERIFY(routes.listen());
        routes.answer(QStringLiteral("GET /api/legal?doc=A"), QJsonObject{{"title", "文档 A"}});
        routes.answer(QStringLiteral("GET /api/legal?doc=B"), QJsonObject{{"title", "文档 B"}});
        // Keeps A's answer back until release(), which makes it arrive after B's on every run.
        routes.hold(QStringLiteral("GET /api/legal?doc=A"));
        HostFor host(routes.baseUrl());
        LegalState st;
        st.openDoc(QStringLiteral("A"));
        // B may be opened only once A's request has reached the server; otherwise the two could
        // arrive in either order and the test would prove nothing.
        QTRY_COMPARE(routes.targets().size(), 1);
        st.openDoc(QStringLiteral("B"));
        QTRY_COMPARE(st.docTitle(), QStringLiteral("文档 B"));
        QVERIFY(!st.docLoading());
        routes.release();
        // Nothing should change, so there is no state to poll for. The fixed wait gives A's late
        // answer time to arrive and do damage if it could.
        QTest::qWait(100);
        QCOMPARE(st.docTitle(), QStringLiteral("文档 B"));
        QCOMPARE(st.openKey(), QStringLiteral("B"));
    }

    // A failed first load is not an empty list: no placeholder but the failure
    // and a way to try again; an empty answer to that is an empty list.
    void aFailedFirstLoadIsNotAnEmptyList_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Gives four rows: each page meets a 200 whose body isn't JSON and a 500 with a readable
        // detail.
        for (const char *page : {"invite", "feedback"}) {
            QTest::addRow("%s unreadable", page) << page << 200 << QByteArray("<html>");
            QTest::addRow("%s refused", page) << page << 500 << quoted("{'detail':'服务繁忙'}");
        }
    }
    void aFailedFirstLoadIsNotAnEmptyList()
    {
        QFETCH(QString, page);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        StoreFixture f;
        RouteServer routes;
        QVERIFY(routes.listen());
        const QString list = page == u"invite" ? QStringLiteral("GET /api/invite/mine") : QStringLiteral("GET /api/feedback/mine");
        // The feedback page also asks for its categories. Answering that properly leaves the list
        // as the only thing that fails.
        routes.answer(QStringLiteral("GET /api/feedback/meta"), 200, quoted("{'categories':['账号']}"));
        routes.answer(list, status, body);
        HostFor host(routes.baseUrl());
        // The base pointer owns the page and serves the shared checks. Exactly one of the typed
        // pointers below is set, and it selects the calls that differ between the pages.
        std::unique_ptr<PageState> owned;
        InviteState *invite = nullptr;
        FeedbackState *feedback = nullptr;
        if (page == u"invite")
            owned.reset(invite = new InviteState);
        else
            owned.reset(feedback = new FeedbackState);
        PageState &st = *owned;
        // Before any load the page is neither loaded nor failed, so the later checks see real
        // changes.
        QVERIFY(!st.hasLoaded() && !st.firstLoadFailed());
        QCoro::waitFor(invite ? invite->load() : feedback->load());
        QVERIFY(!st.hasLoaded());
        QVERIFY(st.firstLoadFailed());
        QVERIFY(!st.err().isEmpty());

        // Replaces the failing answer for the same route, so the retry gets an empty object.
        routes.answer(list, 200, quoted("{}"));
        // The task is held but not awaited; the polling that follows runs the event loop until the
        // retry is done.
        const QCoro::QmlTask retry = invite ? invite->retryQml() : feedback->retryQml();
        QTRY_VERIFY(st.hasLoaded());
        QVERIFY(!st.firstLoadFailed());
        QCOMPARE(st.err(), QString());
        QVERIFY(!st.loading());
        QVERIFY(invite ? invite->rows().isEmpty() : feedback->tickets().isEmpty());
    }

    // Only the exact status "rewarded" shows points, with missing points read as 0; anything else
    // shows the unfinished label. A missing nickname falls back to a general word for friend. The
    // separator comes with the city, so a city without a date gives " · 苏州" with its leading
    // space.
    void inviteRows_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("result");
        QTest::newRow("rewarded") << quoted("{'nickname':'小林','when':'2026-12-01','city':'杭州','status':'rewarded','points':50}")
                                  << "小林" << "2026-12-01 · 杭州" << "+50";
        QTest::newRow("Rewarded is not rewarded") << quoted("{'status':'Rewarded','points':50}") << "好友" << "" << "待完善";
        QTest::newRow("rewarded without points") << quoted("{'status':'rewarded','when':'昨天'}") << "好友" << "昨天" << "+0";
        QTest::newRow("city only") << quoted("{'city':'苏州'}") << "好友" << " · 苏州" << "待完善";
    }
    void inviteRows()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, name);
        QFETCH(QString, line);
        QFETCH(QString, result);
        // row() is static and works on the JSON alone, so this test needs neither store nor
        // server.
        const QVariantMap row = InviteState::row(QJsonDocument::fromJson(record).object());
        QCOMPARE(row.value("name").toString(), name);
        QCOMPARE(row.value("line").toString(), line);
        QCOMPARE(row.value("result").toString(), result);
    }

    void inviteCopies()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        InviteState st;
        QCoro::waitFor(st.load());
        // An empty code would make the comparisons below pass or fail for the wrong reason, as
        // copying does nothing without one.
        QVERIFY(!st.code().isEmpty());
        QClipboard *clipboard = QGuiApplication::clipboard();
        st.copyCode();
        QCOMPARE(clipboard->text(), st.code());
        QCOMPARE(st.ok(), QStringLiteral("邀请码已复制"));
        // The second copy must replace both the clipboard text and the message left by the first.
        st.copyInvitation();
        QCOMPARE(clipboard->text(), QStringLiteral("我在 Vorn，一起认真认识一个人。注册时填我的邀请码 ") + st.code()
                                        + QStringLiteral("，双方都能拿积分。"));
        QCOMPARE(st.ok(), QStringLiteral("文案已复制"));
    }

    // Counts sent as text read as numbers; with no code both buttons copy nothing.
    void inviteWithoutCode()
    {
        StoreFixture f;
        RouteServer routes;
        QVERIFY(routes.listen());
        // Besides the number sent as text, 2.9 checks that a fraction is cut and not rounded: it
        // shows as 2.
        routes.answer(QStringLiteral("GET /api/invite/mine"), 200, quoted("{'code':'','invited':'5','rewarded':2.9}"));
        HostFor host(routes.baseUrl());
        InviteState st;
        QCoro::waitFor(st.load());
        QCOMPARE(st.invitedText(), QStringLiteral("5"));
        QCOMPARE(st.rewardedText(), QStringLiteral("2"));
        QCOMPARE(st.codeText(), QStringLiteral("\u2014"));
        // A known text makes an untouched clipboard distinguishable from one that was cleared or
        // overwritten with an empty code.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        st.copyCode();
        st.copyInvitation();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
        QCOMPARE(st.ok(), QString());
    }

    // An invited account that finishes setting up credits its inviter once.
    void invitationRewardIsReal()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        // Counts are compared with this earlier state instead of fixed numbers, so invitations
        // already in the fixture don't matter.
        InviteState before;
        QCoro::waitFor(before.load());
        // Copied as a number, because the store is about to sign out and later hold another user.
        const qint64 points = f.store->me()->points;
        QCoro::waitFor(f.store->logout());
        const QString friendPhone = QStringLiteral("13512345678");
        const auto code = QCoro::waitFor(f.store->sendCode(friendPhone));
        // The code is dereferenced in the login below, so a failed request must stop the test
        // here.
        QVERIFY(code);
        // The inviter's code goes in with the friend's first login; that is what ties the new
        // account to the inviter.
        QCoro::waitFor(f.store->login(friendPhone, *code, before.code()));
        QVERIFY(QCoro::waitFor(f.store->saveSocial(QStringLiteral("新朋友"), QStringLiteral("f"), QStringLiteral("m"),
                                                    QStringLiteral("苏州"), QString())));
        // The friend's profile and preferences are both saved before signing out, and the reward
        // is looked at only after that.
        QCoro::waitFor(f.store->savePrefs(22, 30, true, std::nullopt, true));
        QCoro::waitFor(f.store->logout());
        QVERIFY(f.signIn(kPhone));
        // A new state loads the list afresh, leaving the earlier one as the baseline.
        InviteState after;
        QCoro::waitFor(after.load());
        QCOMPARE(after.invited(), before.invited() + 1);
        QCOMPARE(after.rewarded(), before.rewarded() + 1);
        // The reward shows up in the inviter's own balance as well as in the invitation list.
        QCOMPARE(f.store->me()->points, points + 50);
        // The friend just invited is expected at the end of the list.
        const QVariantMap row = after.rows().last().toMap();
        QCOMPARE(row.value("name").toString(), QStringLiteral("新朋友"));
        QCOMPARE(row.value("result").toString(), QStringLiteral("+50"));
    }

    // Ordinary, full-width and no-break spaces and tabs around the phrase are forgiven, but a line
    // break is not. The last row swaps one character for a look-alike, 帐 for 账.
    void deactivatePhrase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asks");
        QTest::newRow("exact") << "注销账号" << true;
        QTest::newRow("full-width space and tab") << "\u3000注销账号\t" << true;
        QTest::newRow("no-break space") << "\u00a0注销账号 " << true;
        QTest::newRow("line break") << "注销账号\n" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("one character off") << "注销帐号" << false;
    }
    // The phrase is checked locally: no fixture or server exists here, and requestDeletion() only
    // raises the question or sets the error.
    void deactivatePhrase()
    {
        QFETCH(QString, typed);
        QFETCH(bool, asks);
        DeactivateState st;
        st.setConfirmText(typed);
        st.requestDeletion();
        QCOMPARE(st.ask(), asks);
        QCOMPARE(st.err(), asks ? QString() : QStringLiteral("请输入「注销账号」确认"));
    }

    // A reason longer than 200 is cut as it is set: 250 letters leave 200.
    void deactivateReasonLimit()
    {
        DeactivateState st;
        st.setReason(QString(250, QLatin1Char('a')));
        QCOMPARE(st.reason().size(), 200);
        // Trimming stops at a line break. The space and the full-width space before the first one
        // go, as does the tab after the last, while both breaks stay.
        QCOMPARE(KitText::trimSpaces(QStringLiteral(" \u3000\n理由\n\t")), QStringLiteral("\n理由\n"));
    }

    // The whole path of a successful deletion: phrase, question, request, page dismissed, signed
    // out.
    void deactivateSignsOut()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        DeactivateState st;
        QSignalSpy dismissed(&st, &DeactivateState::dismissRequested);
        // Spaces alone should reach the service as an empty reason, which the body check below
        // confirms.
        st.setReason(QStringLiteral("   "));
        st.setConfirmText(QStringLiteral("注销账号"));
        st.requestDeletion();
        // The question must be open before submit(), so that seeing it closed afterwards means
        // something.
        QVERIFY(st.ask());
        QCoro::waitFor(st.submit());
        QVERIFY(!st.ask());
        const auto sent = f.requests("POST", QStringLiteral("/api/me/deactivate"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(StoreFixture::body(sent.first()), (QJsonObject{{"confirm", "注销账号"}, {"reason", ""}}));
        QCOMPARE(dismissed.count(), 1);
        // Deleting the account also runs the normal sign-out, which sends its own request exactly
        // once.
        QCOMPARE(f.requests("POST", QStringLiteral("/api/auth/logout")).size(), 1);
        QCOMPARE(f.store->boot(), AppState::Boot::LoggedOut);
        QVERIFY(!st.busy());
        // The account is gone: the saved session no longer opens anything.
        QCoro::waitFor(f.store->bootstrap());
        QCOMPARE(f.store->boot(), AppState::Boot::LoggedOut);
    }

    // A refused deletion must leave the page as it was: still open, not busy, with the typed text
    // kept for another try and the session intact.
    void deactivateRefused()
    {
        StoreFixture f;
        // Signing in comes before the switch of host, since the scripted server has no answer for
        // a login.
        QVERIFY(f.signIn(kPhone));
        RouteServer routes;
        QVERIFY(routes.listen());
        routes.answer(QStringLiteral("POST /api/me/deactivate"), 500, quoted("{'detail':'稍后再试'}"));
        HostFor host(routes.baseUrl());
        DeactivateState st;
        QSignalSpy dismissed(&st, &DeactivateState::dismissRequested);
        st.setReason(QStringLiteral("太忙"));
        st.setConfirmText(QStringLiteral("注销账号"));
        // Goes straight to submit() without raising the question first, as only the handling of
        // the answer matters here.
        QCoro::waitFor(st.submit());
        QCOMPARE(st.err(), QStringLiteral("稍后再试"));
        QVERIFY(!st.busy());
        QCOMPARE(dismissed.count(), 0);
        QCOMPARE(st.reason(), QStringLiteral("太忙"));
        QCOMPARE(st.confirmText(), QStringLiteral("注销账号"));
        QCOMPARE(f.store->boot(), AppState::Boot::Ready);
    }

    // The service ends the session as it deletes the account: a request
    // refused meanwhile is the deletion's doing and says nothing, unless the
    // deletion failed, when the refusal stands.
    void deactivateRefusalMeanwhile_data()
    {
        QTest::addColumn<int>("deletionStatus");
        QTest::addColumn<QString>("toast");
        QTest::newRow("deleted") << 200 << QString();
        QTest::newRow("deletion failed") << 500 << QStringLiteral("请先登录");
    }
    void deactivateRefusalMeanwhile()
    {
        QFETCH(int, deletionStatus);
        QFETCH(QString, toast);
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        RouteServer routes;
        QVERIFY(routes.listen());
        routes.answer(QStringLiteral("POST /api/me/deactivate"), deletionStatus,
                      deletionStatus == 200 ? quoted("{'ok':true}") : quoted("{'detail':'稍后再试'}"));
        routes.answer(QStringLiteral("GET /api/notices"), 401, quoted("{'detail':'请先登录'}"));
        routes.answer(QStringLiteral("POST /api/auth/logout"), QJsonObject{{"ok", true}});
        // The deletion has to stay open while the other request is refused, which is the overlap
        // being tested.
        routes.hold(QStringLiteral("POST /api/me/deactivate"));
        HostFor host(routes.baseUrl());
        DeactivateState st;
        st.setConfirmText(QStringLiteral("注销账号"));
        // Not awaited yet: the held answer would keep a wait here from ever ending.
        auto task = st.submit();
        // Once the request is at the server, the refusal that follows is certain to fall within
        // the deletion.
        QTRY_COMPARE(routes.targets().size(), 1);
        // Created just before the refused request, so toasts from signing in are not counted.
        QSignalSpy toasts(f.store.get(), &AppState::toastChanged);
        const JsonResult refused = QCoro::waitFor(f.store->api()->getObject(QStringLiteral("/api/notices")));
        QVERIFY(refused.error);
        // While the outcome is open the 401 is held back: the session still looks ready and no
        // toast appears.
        QCOMPARE(f.store->boot(), AppState::Boot::Ready);
        QCOMPARE(toasts.count(), 0);
        routes.release();
        // Awaiting takes over the task, hence the move. When it returns, the fate of the held
        // refusal is settled too.
        QCoro::waitFor(std::move(task));
        // Both rows end signed out: in one the account is deleted, in the other the 401 takes
        // effect after the failed deletion. Only the second shows a toast.
        QCOMPARE(f.store->boot(), AppState::Boot::LoggedOut);
        QCOMPARE(toasts.isEmpty() ? QString() : f.store->toastText(), toast);
        QVERIFY(!st.busy());
    }

    // The page closed while the deletion was on its way: the answer still signs out.
    void deactivateClosedMeanwhile()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        RouteServer routes;
        QVERIFY(routes.listen());
        routes.answer(QStringLiteral("POST /api/me/deactivate"), QJsonObject{{"ok", true}});
        routes.answer(QStringLiteral("POST /api/auth/logout"), QJsonObject{{"ok", true}});
        routes.hold(QStringLiteral("POST /api/me/deactivate"));
        HostFor host(routes.baseUrl());
        // Allocated on the heap so that it can be destroyed while its own request is still
        // running.
        auto *st = new DeactivateState;
        st->setConfirmText(QStringLiteral("注销账号"));
        auto task = st->submit();
        // Deleting the page any earlier could mean that the request had never left, and there
        // would be no answer to handle.
        QTRY_COMPARE(routes.targets().size(), 1);
        delete st;
        routes.release();
        // The coroutine outlives its page here, so whatever it does after the answer must not
        // touch the deleted state.
        QCoro::waitFor(std::move(task));
        // Polled, since signing out may still be finishing when the page's task has ended.
        QTRY_COMPARE(f.store->boot(), AppState::Boot::LoggedOut);
    }
};

// The clipboard tests need a GUI application, which this macro creates when Qt GUI is linked. The
// moc output is included below because the Q_OBJECT class is defined in a source file, not a
// header.
QTEST_MAIN(TestAccountPages)
#include "tst_account_pages.moc"

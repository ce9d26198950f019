// Identity verification and the account services in the running app: both
// verification pages submitted through their controls until they show "审核中",
// then feedback, legal documents, invitations and the deletion of a
// throw-away account, each page opened and closed twice.
#include "AppDriver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using AppDriver::item;
using AppDriver::showing;

void press(QQuickWindow *window, const char *name)
{
    QQuickItem *target = item(window, name);
    QVERIFY2(target, name);
    AppDriver::reveal(target);
    AppDriver::click(window, target);
}

// The field inside an EditField, typed into as the user would edit it.
void typeInto(QQuickWindow *window, const char *field, const QString &text)
{
    QQuickItem *box = item(window, field);
    QVERIFY2(box, field);
    auto *editor = box->property("editor").value<QQuickItem *>();
    QVERIFY(editor);
    editor->setProperty("text", text);
}

void closeSheet(QQuickWindow *window, const char *page, int round)
{
    if (round == 0) {
        press(window, "subPageClose");
    } else {
        window->requestActivate();
        QTest::keyClick(window, Qt::Key_Escape);
    }
    QTRY_VERIFY2(!showing(window, page), page);
}
} // namespace

class TestE2eAccount : public QObject
{
    Q_OBJECT

    VornService m_service;
    QDir m_shots;

    QObject *meState(QQuickWindow *window)
    {
        QQuickItem *me = item(window, "MeView");
        return me ? me->findChild<QObject *>(QStringLiteral("meState")) : nullptr;
    }

private slots:
    void initTestCase()
    {
        RunTimeWarnings::failOnAny();
        QVERIFY(m_service.listen(0));
        m_shots = AppDriver::screensDir(QStringLiteral("tst_e2e_account"));
    }

    void verificationPages()
    {
        AppDriver::SignedInApp app(m_service);
        QVERIFY(app.started);
        QQuickWindow *window = app.window();
        press(window, "tabButton_我的");
        QTRY_VERIFY(showing(window, "MeView"));

        // Real name: typed, agreed, submitted; the page then shows the review.
        press(window, "rowRealname");
        QTRY_VERIFY(showing(window, "realnameFormCard"));
        // The form shows once the first load is in; its first field then takes the focus.
        QTRY_COMPARE(window->activeFocusItem(), item(window, "realnameName")->property("editor").value<QQuickItem *>());
        AppDriver::shoot(window, m_shots, QStringLiteral("1-realname"));
        typeInto(window, "realnameName", QStringLiteral("张三"));
        typeInto(window, "realnameIdNo", QStringLiteral("11010519491231002x"));
        press(window, "realnameAgreeSwitch");
        press(window, "realnameSubmit");
        QTRY_COMPARE(item(window, "realnameStatusPill")->property("text").toString(), QStringLiteral("审核中"));
        QVERIFY(!showing(window, "realnameFormCard"));
        AppDriver::shoot(window, m_shots, QStringLiteral("2-realname-pending"));
        closeSheet(window, "RealnameView", 0);
        press(window, "rowRealname");
        QTRY_VERIFY(showing(window, "realnameStatusCard"));
        QTRY_COMPARE(item(window, "realnameStatusPill")->property("text").toString(), QStringLiteral("审核中"));
        closeSheet(window, "RealnameView", 1);

        // Avatar photo: the file dialog is the system's, so the picked file is
        // handed to the page the way the dialog would hand it over.
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("me.jpg"));
        QImage image(320, 400, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(photo));
        press(window, "rowAvatarVerify");
        QTRY_VERIFY(showing(window, "avatarSubmitCard"));
        // The status card opens the column, with no empty slot above it.
        QQuickItem *reviewScroll = item(window, "AvatarVerifyView")->findChild<QQuickItem *>(QStringLiteral("reviewScroll"));
        QVERIFY(reviewScroll);
        QCOMPARE(item(window, "avatarStatusCard")->mapToItem(reviewScroll, QPointF()).y(), 0.0);
        AppDriver::shoot(window, m_shots, QStringLiteral("3-avatar"));
        QObject *avatar = item(window, "AvatarVerifyView")->findChild<QObject *>(QStringLiteral("avatarVerifyState"));
        QVERIFY(avatar);
        QMetaObject::invokeMethod(avatar, "uploadPickedQml", Q_ARG(QUrl, QUrl::fromLocalFile(photo)));
        QTRY_VERIFY(showing(window, "avatarPickedHint"));
        {
            // A click on the consent's words ticks it, as on the switch itself.
            QQuickItem *consent = item(window, "avatarAgreeSwitch");
            QVERIFY(consent);
            AppDriver::reveal(consent);
            const QPointF words = consent->mapToScene(QPointF(40 + 8 + 30, consent->height() / 2));
            QTest::mouseClick(window, Qt::LeftButton, {}, words.toPoint());
            QTRY_VERIFY(consent->property("checked").toBool());
        }
        press(window, "avatarSubmit");
        QTRY_COMPARE(item(window, "avatarStatusPill")->property("text").toString(), QStringLiteral("审核中"));
        AppDriver::shoot(window, m_shots, QStringLiteral("4-avatar-pending"));
        closeSheet(window, "AvatarVerifyView", 0);
        press(window, "rowAvatarVerify");
        QTRY_VERIFY(showing(window, "avatarStatusCard"));
        closeSheet(window, "AvatarVerifyView", 1);
    }

    void accountServices()
    {
        AppDriver::SignedInApp app(m_service);
        QVERIFY(app.started);
        QQuickWindow *window = app.window();
        press(window, "tabButton_我的");
        QTRY_VERIFY(showing(window, "MeView"));
        QObject *routes = meState(window);
        QVERIFY(routes);

        for (int round = 0; round < 2; ++round) {
            // Feedback: a ticket filed through the form shows under "我的反馈".
            routes->setProperty("sheet", QStringLiteral("feedback"));
            QTRY_VERIFY(showing(window, "feedbackSubmit"));
            if (round == 0) {
                typeInto(window, "feedbackContent", QStringLiteral("聊天里的图片打不开"));
                // The button sits below the tall editor, at the sheet's lower
                // edge on a small screen: pressed through its own signal.
                QVERIFY(QMetaObject::invokeMethod(item(window, "feedbackSubmit"), "clicked"));
                QTRY_VERIFY(showing(window, "feedbackOk"));
                QTRY_VERIFY(!AppDriver::items(window, "ticketCard").isEmpty());
                AppDriver::shoot(window, m_shots, QStringLiteral("5-feedback"));
                // Two follow-ups: each reloads the tickets, the second one
                // over a card that already shows a reply.
                // (The cards a reload replaced may linger hidden in the tree:
                // the visible ones are pressed.)
                for (int n = 1; n <= 2; ++n) {
                    QTRY_COMPARE(AppDriver::items(window, "ticketReplyOpen").size(), 1);
                    AppDriver::reveal(AppDriver::items(window, "ticketReplyOpen").first());
                    AppDriver::click(window, AppDriver::items(window, "ticketReplyOpen").first());
                    QTRY_VERIFY(showing(window, "ticketReplyField"));
                    typeInto(window, "ticketReplyField", QStringLiteral("第%1次追问").arg(n));
                    AppDriver::reveal(AppDriver::items(window, "ticketReplySend").first());
                    AppDriver::click(window, AppDriver::items(window, "ticketReplySend").first());
                    QTRY_COMPARE(AppDriver::items(window, "ticketReply").size(), n);
                }
            }
            closeSheet(window, "FeedbackView", round);

            routes->setProperty("sheet", QStringLiteral("legal"));
            QTRY_VERIFY(showing(window, "legalDocCard"));
            if (round == 0) {
                press(window, "legalRow_1");
                QTRY_VERIFY(showing(window, "legalDocCard"));
                AppDriver::shoot(window, m_shots, QStringLiteral("6-legal"));
            }
            closeSheet(window, "LegalView", round);

            routes->setProperty("sheet", QStringLiteral("invite"));
            // The code's line shows a dash until the code has loaded, and
            // copying nothing says nothing.
            QTRY_VERIFY(showing(window, "inviteCode")
                        && item(window, "inviteCode")->property("text").toString() != QStringLiteral("\u2014"));
            if (round == 0) {
                press(window, "inviteCopyCode");
                QTRY_VERIFY(showing(window, "inviteOk"));
                QCOMPARE(QGuiApplication::clipboard()->text(), item(window, "inviteCode")->property("text").toString());
                AppDriver::shoot(window, m_shots, QStringLiteral("7-invite"));
            }
            closeSheet(window, "InviteView", round);
        }

        // The deletion's last question: "取消" first, the deletion page closed twice.
        for (int round = 0; round < 2; ++round) {
            routes->setProperty("sheet", QStringLiteral("deactivate"));
            QTRY_VERIFY(showing(window, "deactivateButton"));
            typeInto(window, "deactivateConfirm", QStringLiteral("注销账号"));
            press(window, "deactivateButton");
            QTRY_VERIFY(showing(window, "deactivateAlertButton_取消"));
            if (round == 0)
                AppDriver::shoot(window, m_shots, QStringLiteral("8-deactivate-alert"));
            press(window, "deactivateAlertButton_取消");
            QTRY_VERIFY(!showing(window, "deactivateAlertButton_取消"));
            closeSheet(window, "DeactivateView", round);
        }
    }

    // Run last: this run's account is deleted through the page, and the app
    // lands on the sign-in page.
    // The invitations page after a failed first load: the failure and 重试,
    // never a "—" code and zero counts that would pass for the account's own;
    // 重试 brings the real ones.
    void invitationsAfterAFailedLoad()
    {
        AppDriver::SignedInApp app(m_service);
        QVERIFY(app.started);
        QQuickWindow *window = app.window();
        press(window, "tabButton_我的");
        QTRY_VERIFY(showing(window, "MeView"));
        m_service.failRoute("GET", QStringLiteral("/api/invite/mine"), 500, QStringLiteral("服务繁忙"));
        meState(window)->setProperty("sheet", QStringLiteral("invite"));
        QTRY_VERIFY(showing(window, "inviteRetry"));
        QCOMPARE(item(window, "inviteError")->property("text").toString(), QStringLiteral("服务繁忙"));
        for (const char *value : {"inviteCode", "inviteInvited", "inviteRewarded", "invitePoints", "inviteEmpty"})
            QVERIFY2(!showing(window, value), value);

        m_service.clearRouteFailures();
        press(window, "inviteRetry");
        QTRY_VERIFY(showing(window, "inviteCode"));
        QVERIFY(item(window, "inviteCode")->property("text").toString() != QStringLiteral("\u2014"));
        QVERIFY(showing(window, "inviteInvited"));
        QVERIFY(!showing(window, "inviteRetry") && !showing(window, "inviteError"));
        closeSheet(window, "InviteView", 0);
    }

    void deleteAccount()
    {
        AppDriver::SignedInApp app(m_service);
        QVERIFY(app.started);
        QQuickWindow *window = app.window();
        press(window, "tabButton_我的");
        QTRY_VERIFY(showing(window, "MeView"));
        meState(window)->setProperty("sheet", QStringLiteral("deactivate"));
        QTRY_VERIFY(showing(window, "deactivateButton"));
        typeInto(window, "deactivateReason", QStringLiteral("测试结束"));
        typeInto(window, "deactivateConfirm", QStringLiteral("\u3000注销账号"));
        press(window, "deactivateButton");
        QTRY_VERIFY(showing(window, "deactivateAlertButton_确定注销"));
        QStringList shown;
        connect(app.store(), &AppState::toastChanged, this, [&shown, store = app.store()] {
            if (!store->toastText().isEmpty())
                shown << store->toastText();
        });
        press(window, "deactivateAlertButton_确定注销");
        QTRY_VERIFY(showing(window, "LoginView"));
        QCOMPARE(app.store()->boot(), AppState::Boot::LoggedOut);
        QCOMPARE(m_service.userIdForPhone(QStringLiteral(VORN_DEMO_PHONE)), 0);
        // The sign-out that follows the deletion is quiet: no word from the
        // service about the session the deletion itself ended.
        QCOMPARE(shown, QStringList());
        AppDriver::shoot(window, m_shots, QStringLiteral("9-after-deletion"));
    }
};

QTEST_MAIN(TestE2eAccount)
#include "tst_e2e_account.moc"

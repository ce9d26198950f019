// The settings page: switches bound to the store that save one key each and
// never let an older answer undo a newer flip, the version text, the notice
// badge, the rows' own route sheet and sign-out through its own alert.
#include "MeQml.h"
#include "StoreFixture.h"

#include <ServiceStore.h>

#include <MeState.h>
#include <SettingsState.h>

using namespace Qt::StringLiterals;

namespace {
const QString kPrivacy = u"/api/me/privacy"_s;
}

class TestSettings : public QObject
{
    Q_OBJECT

    static QList<QJsonObject> privacyPuts(const StoreFixture &f)
    {
        QList<QJsonObject> bodies;
        for (const LoggedRequest &r : f.requests("PUT", kPrivacy))
            bodies.append(StoreFixture::body(r));
        return bodies;
    }

    static QQuickItem *toggleOf(MeQml &qml, const char *row)
    {
        QQuickItem *found = qml.item(row);
        return found ? found->findChild<QQuickItem *>(u"privacySwitchToggle"_s) : nullptr;
    }

    static const ServiceUser &held(StoreFixture &f, const QString &phone)
    {
        return *f.service.store().user(f.service.store().userIdForPhone(phone));
    }

private slots:
    void versionText()
    {
        QCOMPARE(SettingsState::versionText(QString()), u"1.0.6"_s);
        QCOMPARE(SettingsState::versionText(u"2.4.1"_s), u"2.4.1"_s);
    }

    // "匹配通知" off: the switch and the store change before any answer, and
    // exactly that one key goes out.
    void flipSendsOneKey()
    {
        StoreFixture f;
        QVERIFY(f.signIn(u"13700000001"_s));
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        MeQml qml;
        QVERIFY(qml.load(u"SettingsPage {}"_s));
        QQuickItem *toggle = toggleOf(qml, "settingsNotifyMatch");
        QVERIFY(toggle);
        QCOMPARE(toggle->property("checked").toBool(), true);

        f.store->showToast(u"-"_s);
        f.service.holdRoute("PUT", kPrivacy);
        qml.click(toggle);
        QCOMPARE(toggle->property("checked").toBool(), false);
        QCOMPARE(f.store->privacy(), PrivacyPrefs(false, false, true));
        QTRY_COMPARE(f.service.heldCount("PUT", kPrivacy), 1);
        QCOMPARE(f.store->toastText(), u"-"_s);
        f.service.releaseRoute("PUT", kPrivacy);
        QTRY_COMPARE(f.store->toastText(), u"已保存"_s);

        const QList<QJsonObject> puts = privacyPuts(f);
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first(), (QJsonObject{{u"notify_match"_s, false}}));
        QCOMPARE(f.store->privacy(), PrivacyPrefs(false, false, true));
        QCOMPARE(toggle->property("checked").toBool(), false);
        QCOMPARE(held(f, u"13700000001"_s).notifyMatch, false);
    }

    // A refused save leaves the switch where the user put it, with the toast.
    void failureKeepsTheFlip()
    {
        StoreFixture f;
        QVERIFY(f.signIn(u"13700000002"_s));
        f.service.failRoute("PUT", kPrivacy, 500, u"服务繁忙"_s);
        SettingsState st;
        st.setNotifyMatch(false);
        QCOMPARE(st.notifyMatch(), false);
        QTRY_COMPARE(f.store->toastText(), u"服务繁忙"_s);
        QCOMPARE(st.notifyMatch(), false);
        QCOMPARE(f.store->privacy(), PrivacyPrefs(false, false, true));
        QCOMPARE(privacyPuts(f).size(), 1);
        QCOMPARE(held(f, u"13700000002"_s).notifyMatch, true);
    }

    // Writing back the value a switch shows sends nothing.
    void sameValueIsNoFlip()
    {
        StoreFixture f;
        QVERIFY(f.signIn(u"13700000003"_s));
        SettingsState st;
        st.setNotifyMatch(true);
        st.setHideActive(false);
        f.sendMarker();
        QVERIFY(privacyPuts(f).isEmpty());
    }

    // on → off → on with the first answer held and released last: the late
    // answer is ignored and the switch ends where the service is.
    void olderAnswerOfTheSameKeyIsIgnored()
    {
        StoreFixture f;
        QVERIFY(f.signIn(u"13700000004"_s));
        SettingsState st;
        f.service.holdRoute("PUT", kPrivacy, 1);
        st.setNotifyMatch(false);
        QTRY_COMPARE(f.service.heldCount("PUT", kPrivacy), 1);
        st.setNotifyMatch(true);
        QTRY_COMPARE(f.store->toastText(), u"已保存"_s);
        QCOMPARE(st.notifyMatch(), true);
        f.store->showToast(u"-"_s);

        f.service.releaseRoute("PUT", kPrivacy);
        QTRY_COMPARE(f.service.heldCount("PUT", kPrivacy), 0);
        // The answer to the first request ("off") arrives now and changes nothing.
        f.sendMarker();
        QCOMPARE(privacyPuts(f).size(), 2);
        QCOMPARE(st.notifyMatch(), true);
        QCOMPARE(held(f, u"13700000004"_s).notifyMatch, true);
        QCOMPARE(f.store->toastText(), u"-"_s);
    }

    // A late answer for one key does not undo a newer flip of another key,
    // and still brings its own key.
    void lateAnswerKeepsOtherNewerFlips()
    {
        StoreFixture f;
        QVERIFY(f.signIn(u"13700000005"_s));
        SettingsState st;
        f.service.holdRoute("PUT", kPrivacy, 1);
        st.setNotifyMatch(false);
        QTRY_COMPARE(f.service.heldCount("PUT", kPrivacy), 1);
        st.setHideActive(true);
        QTRY_COMPARE(f.store->toastText(), u"已保存"_s);
        QCOMPARE(f.store->privacy(), PrivacyPrefs(true, false, true));

        // Its answer was made before "隐藏活跃时间" went on, so it says off there.
        f.service.releaseRoute("PUT", kPrivacy);
        QTRY_COMPARE(privacyPuts(f).size(), 2);
        f.sendMarker();
        QCOMPARE(f.store->privacy(), PrivacyPrefs(true, false, true));
        const ServiceUser &u = held(f, u"13700000005"_s);
        QCOMPARE(PrivacyPrefs(u.hideActive, u.notifyMatch, u.notifyMessage), f.store->privacy());
    }

    // When the service answers other values, the switches show the answer.
    void answerDecides()
    {
        StoreFixture f;
        QVERIFY(f.signIn(u"13700000006"_s));
        ServiceUser &u = *f.service.store().user(f.service.store().userIdForPhone(u"13700000006"_s));
        u.notifyMessage = false;
        SettingsState st;
        QCOMPARE(st.notifyMessage(), true);
        st.setHideActive(true);
        QTRY_COMPARE(f.store->toastText(), u"已保存"_s);
        QCOMPARE(st.notifyMessage(), false);
        QCOMPARE(st.hideActive(), true);
    }

    // The notice row's badge follows the store while the page is open.
    void noticeBadge()
    {
        StoreFixture f;
        QVERIFY(f.signIn(QStringLiteral(VORN_DEMO_PHONE)));
        QCoro::waitFor(f.store->loadNotices());
        QVERIFY(f.store->noticeUnread() > 0);
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        MeQml qml;
        QVERIFY(qml.load(u"SettingsPage {}"_s));
        QQuickItem *row = qml.item("settingsNotices");
        QVERIFY(row);
        auto *badge = row->findChild<QQuickItem *>(u"settingRowBadge"_s);
        QVERIFY(badge && badge->isVisible());
        QCOMPARE(row->property("badge").toLongLong(), f.store->noticeUnread());
        QCoro::waitFor(f.store->markAllNoticesRead());
        QTRY_VERIFY(!badge->isVisible());
        QCOMPARE(qml.item("settingsVersion")->property("value").toString(), u"1.0.6"_s);
    }

    // Each row opens its route over the settings page; "版本" and "运营方"
    // open nothing.
    void rowsOpenTheirRoutes_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("route");
        QTest::newRow("通知记录") << "settingsNotices" << "notices";
        QTest::newRow("气泡样式") << "settingsBubble" << "skins";
        QTest::newRow("字体样式") << "settingsFont" << "skins";
        QTest::newRow("背景样式") << "settingsBoard" << "skins";
        QTest::newRow("版本") << "settingsVersion" << "";
        QTest::newRow("运营方") << "settingsOperator" << "";
        QTest::newRow("用户协议") << "settingsAgreement" << "legal";
        QTest::newRow("隐私政策") << "settingsPolicy" << "legal";
        QTest::newRow("偏好设置") << "settingsPrefs" << "prefs";
        QTest::newRow("黑名单") << "settingsBlocks" << "blocks";
        QTest::newRow("礼物商城") << "settingsGiftShop" << "giftShop";
        QTest::newRow("礼物榜") << "settingsRank" << "rank";
        QTest::newRow("邀请好友") << "settingsInvite" << "invite";
        QTest::newRow("联系客服") << "settingsFeedback" << "feedback";
        QTest::newRow("注销账号") << "settingsDeactivate" << "deactivate";
    }
    void rowsOpenTheirRoutes()
    {
        QFETCH(QString, row);
        QFETCH(QString, route);
        StoreFixture f;
        QVERIFY(f.signIn(QStringLiteral(VORN_DEMO_PHONE)));
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        MeQml qml;
        QVERIFY(qml.load(u"SettingsPage {}"_s));
        auto *st = qml.root->findChild<MeState *>(u"settingsRoute"_s);
        QVERIFY(st);
        qml.click(row.toLatin1().constData());
        QTest::qWait(20);
        QCOMPARE(st->sheetName(), route);
        if (route.isEmpty())
            return;
        auto *sheet = qml.root->findChild<QObject *>(u"settingsSheet"_s);
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->property("pageItem").value<QObject *>());
        st->close();
        QTRY_VERIFY(!sheet->property("pageItem").value<QObject *>());
    }

    // "取消" keeps the account, "退出" signs out through the store.
    void signOutThroughItsOwnAlert()
    {
        StoreFixture f;
        QVERIFY(f.signIn(u"13700000007"_s));
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        MeQml qml;
        QVERIFY(qml.load(u"SettingsPage {}"_s));
        QObject *alert = qml.root->findChild<QObject *>(u"settingsLogoutAlert"_s);
        QVERIFY(alert);
        QCOMPARE(alert->property("title").toString(), u"退出登录？"_s);
        qml.click("settingsLogout");
        QTRY_VERIFY(qml.item("settingsLogoutAlertButton_取消"));
        qml.click("settingsLogoutAlertButton_取消");
        QTRY_VERIFY(!qml.item("settingsLogoutAlertButton_取消"));
        QCOMPARE(f.store->boot(), AppState::Boot::Ready);
        QVERIFY(f.requests("POST", u"/api/auth/logout"_s).isEmpty());

        qml.click("settingsLogout");
        QTRY_VERIFY(qml.item("settingsLogoutAlertButton_退出"));
        qml.click("settingsLogoutAlertButton_退出");
        QTRY_COMPARE(f.store->boot(), AppState::Boot::LoggedOut);
        // The sign-in page shows at once; the service hears of it after.
        QTRY_COMPARE(f.requests("POST", u"/api/auth/logout"_s).size(), 1);
    }

    // After signing out and in as another account, the switches are that
    // account's, not the previous one's.
    void nextAccountSeesItsOwnSwitches()
    {
        StoreFixture f;
        const QString other = u"13700000009"_s;
        QVERIFY(f.signIn(other));
        ServiceUser &b = *f.service.store().user(f.service.store().userIdForPhone(other));
        b.notifyMessage = false;
        QCoro::waitFor(f.store->logout());

        QVERIFY(f.signIn(u"13700000008"_s));
        SettingsState st;
        st.setHideActive(true);
        st.setNotifyMatch(false);
        QTRY_COMPARE(privacyPuts(f).size(), 2);
        QTRY_COMPARE(f.store->privacy(), PrivacyPrefs(true, false, true));
        QCoro::waitFor(f.store->logout());

        QVERIFY(f.signIn(other));
        QCOMPARE(st.hideActive(), false);
        QCOMPARE(st.notifyMatch(), true);
        QCOMPARE(st.notifyMessage(), false);
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"

// The privacy page: switches closed until the first load has finished, the
// load's copy sent as one request with all three keys, a change made during
// a save sent after it (only when it still differs), and the block list
// opened over the page.
#include "MeQml.h"
#include "StoreFixture.h"

#include <ServiceStore.h>

#include <MeState.h>
#include <PrivacyState.h>

using namespace Qt::StringLiterals;

namespace {
const QString kPrivacy = u"/api/me/privacy"_s;

QJsonObject all3(bool hide, bool match, bool message)
{
    return {{u"hide_active"_s, hide}, {u"notify_match"_s, match}, {u"notify_message"_s, message}};
}
}

class TestPrivacy : public QObject
{
    Q_OBJECT

    static QList<QJsonObject> puts(const StoreFixture &f)
    {
        QList<QJsonObject> bodies;
        for (const LoggedRequest &r : f.requests("PUT", kPrivacy))
            bodies.append(StoreFixture::body(r));
        return bodies;
    }

    static ServiceUser &user(StoreFixture &f, const QString &phone)
    {
        return *f.service.store().user(f.service.store().userIdForPhone(phone));
    }

    static PrivacyPrefs shown(const PrivacyState &st)
    {
        return PrivacyPrefs(st.hideActive(), st.notifyMatch(), st.notifyMessage());
    }

    // A page whose load has finished with what the service holds.
    static void openLoaded(PrivacyState &st)
    {
        QCoro::waitFor(st.load());
        QVERIFY(st.loaded());
        QTRY_VERIFY(!st.saving());
    }

private slots:
    // The service holds hide on, match off, message off: one PUT with those,
    // and the switches show them. Nothing can be flipped before that.
    void openingCopiesAndSendsOnce()
    {
        StoreFixture f;
        const QString phone = u"13722200001"_s;
        QVERIFY(f.signIn(phone));
        ServiceUser &u = user(f, phone);
        u.hideActive = true;
        u.notifyMatch = false;
        u.notifyMessage = false;

        PrivacyState st;
        f.service.holdRoute("GET", kPrivacy);
        st.appear();
        QTRY_COMPARE(f.service.heldCount("GET", kPrivacy), 1);
        QVERIFY(!st.loaded());
        QVERIFY(st.loading());
        st.setNotifyMessage(false);
        st.setHideActive(true);
        QCOMPARE(shown(st), PrivacyPrefs(false, true, true));
        f.service.releaseRoute("GET", kPrivacy);

        QTRY_VERIFY(st.loaded());
        QVERIFY(!st.loading());
        QCOMPARE(shown(st), PrivacyPrefs(true, false, false));
        QTRY_VERIFY(!st.saving());
        QTRY_COMPARE(f.store->toastText(), u"已保存"_s);
        QCOMPARE(puts(f), QList<QJsonObject>{all3(true, false, false)});
        QCOMPARE(f.store->privacy(), PrivacyPrefs(true, false, false));
    }

    // The service holds the initial positions: the load leaves the switches
    // as they are and nothing is sent.
    void defaultsSendNothing()
    {
        StoreFixture f;
        QVERIFY(f.signIn(u"13722200002"_s));
        PrivacyState st;
        openLoaded(st);
        QTest::qWait(50);
        QCOMPARE(shown(st), PrivacyPrefs(false, true, true));
        QVERIFY(puts(f).isEmpty());
    }

    // Every request carries all three keys; a change during a save is sent
    // once that save has ended.
    void changeDuringSaveIsSentAfter()
    {
        StoreFixture f;
        const QString phone = u"13722200003"_s;
        QVERIFY(f.signIn(phone));
        PrivacyState st;
        openLoaded(st);

        f.service.holdRoute("PUT", kPrivacy, 1);
        st.setNotifyMessage(false);
        QTRY_COMPARE(f.service.heldCount("PUT", kPrivacy), 1);
        QVERIFY(st.saving());
        st.setNotifyMatch(false);
        QCOMPARE(shown(st), PrivacyPrefs(false, false, false));
        QTest::qWait(50);
        QCOMPARE(puts(f).size(), 1);

        f.service.releaseRoute("PUT", kPrivacy);
        QTRY_COMPARE(puts(f).size(), 2);
        QTRY_VERIFY(!st.saving());
        QCOMPARE(puts(f), (QList<QJsonObject>{all3(false, true, false), all3(false, false, false)}));
        QCOMPARE(f.store->privacy(), PrivacyPrefs(false, false, false));
        const ServiceUser &u = user(f, phone);
        QCOMPARE(PrivacyPrefs(u.hideActive, u.notifyMatch, u.notifyMessage), PrivacyPrefs(false, false, false));
    }

    // Flipped away and back during a save: nothing differs from what was
    // sent, so nothing more goes out.
    void flippedBackDuringSaveSendsNothingMore()
    {
        StoreFixture f;
        QVERIFY(f.signIn(u"13722200004"_s));
        PrivacyState st;
        openLoaded(st);
        f.service.holdRoute("PUT", kPrivacy, 1);
        st.setHideActive(true);
        QTRY_COMPARE(f.service.heldCount("PUT", kPrivacy), 1);
        st.setNotifyMatch(false);
        st.setNotifyMatch(true);
        f.service.releaseRoute("PUT", kPrivacy);
        QTRY_VERIFY(!st.saving());
        QTest::qWait(50);
        QCOMPARE(puts(f), QList<QJsonObject>{all3(true, true, true)});
    }

    // A failed save is not repeated; the switch stays, and the next change
    // sends all three again.
    void failedSaveIsNotRepeated()
    {
        StoreFixture f;
        QVERIFY(f.signIn(u"13722200005"_s));
        PrivacyState st;
        openLoaded(st);
        f.service.failRoute("PUT", kPrivacy, 500, u"服务繁忙"_s, 1);
        st.setHideActive(true);
        QTRY_COMPARE(f.store->toastText(), u"服务繁忙"_s);
        QTRY_VERIFY(!st.saving());
        QTest::qWait(50);
        QCOMPARE(puts(f).size(), 1);
        QVERIFY(st.hideActive());
        QCOMPARE(f.store->privacy(), PrivacyPrefs(false, true, true));

        st.setNotifyMessage(false);
        QTRY_COMPARE(puts(f).size(), 2);
        QCOMPARE(puts(f).last(), all3(true, true, false));
        QTRY_COMPARE(f.store->privacy(), PrivacyPrefs(true, true, false));
    }

    // A change made just before the page closes is still sent after the save
    // that was running.
    void closedPageStillSendsItsLastChange()
    {
        StoreFixture f;
        QVERIFY(f.signIn(u"13722200006"_s));
        auto st = std::make_unique<PrivacyState>();
        openLoaded(*st);
        f.service.holdRoute("PUT", kPrivacy, 1);
        st->setHideActive(true);
        QTRY_COMPARE(f.service.heldCount("PUT", kPrivacy), 1);
        st->setNotifyMatch(false);
        st.reset();
        f.service.releaseRoute("PUT", kPrivacy);
        QTRY_COMPARE(puts(f).size(), 2);
        QCOMPARE(puts(f).last(), all3(true, false, true));
        QTRY_COMPARE(f.store->privacy(), PrivacyPrefs(true, false, true));
    }

    // On the page: the switches are disabled until the load ends, a click
    // then sends, and "管理" opens the block list over the page, twice.
    void pageSwitchesAndBlockList()
    {
        StoreFixture f;
        QVERIFY(f.signIn(u"13722200007"_s));
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        f.service.holdRoute("GET", kPrivacy);
        MeQml qml;
        QVERIFY(qml.load(u"PrivacyView {}"_s));
        QQuickItem *toggle = qml.item("privacyHideActiveToggle");
        QVERIFY(toggle);
        QTRY_COMPARE(f.service.heldCount("GET", kPrivacy), 1);
        QVERIFY(!toggle->isEnabled());
        qml.click(toggle);
        QCOMPARE(toggle->property("checked").toBool(), false);
        f.service.releaseRoute("GET", kPrivacy);
        QTRY_VERIFY(toggle->isEnabled());

        qml.click(toggle);
        QCOMPARE(toggle->property("checked").toBool(), true);
        QTRY_COMPARE(puts(f), QList<QJsonObject>{all3(true, true, true)});

        auto *route = qml.root->findChild<MeState *>(u"privacyRoute"_s);
        auto *sheet = qml.root->findChild<QObject *>(u"privacySheet"_s);
        QVERIFY(route && sheet);
        for (int round = 0; round < 2; ++round) {
            qml.click("privacyManageBlocks");
            QTRY_COMPARE(route->sheetName(), u"blocks"_s);
            QTRY_VERIFY(sheet->property("pageItem").value<QObject *>());
            route->close();
            QTRY_VERIFY(!sheet->property("pageItem").value<QObject *>());
        }
    }
};

QTEST_MAIN(TestPrivacy)
#include "tst_privacy.moc"

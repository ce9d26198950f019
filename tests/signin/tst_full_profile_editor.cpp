/*
 * Tests the state behind a profile editor against a service listening in the same process. Each
 * test builds the fixture, which makes its store the current one, and then the edit state, which
 * is given no store. Tests load the form, change it through setters and taps, save, and compare
 * the service's request log with the expected traffic. The host is process-wide, so pointing it at
 * a dead address makes requests fail midway through a test. Keep the fixture declared before the
 * state: locals are destroyed in reverse, so the state goes while the store still exists.
 */
#include "StoreFixture.h"

#include <ProfileEditState.h>

namespace {
const QString kPhone = QStringLiteral("13612345678");
}

class TestFullProfileEditor : public QObject
{
    Q_OBJECT

private:
    // Checks that loading ended, not that it succeeded, because the dead-host test uses it too. A
    // failed QVERIFY returns from this helper only, so callers check loaded() themselves.
    static void load(ProfileEditState &st)
    {
        QCoro::waitFor(st.load());
        QVERIFY(!st.loading());
    }

    // Signs in and loads the editor; false if either fails.
    static bool signInAndLoad(StoreFixture &f, ProfileEditState &st)
    {
        if (!f.signIn(kPhone))
            return false;
        QCoro::waitFor(st.load());
        return !st.loading();
    }

private slots:
    void loadFillsTheCards()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        // Stored through the store before the editor exists, so the values checked below can only
        // have come from its load.
        QVERIFY(QCoro::waitFor(f.store->saveSocial(QStringLiteral("雨"), QStringLiteral("女"), QStringLiteral("男"),
                                                    QStringLiteral("杭州"), QStringLiteral("慢热"))));
        ProfileEditState st;
        // A new state counts as loading from construction, which keeps the save buttons off before
        // load() is even called.
        QVERIFY(st.loading());
        QVERIFY(!st.socialButtonEnabled());
        load(st);
        QVERIFY(st.loaded());
        QCOMPARE(st.nickname(), QStringLiteral("雨"));
        QCOMPARE(st.city(), QStringLiteral("杭州"));
        QVERIFY(st.socialButtonEnabled());
        QVERIFY(st.birthButtonEnabled());
    }

    // A failed load must never let an empty form overwrite the real profile.
    void failedLoadSavesNothing()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        const QString live = f.service.baseUrl();
        // Swapped only after signing in, which needs the live service; the existing client picks
        // up the new host.
        API::setHost(StoreFixture::deadHost());
        ProfileEditState st;
        load(st);
        QVERIFY(!st.loaded());
        QCOMPARE(st.err(), QStringLiteral("网络连接失败，请检查网络"));
        // Loading is over here, so it is the missing loaded state that keeps the buttons off.
        QVERIFY(!st.socialButtonEnabled());
        QVERIFY(!st.birthButtonEnabled());
        // With the live host back, a wrongly sent save would reach the service and show in the
        // log; against the dead host it would leave no trace.
        API::setHost(live);
        f.service.clearRequestLog();
        QCoro::waitFor(st.saveSocialNow());
        QCoro::waitFor(st.saveBirthNow());
        st.flipSwitch(QStringLiteral("notify_message"), true);
        // flipSwitch cannot be waited for, so pending events run once before the log is checked.
        QCoreApplication::processEvents();
        QVERIFY(f.service.requestLog().isEmpty());
        // Showing the page again loads again, now successfully.
        st.appear();
        // appear() does not wait for the answer, so the check is repeated while events run.
        QTRY_VERIFY(st.loaded());
        QVERIFY(st.socialButtonEnabled());
    }

    void fieldCaps_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("limit");
        QTest::newRow("nickname") << QByteArray("nickname") << 20;
        QTest::newRow("city") << QByteArray("city") << 20;
        QTest::newRow("bio") << QByteArray("bio") << 200;
        QTest::newRow("birthCity") << QByteArray("birthCity") << 20;
        // A limit of -1 means that the whole text must be kept.
        QTest::newRow("birthDate, no cap") << QByteArray("birthDate") << -1;
        QTest::newRow("birthTime, no cap") << QByteArray("birthTime") << -1;
    }
    void fieldCaps()
    {
        QFETCH(QByteArray, field);
        QFETCH(int, limit);
        StoreFixture f;
        ProfileEditState st;
        // 250 is longer than the largest cap, 200, so each capped row really cuts. The character
        // takes one QChar, so left(20) is exactly 20 characters.
        const QString typed(250, QChar(0x96E8));
        // Names in the table must be declared properties: Qt would keep an unknown name as a
        // dynamic property, uncut, and a row without a cap would pass without testing a field.
        st.setProperty(field, typed);
        QCOMPARE(st.property(field).toString(), limit < 0 ? typed : typed.left(limit));
    }

    // The two chip groups differ: a second tap on the chosen gender keeps it, while a second tap
    // on the sought gender clears it. Neither needs a sign-in or a load.
    void chips()
    {
        StoreFixture f;
        ProfileEditState st;
        st.tapGender(QStringLiteral("男"));
        st.tapGender(QStringLiteral("男"));
        QCOMPARE(st.gender(), QStringLiteral("男"));
        st.tapSeekGender(QStringLiteral("女"));
        QCOMPARE(st.seekGender(), QStringLiteral("女"));
        st.tapSeekGender(QStringLiteral("女"));
        QCOMPARE(st.seekGender(), QString());
    }

    void saveBodies()
    {
        StoreFixture f;
        ProfileEditState st;
        QVERIFY(signInAndLoad(f, st));
        // The spaces around the values show which fields are trimmed: nickname and city are, the
        // bio is sent as typed.
        st.setNickname(QStringLiteral("  雨 "));
        st.setCity(QStringLiteral("\t杭州 "));
        st.setBio(QStringLiteral(" 慢热 "));
        st.tapGender(QStringLiteral("女"));
        // Drops the sign-in and load requests, so the trail holds just what the save caused.
        f.service.clearRequestLog();
        QCoro::waitFor(st.saveSocialNow());
        QCOMPARE(st.ok(), QStringLiteral("已保存"));
        QCOMPARE(f.trail(), (QStringList{QStringLiteral("PUT /api/me/social"), QStringLiteral("GET /api/me")}));
        // Whole objects are compared, so an extra or missing key fails too. The untouched
        // seek_gender must be sent as an empty string, not left out.
        QCOMPARE(StoreFixture::body(f.requests("PUT", QStringLiteral("/api/me/social")).first()),
                 (QJsonObject{{"nickname", QStringLiteral("雨")}, {"gender", QStringLiteral("女")},
                              {"seek_gender", ""}, {"city", QStringLiteral("杭州")}, {"bio", QStringLiteral(" 慢热 ")}}));

        st.setBirthDate(QStringLiteral("1996-08-12"));
        // A time of only spaces counts as no time: the body must carry clear_time instead of a
        // birth_time, while an empty city is sent as it is.
        st.setBirthTime(QStringLiteral("   "));
        st.setBirthCity(QString());
        f.service.clearRequestLog();
        QCoro::waitFor(st.saveBirthNow());
        QCOMPARE(st.ok(), QStringLiteral("出生信息已保存"));
        QCOMPARE(StoreFixture::body(f.requests("PUT", QStringLiteral("/api/me/destiny")).first()),
                 (QJsonObject{{"birth_date", "1996-08-12"}, {"clear_time", true}, {"birth_city", ""}}));
        // The date must survive the save and not be blanked in the form.
        QCOMPARE(st.birthDate(), QStringLiteral("1996-08-12"));
    }

    void switchSendsOnlyItsKey()
    {
        StoreFixture f;
        ProfileEditState st;
        QVERIFY(signInAndLoad(f, st));
        f.service.clearRequestLog();
        st.flipSwitch(QStringLiteral("notify_message"), true);
        // Checked before any events run, so the switch must move at once and not wait for the
        // service.
        QVERIFY(st.notifyMessage());
        QTRY_COMPARE(f.requests("PUT", QStringLiteral("/api/me/privacy")).size(), 1);
        // Sending the other switches along could overwrite their stored values, so the body must
        // hold the flipped key alone.
        QCOMPARE(StoreFixture::body(f.requests("PUT", QStringLiteral("/api/me/privacy")).first()),
                 (QJsonObject{{"notify_message", true}}));
    }

    void cardWhileSaving_data()
    {
        QTest::addColumn<bool>("birthCard");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("doneTitle");
        QTest::newRow("basic card") << false << "/api/me/social" << QStringLiteral("保存基本资料");
        QTest::newRow("birth card") << true << "/api/me/destiny" << QStringLiteral("保存出生信息");
    }
    void cardWhileSaving()
    {
        QFETCH(bool, birthCard);
        QFETCH(QString, path);
        QFETCH(QString, doneTitle);
        StoreFixture f;
        ProfileEditState st;
        QVERIFY(signInAndLoad(f, st));
        st.setNickname(QStringLiteral("雨"));
        f.service.clearRequestLog();
        // These three pick the card by row, so both cards go through the same steps.
        auto save = [&] { birthCard ? st.saveBirth() : st.saveSocial(); };
        auto title = [&] { return birthCard ? st.birthButtonTitle() : st.socialButtonTitle(); };
        auto enabled = [&] { return birthCard ? st.birthButtonEnabled() : st.socialButtonEnabled(); };
        save();
        // save() returns before the answer arrives, and no events have run since, so the busy
        // title and disabled button can be seen here.
        QCOMPARE(title(), QStringLiteral("保存中…"));
        QVERIFY(!enabled());
        // A second tap during the save must be ignored; the single PUT counted below proves it.
        save();
        QTRY_VERIFY(enabled());
        QCOMPARE(title(), doneTitle);
        QCOMPARE(f.requests("PUT", path).size(), 1);
        // One reload of the store's user follows the save.
        QCOMPARE(f.requests("GET", QStringLiteral("/api/me")).size(), 1);
    }

    // A switch save that fails after a card save has succeeded shows both lines.
    void failedSwitchKeepsTheSuccessLine()
    {
        StoreFixture f;
        ProfileEditState st;
        QVERIFY(signInAndLoad(f, st));
        st.setNickname(QStringLiteral("雨"));
        QCoro::waitFor(st.saveSocialNow());
        QCOMPARE(st.ok(), QStringLiteral("已保存"));
        // Needs no restoring: the next fixture sets the host to its own service.
        API::setHost(StoreFixture::deadHost());
        // Calls the awaitable save directly, so the failure has arrived by the time the lines are
        // compared.
        QCoro::waitFor(st.savePrivacyNow(QJsonObject{{"notify_match", true}}));
        QCOMPARE(st.err(), QStringLiteral("网络连接失败，请检查网络"));
        QCOMPARE(st.ok(), QStringLiteral("已保存"));
    }

    // apply() replaces the form instead of merging into it: keys missing from the object reset
    // their fields to empty or off, so values of an earlier user cannot linger.
    void answerWithoutUserEmptiesTheForm()
    {
        StoreFixture f;
        ProfileEditState st;
        st.apply(QJsonObject{{"nickname", "x"}, {"notify_match", true}});
        QCOMPARE(st.nickname(), QStringLiteral("x"));
        QVERIFY(st.notifyMatch());
        st.apply(QJsonObject());
        QVERIFY(st.nickname().isEmpty());
        QVERIFY(!st.notifyMatch());
    }
};

QTEST_MAIN(TestFullProfileEditor)
#include "tst_full_profile_editor.moc"

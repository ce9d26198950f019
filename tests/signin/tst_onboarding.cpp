/*
 * Drives OnboardingState, the three-step wizard a new user passes after signing in: profile, birth
 * data, preferences. A typical test signs in through StoreFixture, lets fill() copy the store's
 * values into the wizard, edits fields and presses the primary button, which saves the step and
 * then moves on. The results are read from the wizard, the store and the JSON bodies the service
 * received. Order matters: fill() needs a signed-in store, and a later step is reached only
 * through the ones before it.
 */
#include "StoreFixture.h"

#include <FormText.h>
#include <OnboardingState.h>

#include <QVariantMap>

namespace {
// An account that has not finished onboarding; firstFillFromStore checks this before it relies on
// it.
const QString kNewPhone = QStringLiteral("13912345678");

// Takes the visible labels out of a list of option maps, in order. A map without a "label" yields
// an empty string instead of being left out, so such an option makes the comparison fail.
QStringList labels(const QVariantList &options)
{
    QStringList list;
    for (const QVariant &o : options)
        list.append(o.toMap().value(QStringLiteral("label")).toString());
    return list;
}
} // namespace

class TestOnboarding : public QObject
{
    Q_OBJECT

private:
    // Moves the wizard one step with its primary button and waits for the save.
    static void pressNext(OnboardingState &st)
    {
        // A failing QVERIFY returns from this helper alone; the test that called it carries on
        // with its next line. The step checks that follow most calls show whether the wizard
        // really moved.
        QVERIFY(st.canNext());
        st.next();
        // Must hold right after next(). If the flag were set later, the wait below would succeed
        // at once and the caller would look at the step before the save is done.
        QVERIFY(st.submitting());
        QTRY_VERIFY(!st.submitting());
    }

    // Signs a new user in and fills the wizard from the store.
    static bool startNewUser(StoreFixture &f, OnboardingState &st)
    {
        // QVERIFY cannot be used in a function that returns a value, so failure goes back as false
        // and the caller checks it.
        if (!f.signIn(kNewPhone))
            return false;
        st.fill();
        return true;
    }

    // Names the user and moves on to the birth step.
    static void passFirstStep(OnboardingState &st)
    {
        // Any name that is not blank will do; without one canNext() stays false and pressNext()
        // fails.
        st.setNickname(QStringLiteral("雨"));
        pressNext(st);
    }

private slots:
    // "Spaces and tabs" are every space separator and the tab; line breaks stay.
    void trimsEverySpace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::newRow("ascii") << QStringLiteral("  杭州\t") << QStringLiteral("杭州");
        QTest::newRow("full-width") << QStringLiteral("\u3000杭州\u3000") << QStringLiteral("杭州");
        // A no-break space in front and a thin space behind are removed, while the plain space
        // between the two characters stays.
        QTest::newRow("no-break and thin") << QStringLiteral("\u00a0杭 州\u2009") << QStringLiteral("杭 州");
        // Trimming stops at the first character that is not a horizontal space, so a line break at
        // either end is kept.
        QTest::newRow("line break stays") << QStringLiteral("\n杭州\n") << QStringLiteral("\n杭州\n");
        QTest::newRow("only spaces") << QStringLiteral("\u3000 \t") << QString();
    }
    void trimsEverySpace()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QCOMPARE(FormText::trimHorizontal(text), kept);
    }

    void firstFillFromStore()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kNewPhone));
        // Guards the test's own premise: a finished account might bring other values into the
        // wizard.
        QVERIFY(f.store->onboarding() != QLatin1String("done"));
        OnboardingState st;
        st.fill();
        QCOMPARE(st.step(), 0);
        QCOMPARE(st.gender(), QStringLiteral("f"));
        QCOMPARE(st.seekGender(), QStringLiteral("m"));
        // The store's preferences replace the wizard's own 35 and false.
        QCOMPARE(st.ageMin(), 22);
        QCOMPARE(st.ageMax(), 38);
        QVERIFY(st.cityPriority());
        QVERIFY(st.useCompat());
        // The new account has no nickname yet, and the first step cannot be left without one.
        QVERIFY(!st.canNext());
        QCOMPARE(st.counterText(), QStringLiteral("第 1 / 3 步"));
        // One flag per step, true up to and including the current one: step 0 gives one true, step
        // 1 two, step 2 three.
        QCOMPARE(st.progress(), (QVariantList{true, false, false}));
        QCOMPARE(st.stepTitle(), QStringLiteral("先认识一下你"));
        QVERIFY(st.noteVisible());
        QVERIFY(!st.backVisible());
        QVERIFY(!st.skipVisible());
        // A second fill changes nothing typed since.
        st.setNickname(QStringLiteral("小雨"));
        st.fill();
        QCOMPARE(st.nickname(), QStringLiteral("小雨"));
    }

    // QStringList equality depends on order, so this fixes the order of the chips as well as their
    // labels. No sign-in is needed because the options do not come from the store.
    void chipOrders()
    {
        StoreFixture f;
        OnboardingState st;
        QCOMPARE(labels(st.genderOptions()), (QStringList{QStringLiteral("女生"), QStringLiteral("男生")}));
        QCOMPARE(labels(st.seekOptions()),
                 (QStringList{QStringLiteral("都可以"), QStringLiteral("女生"), QStringLiteral("男生")}));
    }

    void textLimits_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("limit");
        QTest::newRow("nickname") << "nickname" << 20;
        QTest::newRow("city") << "city" << 20;
        QTest::newRow("bio") << "bio" << 80;
        QTest::newRow("birthDate") << "birthDate" << 10;
        QTest::newRow("birthTime") << "birthTime" << 5;
        QTest::newRow("birthCity") << "birthCity" << 20;
    }
    void textLimits()
    {
        QFETCH(QString, field);
        QFETCH(int, limit);
        StoreFixture f;
        OnboardingState st;
        // The row holds the property's name, so a single test body covers six setters.
        const QByteArray name = field.toLatin1();
        // Chinese characters and an emoji with a modifier each count once.
        QString typed;
        for (int i = 0; i < limit; ++i)
            typed += (i % 2) ? QStringLiteral("雨") : QStringLiteral("👍🏽");
        // setProperty() returns true only for a declared property, so a misspelt name fails here.
        // With the limit of 20, typed holds ten emoji and ten Chinese characters, 50 UTF-16 units
        // in all, and only the added 21st character may be dropped.
        QVERIFY(st.setProperty(name, typed + QStringLiteral("多")));
        QCOMPARE(st.property(name).toString(), typed);
    }

    // The limit belongs to the setter and not to fill(). A stored bio of 100 characters is shown
    // whole, and is cut to 80 at the first edit.
    void storeValuesAreTakenWhole()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kNewPhone));
        const QString longBio(100, QLatin1Char('b'));
        // saveSocial() is a coroutine; waitFor() runs an event loop until it ends and hands back
        // its bool, so the long bio is stored before fill() reads it.
        QVERIFY(QCoro::waitFor(f.store->saveSocial(QStringLiteral("名"), QStringLiteral("m"), QStringLiteral("f"),
                                                    QStringLiteral("杭州"), longBio)));
        OnboardingState st;
        st.fill();
        QCOMPARE(st.bio(), longBio);
        QCOMPARE(st.gender(), QStringLiteral("m"));
        st.setBio(longBio + QLatin1Char('c'));
        QCOMPARE(st.bio(), QString(80, QLatin1Char('b')));
    }

    // The lower end is held between 18 and the upper end, the upper end between the lower end and
    // 99. An end pushed past the other stops there and does not move it: from 22 and 35, a lower
    // end of 40 becomes 35, and an upper end of 20 becomes 22.
    void ageClamps_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expectMin");
        QTest::addColumn<int>("expectMax");
        QTest::newRow("raise lower end at equal ends") << 30 << 30 << "min" << 31 << 30 << 30;
        QTest::newRow("lower upper end at equal ends") << 30 << 30 << "max" << 29 << 30 << 30;
        QTest::newRow("lower end below 18") << 22 << 35 << "min" << 17 << 18 << 35;
        QTest::newRow("upper end above 99") << 22 << 35 << "max" << 100 << 22 << 99;
        QTest::newRow("lower end within range") << 22 << 35 << "min" << 25 << 25 << 35;
        QTest::newRow("lower end above upper") << 22 << 35 << "min" << 40 << 35 << 35;
        QTest::newRow("upper end below lower") << 22 << 35 << "max" << 20 << 22 << 22;
    }
    void ageClamps()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(QString, which);
        QFETCH(int, value);
        QFETCH(int, expectMin);
        QFETCH(int, expectMax);
        StoreFixture f;
        OnboardingState st;
        // Each setter clamps against the other end, so the starting lower end could hold this
        // first call up. Setting the upper end again after the lower one makes the pair come out
        // as the row wants.
        st.setAgeMax(max);
        st.setAgeMin(min);
        st.setAgeMax(max);
        // Confirms the starting pair, so a later mismatch can only come from the edit under test.
        QCOMPARE(st.ageMin(), min);
        QCOMPARE(st.ageMax(), max);
        if (which == QLatin1String("min"))
            st.setAgeMin(value);
        else
            st.setAgeMax(value);
        QCOMPARE(st.ageMin(), expectMin);
        QCOMPARE(st.ageMax(), expectMax);
    }

    void blankNicknameKeepsPrimaryDisabled_data()
    {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<bool>("canNext");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces") << "   " << false;
        // Line breaks count as blank here, although FormText::trimHorizontal() would keep them.
        QTest::newRow("line breaks and tabs") << "\n\t \n" << false;
        QTest::newRow("a name") << " 雨 " << true;
    }
    void blankNicknameKeepsPrimaryDisabled()
    {
        QFETCH(QString, nickname);
        QFETCH(bool, canNext);
        StoreFixture f;
        OnboardingState st;
        st.setNickname(nickname);
        QCOMPARE(st.canNext(), canNext);
    }

    // The whole wizard against the service: the body of each step's request.
    void stepsSendTheirBodies()
    {
        StoreFixture f;
        OnboardingState st;
        QVERIFY(startNewUser(f, st));
        st.setNickname(QStringLiteral("  小雨 "));
        // The trailing line break is missing from the body checked below, so saving trims more
        // than spaces and tabs.
        st.setCity(QStringLiteral(" 杭州\n"));
        st.setBio(QStringLiteral(" 爱走路 "));
        st.setSeekGender(QStringLiteral("all"));
        // Drops the requests made by the sign-in. The log is not cleared again in this test, so
        // later counts add up over the whole wizard.
        f.service.clearRequestLog();
        pressNext(st);
        QCOMPARE(st.step(), 1);
        QCOMPARE(st.nickname(), QStringLiteral("  小雨 "));   // the field keeps what was typed
        auto social = f.requests("PUT", QStringLiteral("/api/me/social"));
        QCOMPARE(social.size(), 1);
        // The whole object is compared, so an extra or missing key fails as well as a wrong value.
        // The texts are trimmed on their way out only.
        QCOMPARE(StoreFixture::body(social.first()),
                 (QJsonObject{{"nickname", QStringLiteral("小雨")}, {"gender", "f"}, {"seek_gender", "all"},
                              {"city", QStringLiteral("杭州")}, {"bio", QStringLiteral("爱走路")}}));
        QCOMPARE(st.counterText(), QStringLiteral("第 2 / 3 步"));
        QCOMPARE(st.progress(), (QVariantList{true, true, false}));
        QVERIFY(st.backVisible());
        QVERIFY(st.skipVisible());
        QVERIFY(!st.noteVisible());

        st.setBirthDate(QStringLiteral("1995-06-18"));
        st.setBirthTime(QStringLiteral("08:30"));
        st.setBirthCity(QStringLiteral("\t宁波 "));
        pressNext(st);
        QCOMPARE(st.step(), 2);
        auto destiny = f.requests("PUT", QStringLiteral("/api/me/destiny"));
        QCOMPARE(destiny.size(), 1);
        QCOMPARE(StoreFixture::body(destiny.first()),
                 (QJsonObject{{"skip", false}, {"birth_date", "1995-06-18"}, {"birth_time", "08:30"},
                              {"birth_city", QStringLiteral("宁波")}}));
        QCOMPARE(st.primaryTitle(), QStringLiteral("完成，开始遇见"));
        QCOMPARE(st.counterText(), QStringLiteral("第 3 / 3 步"));
        QCOMPARE(st.progress(), (QVariantList{true, true, true}));
        QVERIFY(!st.skipVisible());

        // Back and on again saves the birth data a second time.
        st.back();
        // back() takes effect at once; there is no save to wait for.
        QCOMPARE(st.step(), 1);
        pressNext(st);
        // The birth step sends its data each time it is left with the primary button, even if
        // nothing was edited in between.
        QCOMPARE(f.requests("PUT", QStringLiteral("/api/me/destiny")).size(), 2);

        // Both new ends lie inside the 22 to 38 that came from the store and the lower one is set
        // first, so neither is clamped.
        st.setAgeMin(25);
        st.setAgeMax(30);
        st.setProperty("cityPriority", false);
        st.setProperty("useCompat", false);
        pressNext(st);
        auto prefs = f.requests("PUT", QStringLiteral("/api/me/prefs"));
        QCOMPARE(prefs.size(), 1);
        // useCompat travels under the key use_bazi; the other keys follow the property names.
        QCOMPARE(StoreFixture::body(prefs.first()),
                 (QJsonObject{{"age_min", 25}, {"age_max", 30}, {"city_priority", false}, {"use_bazi", false}}));
        // The last save also moves the store to "done", without another fetch by the test.
        QCOMPARE(f.store->onboarding(), QStringLiteral("done"));
    }

    void skipRules_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("useSkipButton");
        // A date of spaces counts as no date, so the primary button then does the same as the skip
        // button.
        QTest::newRow("primary with a blank date") << "  " << false;
        QTest::newRow("skip button with a date") << "1995-06-18" << true;
    }
    void skipRules()
    {
        QFETCH(QString, date);
        QFETCH(bool, useSkipButton);
        StoreFixture f;
        OnboardingState st;
        QVERIFY(startNewUser(f, st));
        passFirstStep(st);
        QCOMPARE(st.step(), 1);
        st.setBirthDate(date);
        // Time and city are filled in to show that skipping drops them: the body below holds
        // nothing but the skip flag.
        st.setBirthTime(QStringLiteral("08:30"));
        st.setBirthCity(QStringLiteral("杭州"));
        f.service.clearRequestLog();
        if (useSkipButton) {
            // skip() is called directly because pressNext() always uses next(); the wait for the
            // save is the same.
            st.skip();
            QVERIFY(st.submitting());
            QTRY_VERIFY(!st.submitting());
        } else {
            pressNext(st);
        }
        QCOMPARE(st.step(), 2);
        const auto destiny = f.requests("PUT", QStringLiteral("/api/me/destiny"));
        QCOMPARE(destiny.size(), 1);
        QCOMPARE(StoreFixture::body(destiny.first()), (QJsonObject{{"skip", true}}));
    }

    void failedProfileSaveStaysOnFirstStep()
    {
        StoreFixture f;
        OnboardingState st;
        QVERIFY(startNewUser(f, st));
        st.setNickname(QStringLiteral("雨"));
        st.setSeekGender(QStringLiteral("x"));   // the service refuses it
        pressNext(st);
        QCOMPARE(st.step(), 0);
        QVERIFY(f.store->hasToast());
        // The button is on again after the failure, so the user can change the answer and retry.
        QVERIFY(st.canNext());
    }

    void failedBirthSaveStillMovesOn()
    {
        StoreFixture f;
        OnboardingState st;
        QVERIFY(startNewUser(f, st));
        passFirstStep(st);
        st.setBirthDate(QStringLiteral("1995/06/18"));
        pressNext(st);
        // Birth data is optional, so unlike the profile step a refused save does not hold the
        // wizard back; the toast is what tells the user.
        QCOMPARE(st.step(), 2);
        QCOMPARE(f.store->toastText(), QStringLiteral("出生日期格式应为 YYYY-MM-DD"));
    }

    void failedFinishShowsItsOwnToast()
    {
        StoreFixture f;
        OnboardingState st;
        QVERIFY(startNewUser(f, st));
        passFirstStep(st);
        pressNext(st);
        QCOMPARE(st.step(), 2);
        // The service can no longer be reached for the last step.
        API::setHost(StoreFixture::deadHost());
        // pressNext() waits for the attempt to end, not for it to succeed, so it serves for a
        // failing save too.
        pressNext(st);
        QCOMPARE(st.step(), 2);
        QCOMPARE(f.store->toastText(), QStringLiteral("保存失败，请稍后重试"));
        // Onboarding must not count as finished until the preferences are saved, or the user would
        // not be asked for them again.
        QVERIFY(f.store->onboarding() != QLatin1String("done"));
    }
};

QTEST_MAIN(TestOnboarding)
#include "tst_onboarding.moc"

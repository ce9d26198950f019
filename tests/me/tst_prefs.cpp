// The matching preferences: the strict integer rule with its 22 / 38
// fallbacks, the smaller age sent first, the clamped ages on the wire and in
// the store, the prefill, and a failed save that keeps the page and the text.
#include "MeQml.h"
#include "StoreFixture.h"

#include <MeState.h>
#include <PrefsState.h>

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {
// Follows the age preferences from typed text to the stored record and back. PrefsState::ages()
// turns the two texts into an ordered pair, a save clamps the pair, sends it with a PUT to this
// path, and on success updates the store and asks for the page to close; prefill() goes the other
// way and copies the store's values into the fields once. The cases test the bare rule, the save
// without a page, the page inside a Sheet, and saves or prefills whose timing matters. Requests
// are read from the fixture's log.
const QString kPrefs = u"/api/me/prefs"_s;
}

class TestPrefs : public QObject
{
    Q_OBJECT

private slots:
    void integerRule_data()
    {
        QTest::addColumn<QString>("minText");
        QTest::addColumn<QString>("maxText");
        QTest::addColumn<qint64>("low");
        QTest::addColumn<qint64>("high");
        QTest::newRow("swapped") << "40" << "25" << 25ll << 40ll;
        QTest::newRow("empty min") << "" << "30" << 22ll << 30ll;
        // The fallback comes before the ordering: "ab" becomes 22, which is above the typed 20, so
        // the pair is swapped to 20 and 22.
        QTest::newRow("letters min") << "ab" << "20" << 20ll << 22ll;
        QTest::newRow("both empty") << "" << "" << 22ll << 38ll;
        QTest::newRow("empty max") << "25" << "" << 25ll << 38ll;
        // Spaces are not trimmed. A single stray character makes the whole text invalid, and the
        // fallback is used instead of 25.
        QTest::newRow("leading space") << " 25" << "30" << 22ll << 30ll;
        QTest::newRow("trailing space") << "25 " << "30" << 22ll << 30ll;
        QTest::newRow("trailing line break") << "25\n" << "30" << 22ll << 30ll;
        QTest::newRow("fraction") << "25.5" << "30" << 22ll << 30ll;
        QTest::newRow("plus") << "+30" << "40" << 30ll << 40ll;
        // A sign is allowed and no range is applied at this stage, so -5 comes through; the save
        // clamps it later.
        QTest::newRow("minus") << "-5" << "30" << -5ll << 30ll;
        QTest::newRow("sign only") << "+" << "30" << 22ll << 30ll;
        // Only ASCII digits count, although other scripts' digits are digits to Unicode as well.
        QTest::newRow("full-width digits") << "２５" << "30" << 22ll << 30ll;
        QTest::newRow("arabic-indic digits") << "٢٥" << "30" << 22ll << 30ll;
        QTest::newRow("grouping") << "1,000" << "30" << 22ll << 30ll;
        // One more than the largest signed 64-bit number, so it counts as invalid instead of
        // wrapping to a negative value. The next row is the largest that fits, and it moves to the
        // high side.
        QTest::newRow("above 64 bits") << "9223372036854775808" << "30" << 22ll << 30ll;
        QTest::newRow("64-bit max") << "9223372036854775807" << "30" << 30ll << 9223372036854775807ll;
        // Leading zeros do not switch to octal: "030" is 30, not 24.
        QTest::newRow("leading zeros") << "007" << "030" << 7ll << 30ll;
        QTest::newRow("equal") << "30" << "30" << 30ll << 30ll;
        QTest::newRow("over 99") << "120" << "150" << 120ll << 150ll;
    }
    void integerRule()
    {
        QFETCH(QString, minText);
        QFETCH(QString, maxText);
        const auto [low, high] = PrefsState::ages(minText, maxText);
        QTEST(low, "low");
        QTEST(high, "high");
    }

    // What goes on the wire and what the store keeps: the clamped ages, the
    // same-city switch, never `use_bazi`; the page closes on success.
    void saveSendsOrderedClampedAges_data()
    {
        QTest::addColumn<QString>("minText");
        QTest::addColumn<QString>("maxText");
        QTest::addColumn<bool>("city");
        QTest::addColumn<int>("wireMin");
        QTest::addColumn<int>("wireMax");
        QTest::newRow("swapped") << "40" << "25" << true << 25 << 40;
        QTest::newRow("empty min") << "" << "30" << true << 22 << 30;
        QTest::newRow("letters min") << "ab" << "20" << false << 20 << 22;
        QTest::newRow("leading space") << " 25" << "30" << true << 22 << 30;
        QTest::newRow("fraction") << "25.5" << "30" << true << 22 << 30;
        QTest::newRow("plus") << "+30" << "40" << false << 30 << 40;
        // Clamping to 18 through 99 comes after the ordering: -5 and 30 become 18 and 30, and in
        // the next row 120 and 150 both end at 99.
        QTest::newRow("negative") << "-5" << "30" << true << 18 << 30;
        QTest::newRow("over 99") << "120" << "150" << true << 99 << 99;
    }
    void saveSendsOrderedClampedAges()
    {
        QFETCH(QString, minText);
        QFETCH(QString, maxText);
        QFETCH(bool, city);
        QFETCH(int, wireMin);
        QFETCH(int, wireMax);
        StoreFixture f;
        QVERIFY(f.signIn(u"13711100001"_s));
        PrefsState st;
        // Done before the texts are set, since a prefill that ran later would put the store's
        // values over them.
        QCoro::waitFor(st.prefill());
        QSignalSpy closed(&st, &PrefsState::dismissRequested);
        st.setProperty("ageMin", minText);
        st.setProperty("ageMax", maxText);
        st.setProperty("cityPriority", city);
        QCoro::waitFor(st.saveNow());

        const auto puts = f.requests("PUT", kPrefs);
        QCOMPARE(puts.size(), 1);
        const QJsonObject expected{{u"age_min"_s, wireMin}, {u"age_max"_s, wireMax}, {u"city_priority"_s, city}};
        // The whole body is compared, so an extra key such as use_bazi fails the row just as a
        // wrong age does.
        QCOMPARE(StoreFixture::body(puts.first()), expected);
        QCOMPARE(f.store->prefs().ageMin, wireMin);
        QCOMPARE(f.store->prefs().ageMax, wireMax);
        QCOMPARE(f.store->prefs().cityPriority, city);
        QCOMPARE(f.store->toastText(), u"已保存遇见筛选"_s);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!st.saving());
    }

    // A failed save leaves the page open with what was typed, and the store
    // as it was; the next save that goes through closes it.
    void failedSaveKeepsThePage()
    {
        StoreFixture f;
        QVERIFY(f.signIn(u"13711100002"_s));
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        MeQml qml;
        QVERIFY(qml.load(u"Item { anchors.fill: parent; property alias st: st\n"
                         "MeState { id: st }\n"
                         "Sheet { shown: st.hasSheet; route: st.sheet\n"
                         "        onDismissed: st.close() } }"_s));
        auto *route = qml.root->property("st").value<MeState *>();
        route->open(u"prefs"_s);
        QTRY_VERIFY(qml.item("PrefsView"));
        // Waiting for the prefilled 22 makes sure the prefill is over before the fields are
        // changed.
        QTRY_COMPARE(qml.text("prefsAgeMin"), u"22"_s);

        QQuickItem *minField = qml.item("prefsAgeMin");
        minField->setProperty("text", u"40"_s);
        // Setting a text from code is not an edit by the user, so the signal that reports one is
        // raised by hand.
        QVERIFY(QMetaObject::invokeMethod(minField, "textEdited"));
        QQuickItem *maxField = qml.item("prefsAgeMax");
        maxField->setProperty("text", u"二十五"_s);
        QVERIFY(QMetaObject::invokeMethod(maxField, "textEdited"));

        // The last argument limits the failure to one request, so the second click on the same
        // button goes through.
        f.service.failRoute("PUT", kPrefs, 500, u"服务繁忙"_s, 1);
        qml.click(qml.item("prefsSave")->findChild<QQuickItem *>(u"brandButtonControl"_s));
        QTRY_COMPARE(f.store->toastText(), u"服务繁忙"_s);
        // Leaves time for a wrong close to show before the page is checked.
        QTest::qWait(50);
        QVERIFY(qml.item("PrefsView"));
        QCOMPARE(route->sheetName(), u"prefs"_s);
        QCOMPARE(qml.text("prefsAgeMin"), u"40"_s);
        QCOMPARE(qml.text("prefsAgeMax"), u"二十五"_s);
        QCOMPARE(f.store->prefs().ageMin, 22);
        QCOMPARE(f.store->prefs().ageMax, 38);

        qml.click(qml.item("prefsSave")->findChild<QQuickItem *>(u"brandButtonControl"_s));
        QTRY_COMPARE(route->sheetName(), QString());
        QTRY_VERIFY(!qml.item("PrefsView"));
        // The typed 40 is the minimum, and "二十五" is no integer, so the maximum falls back to 38;
        // ordering then gives 38 and 40.
        QCOMPARE(f.store->prefs().ageMin, 38);
        QCOMPARE(f.store->prefs().ageMax, 40);
        // The failed save is in the log too, so the last PUT is the one to read.
        QCOMPARE(StoreFixture::body(f.requests("PUT", kPrefs).last()),
                 (QJsonObject{{u"age_min"_s, 38}, {u"age_max"_s, 40}, {u"city_priority"_s, true}}));
    }

    // While a save runs, more taps send nothing; its end closes only the
    // page that started it.
    void oneSaveAtATime()
    {
        StoreFixture f;
        QVERIFY(f.signIn(u"13711100003"_s));
        PrefsState st;
        QSignalSpy closed(&st, &PrefsState::dismissRequested);
        f.service.holdRoute("PUT", kPrefs);
        st.save();
        // save() returns while the request is still held, but the saving mark is already set,
        // which is what turns the next two calls into nothing.
        QVERIFY(st.saving());
        st.save();
        st.save();
        QTRY_COMPARE(f.service.heldCount("PUT", kPrefs), 1);
        // Gives an extra request time to arrive; reading the count at once could miss it.
        QTest::qWait(50);
        QCOMPARE(f.requests("PUT", kPrefs).size(), 1);
        f.service.releaseRoute("PUT", kPrefs);
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!st.saving());

        // A page gone while its save runs: the store still takes the answer.
        auto gone = std::make_unique<PrefsState>();
        gone->setProperty("ageMin", u"30"_s);
        f.service.holdRoute("PUT", kPrefs);
        gone->save();
        QTRY_COMPARE(f.service.heldCount("PUT", kPrefs), 1);
        // The state object is destroyed while its request is held. The answer must then reach the
        // store without touching the dead object.
        gone.reset();
        f.service.releaseRoute("PUT", kPrefs);
        QTRY_COMPARE(f.store->prefs().ageMin, 30);
    }

    // The fields start from the store once; with the user loaded, opening
    // sends nothing, without it the user is loaded first.
    void prefillOnce()
    {
        StoreFixture f;
        QVERIFY(f.signIn(u"13711100004"_s));
        // All three saved values differ from the 22, 38 and true that a fresh state starts with,
        // so a prefill that did nothing would show.
        QVERIFY(QCoro::waitFor(f.store->savePrefs(30, 45, false, std::nullopt, true)));
        // Clears the sign-in and the save from the log, so that whatever it holds later comes from
        // prefill().
        f.service.clearRequestLog();

        PrefsState st;
        QCOMPARE(st.ageMin(), u"22"_s);
        QCOMPARE(st.ageMax(), u"38"_s);
        QCoro::waitFor(st.prefill());
        QVERIFY(st.loaded());
        QCOMPARE(st.ageMin(), u"30"_s);
        QCOMPARE(st.ageMax(), u"45"_s);
        QCOMPARE(st.cityPriority(), false);
        QVERIFY(f.service.requestLog().isEmpty());

        st.setProperty("ageMin", u"33"_s);
        // The second call finds loaded() already set and leaves the typed 33 alone, although the
        // store still says 30.
        QCoro::waitFor(st.prefill());
        QCOMPARE(st.ageMin(), u"33"_s);

        // A store without its user (same session): GET /api/me comes first.
        AppState other(f.api.get());
        // prefill() reads the current store, so this one, which shares the API object and its
        // session but has no user yet, takes its place.
        AppState::setCurrent(&other);
        PrefsState fresh;
        QCoro::waitFor(fresh.prefill());
        // Puts the fixture's store back, as other is a local that ends with this function.
        AppState::setCurrent(f.store.get());
        // The single request is the user load made by the second prefill; the earlier ones added
        // nothing to the log.
        QCOMPARE(f.trail(), QStringList{u"GET /api/me"_s});
        QCOMPARE(fresh.ageMin(), u"30"_s);
        QCOMPARE(fresh.ageMax(), u"45"_s);
        QCOMPARE(fresh.cityPriority(), false);
    }
};

QTEST_MAIN(TestPrefs)
#include "tst_prefs.moc"

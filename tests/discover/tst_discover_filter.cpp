// The filter sheet's working copy: what it copies in, how its sliders and
// "重置" behave, and what "应用筛选" writes and asks, in which order.
#include "StoreTestCase.h"

#include <DiscoverFilterState.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString kPut = QStringLiteral("PUT /api/me/prefs");
const QString kDeck = QStringLiteral("GET /api/discover?limit=20");
const QString kMatches = QStringLiteral("GET /api/me/bazi/matches");
const QString kMe = QStringLiteral("GET /api/me");
}

class TestDiscoverFilter : public StoreTestCase
{
    Q_OBJECT

    // The store's preferences as the service sends them, unchecked.
    void storeHolds(int ageMin, int ageMax, bool city, bool bazi)
    {
        m_server->answer(kMe, {{"user", QJsonObject{{"id", 1}, {"age_min", ageMin}, {"age_max", ageMax},
                                                    {"city_priority", city}, {"use_bazi", bazi}}}});
        run(m_rig->store->loadMe());
        m_server->clear();
    }

private slots:
    void initTestCase() { keepSettingsApart(); }
    void init()
    {
        startCanned();
        if (QTest::currentTestFailed())
            return;
        m_server->answer(kPut, 200, "{}");
        m_server->answer(kDeck, 200, R"({"cards":[{"user":{"id":3,"gender":"f"}}],"likes_left":4})");
        m_server->answer(kMatches, 200, R"({"has_bazi":true,"items":[]})");
        AppState::setCurrent(m_rig->store.get());
    }
    void cleanup()
    {
        AppState::setCurrent(nullptr);
        stopAll();
    }

    // Copied as the store holds them, even out of range or crossed; every
    // new sheet starts from the store, not from an earlier working copy.
    void fillCopiesTheStore()
    {
        storeHolds(40, 30, false, false);
        m_rig->store->setSeekFilter(QStringLiteral("男生"));
        DiscoverFilterState fs;
        QCOMPARE(fs.rangeText(), QStringLiteral("18 - 99 岁"));
        fs.fill();
        QCOMPARE(fs.seek(), QStringLiteral("男生"));
        QCOMPARE(fs.rangeText(), QStringLiteral("40 - 30 岁"));
        QVERIFY(!fs.cityPriority());
        QVERIFY(!fs.useBazi());
        fs.setProperty("seek", QStringLiteral("女生"));
        fs.slideMax(60);
        DiscoverFilterState again;
        again.fill();
        QCOMPARE(again.seek(), QStringLiteral("男生"));
        QCOMPARE(again.rangeText(), QStringLiteral("40 - 30 岁"));
        QCOMPARE(m_rig->store->seekFilter(), QStringLiteral("男生"));
        QVERIFY(m_server->targets().isEmpty());
    }

    // One thumb stops at the other.
    void sliders_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<bool>("moveMin");
        QTest::addColumn<double>("to");
        QTest::addColumn<QString>("range");
        QTest::newRow("min inside") << 20.0 << 40.0 << true << 25.0 << "25 - 40 岁";
        QTest::newRow("min past max stops at it") << 30.0 << 30.0 << true << 45.0 << "30 - 30 岁";
        QTest::newRow("min beyond max") << 20.0 << 30.0 << true << 99.0 << "30 - 30 岁";
        QTest::newRow("max below min stops at it") << 30.0 << 50.0 << false << 18.0 << "30 - 30 岁";
        QTest::newRow("max inside") << 30.0 << 50.0 << false << 70.0 << "30 - 70 岁";
        QTest::newRow("min onto max") << 20.0 << 30.0 << true << 30.0 << "30 - 30 岁";
    }
    void sliders()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(bool, moveMin);
        QFETCH(double, to);
        QFETCH(QString, range);
        storeHolds(int(min), int(max), true, true);
        DiscoverFilterState fs;
        fs.fill();
        if (moveMin)
            fs.slideMin(to);
        else
            fs.slideMax(to);
        QCOMPARE(fs.rangeText(), range);
        QVERIFY(fs.ageMin() <= fs.ageMax());
    }

    // "重置" changes the sheet only.
    void resetSendsNothing()
    {
        storeHolds(25, 30, false, false);
        m_rig->store->setSeekFilter(QStringLiteral("女生"));
        DiscoverFilterState fs;
        fs.fill();
        QSignalSpy saving(&fs, &DiscoverFilterState::savingChanged);
        fs.reset();
        QCOMPARE(fs.seek(), QStringLiteral("全部"));
        QCOMPARE(fs.rangeText(), QStringLiteral("18 - 99 岁"));
        QVERIFY(fs.cityPriority());
        QVERIFY(fs.useBazi());
        sendMarker(*m_rig->api);
        QCOMPARE(m_server->targets(), QStringList{QStringLiteral("GET ") + kMarkerPath});
        QCOMPARE(m_rig->store->seekFilter(), QStringLiteral("女生"));
        QCOMPARE(m_rig->store->prefs().ageMin, 25);
        QVERIFY(saving.isEmpty());
    }

    // The gender filter first (before any request, and kept on the device),
    // then the save with every key, then the deck and the matches; the sheet
    // closes at the end whether or not the save went through.
    void applyOrderAndBody_data()
    {
        QTest::addColumn<int>("putStatus");
        QTest::addColumn<int>("storeMin");
        QTest::addColumn<int>("storeMax");
        QTest::addColumn<bool>("resetFirst");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("keptMin");
        QTest::addColumn<int>("keptMax");
        QTest::newRow("out of range, clamped on the wire and in the store")
            << 200 << 16 << 120 << false
            << QJsonObject{{"age_min", 18}, {"age_max", 99}, {"city_priority", false}, {"use_bazi", false}}
            << "已保存遇见筛选" << 18 << 99;
        QTest::newRow("crossed ages sent as they are")
            << 200 << 40 << 30 << false
            << QJsonObject{{"age_min", 40}, {"age_max", 30}, {"city_priority", false}, {"use_bazi", false}}
            << "已保存遇见筛选" << 40 << 30;
        QTest::newRow("reset, then apply")
            << 200 << 25 << 30 << true
            << QJsonObject{{"age_min", 18}, {"age_max", 99}, {"city_priority", true}, {"use_bazi", true}}
            << "已保存遇见筛选" << 18 << 99;
        QTest::newRow("failed save still reloads and closes")
            << 500 << 25 << 30 << false
            << QJsonObject{{"age_min", 25}, {"age_max", 30}, {"city_priority", false}, {"use_bazi", false}}
            << "请求失败(500)" << 25 << 30;
    }
    void applyOrderAndBody()
    {
        QFETCH(int, putStatus);
        QFETCH(int, storeMin);
        QFETCH(int, storeMax);
        QFETCH(bool, resetFirst);
        QFETCH(QJsonObject, body);
        QFETCH(QString, toast);
        AppState &s = *m_rig->store;
        storeHolds(storeMin, storeMax, false, false);
        m_server->answer(kPut, putStatus, "{}");
        // The store starts from the other choice, so the change is seen.
        s.setSeekFilter(resetFirst ? QStringLiteral("女生") : QStringLiteral("全部"));
        DiscoverFilterState fs;
        fs.fill();
        if (resetFirst)
            fs.reset();
        else
            fs.setProperty("seek", QStringLiteral("女生"));
        const QString chosen = fs.seek();

        int requestsWhenFiltered = -1;
        connect(&s, &AppState::seekFilterChanged, this, [&] { requestsWhenFiltered = int(m_server->targets().size()); });
        QSignalSpy finished(&fs, &DiscoverFilterState::finished);
        fs.apply();
        // At once, before any request.
        QVERIFY(fs.saving());
        QCOMPARE(s.seekFilter(), chosen);
        QCOMPARE(requestsWhenFiltered, 0);
        QCOMPARE(QSettings().value(QStringLiteral("vorn.seekFilter")).toString(), chosen);
        fs.apply();   // busy: ignored

        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!fs.saving());
        QCOMPARE(m_server->targets(), (QStringList{kPut, kDeck, kMatches}));
        QCOMPARE(m_server->seen().first().json(), body);
        QCOMPARE(s.toast().value_or(QString()), toast);
        QTEST(int(s.prefs().ageMin), "keptMin");
        QTEST(int(s.prefs().ageMax), "keptMax");
        QCOMPARE(s.likesLeft(), 4);
        QVERIFY(s.hasCompatProfile());
        QCOMPARE(s.seekFilter(), chosen);   // also after a failed save

        // The choice outlives the process: a new store reads it back.
        StoreRig restarted(m_server->baseUrl());
        QCOMPARE(restarted.store->seekFilter(), chosen);
    }

    // A sheet gone before the end is not closed by its task; the store still
    // gets everything.
    void applyOutlivesItsSheet()
    {
        AppState &s = *m_rig->store;
        m_server->hold(kPut);
        auto fs = std::make_unique<DiscoverFilterState>();
        fs->fill();
        fs->setProperty("seek", QStringLiteral("男生"));
        fs->apply();
        QTRY_COMPARE(m_server->targets(), QStringList{kPut});
        fs.reset();
        m_server->release();
        QTRY_COMPARE(m_server->targets(), (QStringList{kPut, kDeck, kMatches}));
        QTRY_VERIFY(s.hasCompatProfile());
        QCOMPARE(s.seekFilter(), QStringLiteral("男生"));
    }
};

QTEST_MAIN(TestDiscoverFilter)
#include "tst_discover_filter.moc"

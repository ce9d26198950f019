// The skins centre: the sections it draws from the service's slots, the
// applied keys it copies into the store, and switching a skin against the
// stand-in, with what an open conversation draws from then on.
#include "PointsTestCase.h"

#include <SkinState.h>
#include <SkinTokens.h>

#include <QJsonArray>
#include <QSignalSpy>

namespace {
using Sections = QList<SkinState::Section>;

// Flattens sections to "key=label" strings, so one comparison checks keys, labels and order
// together. An empty label leaves a bare "font=".
QStringList pairs(const Sections &sections)
{
    QStringList out;
    for (const SkinState::Section &s : sections)
        out.append(s.key + u'=' + s.label);
    return out;
}

// The cards of one section as "name:state:buttonTitle".
QStringList cards(const SkinState &st, int section)
{
    QStringList out;
    // value() past the last row gives an invalid QVariant and then an empty map, so a section that
    // does not exist looks the same as one without cards. Check the number of rows first where the
    // difference matters.
    const QVariantMap sec = st.sectionRows().value(section).toMap();
    for (const QVariant &c : sec.value(QStringLiteral("skins")).toList()) {
        const QVariantMap m = c.toMap();
        out.append(m.value("name").toString() + u':' + m.value("state").toString() + u':'
                   + m.value("buttonTitle").toString());
    }
    return out;
}

// The order is bubble, font, board, and the expected lists below depend on it.
QStringList storeKeys(AppState &s)
{
    return {s.skinBubble(), s.skinFont(), s.skinBoard()};
}
} // namespace

class TestSkins : public PointsTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { keepSettingsApart(); }
    // Qt Test runs this after each test function and data row, even when a check has failed and
    // returned early. It also runs after the sectionsFromSlots rows, which start nothing, so
    // stopCurrent() has to cope with that.
    void cleanup() { stopCurrent(); }

    void sectionsFromSlots_data()
    {
        // The column is a plain QJsonValue so that rows can also hold something other than an
        // array.
        QTest::addColumn<QJsonValue>("slotList");
        QTest::addColumn<QStringList>("sections");
        const QStringList defaults{"bubble=气泡样式", "font=字体样式", "board=背景样式"};
        QTest::newRow("no slots") << QJsonValue() << defaults;
        QTest::newRow("slots not an array") << QJsonValue(QJsonObject{{"key", "bubble"}}) << defaults;
        // None of the three entries yields a key: one is empty, one falls back to an empty slot,
        // and 3 is not an object. A list that ends up empty counts as no list.
        QTest::newRow("every key empty") << QJsonValue(QJsonArray{QJsonObject{{"key", ""}}, QJsonObject{{"slot", ""}}, 3})
                                         << defaults;
        QTest::newRow("only slot: the slot is the key and the label")
            << QJsonValue(QJsonArray{QJsonObject{{"slot", "font"}}}) << QStringList{"font=font"};
        // An empty string is still a key, so it does not fall back to the slot as the null in the
        // next row does. The board entry goes and only bubble remains.
        QTest::newRow("empty key with a slot is dropped")
            << QJsonValue(QJsonArray{QJsonObject{{"slot", "board"}, {"key", ""}}, QJsonObject{{"key", "bubble"}, {"label", "气泡"}}})
            << QStringList{"bubble=气泡"};
        QTest::newRow("null key falls back to the slot")
            << QJsonValue(QJsonArray{QJsonObject{{"slot", "board"}, {"key", QJsonValue::Null}, {"label", "背景"}}})
            << QStringList{"board=背景"};
        // The key stands in for a label only when the label is missing, not when it is empty.
        QTest::newRow("empty label is an empty heading")
            << QJsonValue(QJsonArray{QJsonObject{{"key", "font"}, {"label", ""}}}) << QStringList{"font="};
        // The first label comes from the chosen key "board", not from the slot "x". Numbers are
        // taken as text, so key 7 with label 8 gives "7=8".
        QTest::newRow("key wins over slot, order kept")
            << QJsonValue(QJsonArray{QJsonObject{{"slot", "x"}, {"key", "board"}}, QJsonObject{{"key", 7}, {"label", 8}}})
            << QStringList{"board=board", "7=8"};
    }
    void sectionsFromSlots()
    {
        QFETCH(QJsonValue, slotList);
        QFETCH(QStringList, sections);
        QJsonObject answer;
        if (!slotList.isUndefined())
            answer["slots"] = slotList;
        QCOMPARE(pairs(SkinState::sectionsFrom(answer)), sections);
    }

    void cardsAndAppliedKeys()
    {
        startCannedCurrent();
        // Each entry tries one rule. Active wins even when unlocked is missing, the text "1"
        // counts as unlocked but "yes" does not, and a skin without a key still gets a card.
        // "sticker" and "Bubble" match no section, the latter because slots are compared with
        // case.
        const QJsonArray skins{
            QJsonObject{{"slot", "bubble"}, {"key", "bubble_default"}, {"name", "默认"}, {"unlocked", true}, {"active", true}},
            QJsonObject{{"slot", "bubble"}, {"key", "bubble_star"}, {"name", "星光"}, {"active", true}},
            QJsonObject{{"slot", "bubble"}, {"key", "bubble_soft"}, {"name", "柔光"}, {"unlocked", "1"}},
            QJsonObject{{"slot", "bubble"}, {"key", "bubble_x"}, {"name", "未知"}, {"unlocked", "yes"}},
            QJsonObject{{"slot", "bubble"}, {"name", "无键"}, {"unlocked", true}},
            QJsonObject{{"slot", "sticker"}, {"key", "sticker_cat"}, {"name", "贴纸"}, {"unlocked", true}},
            QJsonObject{{"slot", "Bubble"}, {"key", "bubble_caps"}, {"name", "大写"}, {"unlocked", true}},
        };
        m_server->answer("GET /api/skins",
                         QJsonObject{{"skins", skins}, {"applied", QJsonObject{{"bubble", "bubble_star"}, {"font", ""}}}});
        // Set to something other than the default, so that the empty applied font would be noticed
        // if it overwrote the store.
        store().setSkinFont(QStringLiteral("font_hand"));
        SkinState st;
        // A new page counts as loading before any request has been made.
        QVERIFY(st.loading());
        run(st.loadNow());
        QVERIFY(!st.loading());
        QCOMPARE(st.err(), QString());
        // The three default sections; a skin of any other slot is shown nowhere.
        QCOMPARE(st.sectionRows().size(), 3);
        QCOMPARE(cards(st, 0), (QStringList{"默认:active:切换", "星光:active:切换", "柔光:switch:切换", "未知:locked:切换",
                                            "无键:switch:切换"}));
        QVERIFY(cards(st, 1).isEmpty());
        QVERIFY(cards(st, 2).isEmpty());
        // Only a non-empty applied key replaces the store's.
        QCOMPARE(storeKeys(store()), (QStringList{"bubble_star", "font_hand", "board_default"}));

        // A skin without a key cannot be switched to: nothing is sent.
        st.apply(QStringLiteral("bubble"), QString());
        // A switch that had started would show here as the slot joined to the key.
        QCOMPARE(st.busyKey(), QString());
        settle();
        QCOMPARE(cannedCount("POST /api/skins/apply"), 0);
    }

    // Three loads on one page: a good one, a refused one and an empty but successful one. A
    // failure resets the sections to the defaults while the skins already loaded stay.
    void aFailedLoadFallsBackAndKeepsTheCatalogue()
    {
        startCannedCurrent();
        m_server->answer("GET /api/skins",
                         QJsonObject{{"skins", QJsonArray{QJsonObject{{"slot", "font"}, {"key", "font_hand"}, {"name", "手写"}}}},
                                     {"slots", QJsonArray{QJsonObject{{"key", "font"}, {"label", "字体"}}}},
                                     {"applied", QJsonObject{{"board", "board_xuan"}}}});
        SkinState st;
        run(st.loadNow());
        // The service's single section replaces all three defaults.
        QCOMPARE(pairs(st.sections()), QStringList{"font=字体"});
        m_server->answer("GET /api/skins", 503, R"({"detail":"装扮服务维护中"})");
        // Differs from the board_xuan of the first answer, so a failed load that copied the old
        // applied keys again would be caught below.
        store().setSkinBoard(QStringLiteral("board_night"));
        run(st.loadNow());
        QCOMPARE(st.err(), QStringLiteral("装扮服务维护中"));
        QCOMPARE(pairs(st.sections()), (QStringList{"bubble=气泡样式", "font=字体样式", "board=背景样式"}));
        QCOMPARE(st.skins().size(), 1);
        // The font section was row 0 in the service's list and is row 1 among the defaults, so the
        // kept skin is grouped anew.
        QCOMPARE(cards(st, 1), QStringList{"手写:locked:切换"});
        QCOMPARE(store().skinBoard(), QStringLiteral("board_night"));
        // Nothing clears the error while the page is open.
        m_server->answer("GET /api/skins", QJsonObject{});
        run(st.loadNow());
        QCOMPARE(st.err(), QStringLiteral("装扮服务维护中"));
    }

    void applyingAnUnlockedSkinRedrawsConversations()
    {
        startSignedInCurrent();
        SkinState st;
        run(st.loadNow());
        // The demo account has the soft bubble from a redeemed gift.
        QCOMPARE(store().skinBubble(), QStringLiteral("bubble_default"));
        const QColor before = SkinTokens::bubbleFill(store().skinBubble(), true);
        // Created after the first load, so it counts only changes made by the switch.
        QSignalSpy redraw(&store(), &AppState::skinBubbleChanged);
        // The hold has to be in place before apply(), or the answer could arrive before the busy
        // state is looked at.
        m_service->holdRoute("POST", QStringLiteral("/api/skins/apply"), 1);
        m_service->clearRequestLog();
        st.apply(QStringLiteral("bubble"), QStringLiteral("bubble_soft"));
        QTRY_COMPARE(m_service->heldCount("POST", QStringLiteral("/api/skins/apply")), 1);
        // While it runs, its card says so and every switch is disabled.
        QCOMPARE(st.busyKey(), QStringLiteral("bubblebubble_soft"));
        QVERIFY(st.switching());
        // Only the button title changes while the request runs; the states are still those of the
        // last load.
        QCOMPARE(cards(st, 0), (QStringList{"默认气泡:active:切换", "柔光气泡:switch:切换中…", "星光气泡:locked:切换"}));
        m_service->releaseRoute("POST", QStringLiteral("/api/skins/apply"));
        // The checks below do not wait, so switching() must stay true until the reload has been
        // taken in, not just until the POST is answered.
        QTRY_VERIFY(!st.switching());
        QCOMPARE(serviceTargets(), (QStringList{"POST /api/skins/apply", "GET /api/skins"}));
        QCOMPARE(jsonOf(m_service->requestLog().first().body), (QJsonObject{{"bubble", "bubble_soft"}}));
        QCOMPARE(toast(), QStringLiteral("装扮已切换"));
        QCOMPARE(storeKeys(store()), (QStringList{"bubble_soft", "font_default", "board_default"}));
        // One signal means the bubble was written once, by the reload, and not also when the
        // request was sent.
        QCOMPARE(redraw.count(), 1);
        QVERIFY(SkinTokens::bubbleFill(store().skinBubble(), true) != before);
        QCOMPARE(cards(st, 0), (QStringList{"默认气泡:switch:切换", "柔光气泡:active:切换", "星光气泡:locked:切换"}));
    }

    void applyingALockedSkinShowsTheRefusal()
    {
        startSignedInCurrent();
        SkinState st;
        run(st.loadNow());
        // Cleared here so that the empty toast at the end speaks for this switch alone.
        clearToast();
        m_service->clearRequestLog();
        run(st.applyNow(QStringLiteral("board"), QStringLiteral("board_night")));
        QCOMPARE(st.err(), QStringLiteral("该装扮尚未解锁"));
        // The busy key must be cleared after a refusal too, or the switches would stay disabled.
        QCOMPARE(st.busyKey(), QString());
        // No reload, no toast, the store as it was.
        QCOMPARE(serviceTargets(), QStringList{"POST /api/skins/apply"});
        QCOMPARE(toast(), QString());
        QCOMPARE(store().skinBoard(), QStringLiteral("board_default"));
    }

    // The POST succeeds while the GET goes on reporting bubble_default, which separates the key
    // sent from the key reloaded.
    void theStoreTakesTheReloadedKeysNotTheSentOne()
    {
        startCannedCurrent();
        const QJsonObject unchanged{{"applied", QJsonObject{{"bubble", "bubble_default"}}}};
        m_server->answer("GET /api/skins", unchanged);
        m_server->answer("POST /api/skins/apply", QJsonObject{});
        SkinState st;
        run(st.loadNow());
        run(st.applyNow(QStringLiteral("bubble"), QStringLiteral("bubble_star")));
        QCOMPARE(store().skinBubble(), QStringLiteral("bubble_default"));
        QCOMPARE(toast(), QStringLiteral("装扮已切换"));

        // A switch whose reload fails still confirms, and the sections fall back.
        clearToast();
        // An empty body carries no detail, so the error text is built from the status.
        m_server->answer("GET /api/skins", 500, "");
        run(st.applyNow(QStringLiteral("bubble"), QStringLiteral("bubble_star")));
        QCOMPARE(st.err(), QStringLiteral("请求失败(500)"));
        QCOMPARE(toast(), QStringLiteral("装扮已切换"));
        QCOMPARE(st.sections().size(), 3);
    }

    void aPageClosedDuringASwitchStillUpdatesTheStore()
    {
        startSignedInCurrent();
        // Held by pointer so that the page can be destroyed in the middle of a request.
        auto st = std::make_unique<SkinState>();
        run(st->loadNow());
        m_service->holdRoute("POST", QStringLiteral("/api/skins/apply"), 1);
        st->apply(QStringLiteral("bubble"), QStringLiteral("bubble_soft"));
        QTRY_COMPARE(m_service->heldCount("POST", QStringLiteral("/api/skins/apply")), 1);
        // The POST has reached the service but is unanswered. What follows the answer must
        // therefore run without the page: the reload, the store and the toast.
        st.reset();
        m_service->releaseRoute("POST", QStringLiteral("/api/skins/apply"));
        // With no page left to ask, the store is polled for the end of the switch.
        QTRY_COMPARE(store().skinBubble(), QStringLiteral("bubble_soft"));
        QCOMPARE(toast(), QStringLiteral("装扮已切换"));
    }
};

QTEST_MAIN(TestSkins)
#include "tst_skins.moc"

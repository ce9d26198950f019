// The gift cabinet: what each segment lists, the item cards, and redeeming a
// received gift against the stand-in and against refusals.
#include "PointsTestCase.h"
#include "FailedLoads.h"

#include <CabinetState.h>
#include <KeyedCases.h>

#include <QAbstractItemModelTester>
#include <QJsonArray>

namespace {
// The name arguments tell a null string from an empty one. Passing {} leaves the key out of the
// object, while passing "" writes the key with an empty value, so a test can ask for a missing
// name and a blank name separately.
QJsonObject item(int id, const QString &name, const QString &from, const QString &to)
{
    QJsonObject o{{"id", id}, {"name", name}, {"when", "12-16 20:00"}};
    // isNull() and not isEmpty(): with isEmpty() a blank name would be left out as well, and the
    // blank cases in segments() would turn into missing ones.
    if (!from.isNull())
        o["from_name"] = from;
    if (!to.isNull())
        o["to_name"] = to;
    return o;
}

// The order of the items is kept, so comparing the result checks order as well as membership.
QStringList names(const QList<QJsonObject> &items)
{
    QStringList out;
    for (const QJsonObject &o : items)
        out.append(o.value("name").toString());
    return out;
}

// Gives the first row with that name, or an empty map. An empty map reads as false, 0 or "" for
// whatever key is asked, so a caller that expects such values also needs one check that only a
// real row can pass.
QVariantMap rowNamed(const CabinetState &st, const QString &name)
{
    for (const QVariant &r : st.shownRows()) {
        if (r.toMap().value("name").toString() == name)
            return r.toMap();
    }
    return {};
}

// Looks the row up afresh on each call. The maps are copies, so one taken before a redeem does not
// show what changed after it. A row without an id would read as id 0.
QVariantMap rowWithId(const CabinetState &st, qint64 id)
{
    for (const QVariant &r : st.shownRows()) {
        if (r.toMap().value("id").toLongLong() == id)
            return r.toMap();
    }
    return {};
}

// The first received gift that still offers skins.
QVariantMap redeemable(const CabinetState &st)
{
    for (const QVariant &r : st.shownRows()) {
        // An empty options list marks a row with nothing to redeem; cards() checks that a redeemed
        // gift has one. With no match the result is an empty map, whose id reads as 0.
        if (!r.toMap().value("options").toList().isEmpty())
            return r.toMap();
    }
    return {};
}
} // namespace

// Tests here stand on one of two footings. startCannedCurrent() gives m_server, which returns
// exactly the answers a test registers by method and path; startSignedInCurrent() gives m_service,
// a service with its own gifts and rules. Both are taken down by cleanup() after each test, so
// nothing registered in one test reaches the next. The ...Now() methods are awaited through run(),
// while redeem() returns at once and its effects have to be waited for.
class TestCabinet : public PointsTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { keepSettingsApart(); }
    void cleanup() { stopCurrent(); }

    // A failed first load is not an empty cabinet: no placeholder, a way to try again.
    void aFailedFirstLoadIsNotAnEmptyList_data() { addFailedLoadRows(R"({"items":[{"id":-1},{"name":"n"}]})"); }
    // One state object goes through three stages: not asked yet, first load failed, then loaded
    // with nothing in it. shownRows() is empty in the last stage too, so hasLoaded() and
    // firstLoadFailed() are what tell the stages apart.
    void aFailedFirstLoadIsNotAnEmptyList()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        startCannedCurrent();
        m_server->answer("GET /api/gifts/cabinet", status, body);
        CabinetState st;
        // Before the first load neither flag is set; otherwise a page just opened would already
        // report a failure.
        QVERIFY(!st.hasLoaded() && !st.firstLoadFailed());
        run(st.loadNow());
        QVERIFY(!st.hasLoaded());
        QVERIFY(st.firstLoadFailed());
        // The new answer replaces the failing one for the same route. An empty items array is a
        // proper answer, so it has to set hasLoaded and take the failure back.
        m_server->answer("GET /api/gifts/cabinet", QJsonObject{{"items", QJsonArray{}}});
        run(st.loadNow());
        QVERIFY(st.hasLoaded());
        QVERIFY(!st.firstLoadFailed());
        QVERIFY(st.shownRows().isEmpty());
    }

    // Each item is named after the segment it belongs to: 收 has a sender, 送 a recipient, 都有 both
    // and 都没有 neither.
    void segments_data()
    {
        QTest::addColumn<int>("seg");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("emptyText");
        const QString all = QStringLiteral("还没有礼物 · 聊得来的时候，可以送个小礼物。");
        QTest::newRow("全部") << 0 << QStringList{"收", "送", "都有", "都没有"} << all;
        QTest::newRow("我收到的") << 1 << QStringList{"收", "都有"} << QStringLiteral("这一类还是空的 · 收到的礼物会记在这里。");
        QTest::newRow("我送出的") << 2 << QStringList{"送", "都有"} << QStringLiteral("这一类还是空的 · 送出礼物后会记在这里。");
        // A segment value other than 1 or 2 falls back to the full list and its text; 7 and -1
        // stand for both sides of the range.
        QTest::newRow("unknown value") << 7 << QStringList{"收", "送", "都有", "都没有"} << all;
        QTest::newRow("negative value") << -1 << QStringList{"收", "送", "都有", "都没有"} << all;
    }
    void segments()
    {
        QFETCH(int, seg);
        QFETCH(QStringList, shown);
        QFETCH(QString, emptyText);
        // Items 2 and 4 carry a blank name under a key that is present: from_name for 2, to_name
        // for 4. Segment 1 must still list just 1 and 3, and segment 2 just 2 and 3, so a blank
        // name counts the same as none.
        const QList<QJsonObject> items{item(1, "收", "小满", {}), item(2, "送", "", "阿澈"), item(3, "都有", "小满", "阿澈"),
                                       item(4, "都没有", {}, "")};
        QCOMPARE(names(CabinetState::shown(items, seg)), shown);
        QCOMPARE(CabinetState::emptyTextFor(seg), emptyText);
    }

    void cards()
    {
        startCannedCurrent();
        // This gift has both a redeemed skin and an open option, which lets the test see that the
        // redeemed skin decides.
        QJsonObject redeemed = item(5, "蛋糕", "小满", {});
        redeemed["redeemed_skin"] = "夜空背景";
        redeemed["redeem_options"] = QJsonArray{QJsonObject{{"key", "font_hand"}, {"name", "手写字体"}}};
        QJsonObject open = item(6, "玫瑰", {}, {});
        // Three entries, of which two survive: the string "x" is no object and is dropped, while
        // the object without a key is kept and still shown.
        open["redeem_options"] = QJsonArray{QJsonObject{{"key", "bubble_star"}, {"name", "星光气泡"}, {"desc", "星光"}}, "x",
                                            QJsonObject{{"name", "无键"}}};
        // The number 42 is skipped in the same way, so three entries give two rows.
        m_server->answer("GET /api/gifts/cabinet", QJsonObject{{"items", QJsonArray{redeemed, open, 42}}});
        CabinetState st;
        // loading() is already true before the first request, so a page opens on its loading look
        // and not on an empty list.
        QVERIFY(st.loading());
        run(st.loadNow());
        QVERIFY(!st.loading());
        QCOMPARE(st.shownRows().size(), 2);
        const QVariantMap r = rowNamed(st, "蛋糕");
        QVERIFY(r.value("redeemed").toBool());
        QCOMPARE(r.value("fromLine").toString(), QStringLiteral("来自 小满 · 12-16 20:00"));
        QCOMPARE(r.value("memorial").toString(), QStringLiteral("纪念：夜空背景"));
        // Redeemed: no options, even though the item still carries one.
        QVERIFY(r.value("options").toList().isEmpty());
        const QVariantMap o = rowNamed(st, "玫瑰");
        QVERIFY(!o.value("redeemed").toBool());
        // Without a sender the line is the time alone, with neither the 来自 part nor the separator
        // in front.
        QCOMPARE(o.value("fromLine").toString(), QStringLiteral("12-16 20:00"));
        QCOMPARE(o.value("options").toList().size(), 2);
        QCOMPARE(o.value("buttonTitle").toString(), QStringLiteral("兑换装扮"));
        // Each option's button says which skin, from which gift.
        const QVariantMap first = o.value("options").toList().at(0).toMap();
        // The expected text is built from the option's own name, so the check does not depend on
        // which option comes first.
        QCOMPARE(first.value("buttonName").toString(),
                 QStringLiteral("兑换装扮 ") + first.value("name").toString() + QStringLiteral(" · 玫瑰"));

        // Segments filter without a request.
        st.setSeg(2);
        // Neither gift has a to_name, so the sent segment has nothing to list.
        QVERIFY(st.shownRows().isEmpty());
        QCOMPARE(st.emptyText(), QStringLiteral("这一类还是空的 · 送出礼物后会记在这里。"));
        QCOMPARE(cannedCount("GET /api/gifts/cabinet"), 1);

        // An option without a key and an item without an id send nothing.
        m_server->clear();
        st.redeem(6, QString());
        st.redeem(0, QStringLiteral("bubble_star"));
        // busyId() is 0 when nothing runs, which is why 0 cannot serve as a gift's id.
        QCOMPARE(st.busyId(), 0);
        // A request that was sent needs a moment to reach the server; without this wait the empty
        // list below would prove nothing.
        settle();
        QVERIFY(m_server->targets().isEmpty());
    }

    // The cards follow their gifts through a reload: a gift that moves is a
    // moved card, a new one an inserted card, only a gift's own change a
    // changed card, and a card never comes to show another gift.
    void cardsFollowTheirGifts_data() { KeyedCases::addRows(); }
    void cardsFollowTheirGifts()
    {
        startCannedCurrent();
        CabinetState st;
        // The pointer is taken before the first load and used for all the later ones, so the state
        // has to update this one model in place.
        KeyedRows *model = st.itemModel();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto load = [&](const QString &codes) {
            QJsonArray items;
            // A gift is made from one character: "A" becomes id 65 with the name "A". Its id and
            // its name can then both be turned back into the same character.
            for (const QString &c : KeyedCases::codes(codes))
                items.append(item(c.at(0).unicode(), c, "小满", {}));
            m_server->answer("GET /api/gifts/cabinet", QJsonObject{{"items", items}});
            run(st.loadNow());
        };
        // The whole row map sits under Qt::UserRole, so a single field is read out of that map.
        auto field = [&](int row, const char *name) {
            return model->data(model->index(row), Qt::UserRole).toMap().value(QString::fromLatin1(name));
        };
        // The two readers get at a card's character by different ways, one from the id and one
        // from the name. A row that mixed two gifts would make them disagree.
        KeyedCases::run(
            model, load, [&](int row) { return QString(QChar(char16_t(field(row, "id").toInt()))); },
            [&](int row) { return field(row, "name").toString(); });
        QCOMPARE(model->rows(), st.shownRows());
    }

    void redeemingAgainstTheService()
    {
        startSignedInCurrent();
        // Taken before the redeem, to be compared at the end with what is applied then.
        const QStringList appliedBefore{store().skinBubble(), store().skinFont(), store().skinBoard()};
        CabinetState st;
        run(st.loadNow());
        const QVariantMap target = redeemable(st);
        const qint64 id = target.value("id").toLongLong();
        // Stops here if no gift offers skins, since the empty map gives id 0.
        QVERIFY(id > 0);
        QVariantMap other;
        for (const QVariant &r : st.shownRows()) {
            if (r.toMap().value("id").toLongLong() != id && !r.toMap().value("options").toList().isEmpty())
                other = r.toMap();
        }
        QVERIFY(!other.isEmpty());
        const QString path = QStringLiteral("/api/gifts/%1/redeem").arg(id);
        // The card of the gift, as a view holds it.
        qsizetype place = 0;
        // The loop has no end check: the id came from the shown rows, and the model lists the same
        // ones.
        while (st.itemModel()->rows().at(place).toMap().value("id").toLongLong() != id)
            ++place;
        // A persistent index moves along with its row and turns invalid when the row is removed or
        // the model is reset. That it is valid after the reload shows the card was updated and not
        // rebuilt.
        const QPersistentModelIndex card(st.itemModel()->index(int(place)));
        auto cardId = [&] { return st.itemModel()->data(card, Qt::UserRole).toMap().value("id").toLongLong(); };
        // Holding the answer keeps the redeem under way long enough to look at the busy state.
        m_service->holdRoute("POST", path, 1);
        m_service->clearRequestLog();
        st.redeem(id, QStringLiteral("board_night"));
        QTRY_COMPARE(m_service->heldCount("POST", path), 1);
        QCOMPARE(st.busyId(), id);
        QCOMPARE(rowWithId(st, id).value("buttonTitle").toString(), QStringLiteral("兑换中…"));
        QVERIFY(rowWithId(st, id).value("busy").toBool());
        QCOMPARE(cardId(), id);
        // Another gift's buttons stay as they were, and pressing them sends nothing.
        const qint64 otherId = other.value("id").toLongLong();
        QCOMPARE(rowWithId(st, otherId).value("buttonTitle").toString(), QStringLiteral("兑换装扮"));
        QVERIFY(!rowWithId(st, otherId).value("busy").toBool());
        st.redeem(otherId, QStringLiteral("font_hand"));
        // Asks for a different skin on the same gift. The body checked below must still carry
        // board_night, from the first press.
        st.redeem(id, QStringLiteral("font_hand"));
        m_service->releaseRoute("POST", path);
        // busyId() goes back to 0 only once the reload has been asked for; otherwise the exact
        // request list that follows would lack its GET.
        QTRY_COMPARE(st.busyId(), 0);
        QCOMPARE(serviceTargets(), (QStringList{"POST " + path, "GET /api/gifts/cabinet"}));
        QCOMPARE(jsonOf(m_service->requestLog().first().body), (QJsonObject{{"skin", "board_night"}}));
        QCOMPARE(toast(), QStringLiteral("已兑换，可在「装扮中心」查看"));
        const QVariantMap after = rowWithId(st, id);
        QVERIFY(after.value("redeemed").toBool());
        QVERIFY(card.isValid());
        QCOMPARE(cardId(), id);
        QVERIFY(st.itemModel()->data(card, Qt::UserRole).toMap().value("redeemed").toBool());
        QCOMPARE(after.value("memorial").toString(), QStringLiteral("纪念：夜空背景"));
        // Redeeming unlocks; what is applied stays as it was.
        QCOMPARE((QStringList{store().skinBubble(), store().skinFont(), store().skinBoard()}), appliedBefore);

        // The same gift again: the service refuses, the page says why and frees the buttons.
        clearToast();
        m_service->clearRequestLog();
        // The row no longer offers options, but redeemNow() still sends the request, so the
        // refusal comes from the service. The reason goes to err() and not to a toast, and no
        // reload follows.
        run(st.redeemNow(id, QStringLiteral("font_hand")));
        QCOMPARE(st.err(), QStringLiteral("这份礼物已经兑换过了"));
        QCOMPARE(st.busyId(), 0);
        QCOMPARE(serviceTargets(), QStringList{"POST " + path});
        QCOMPARE(toast(), QString());
        // The next load clears the error.
        run(st.loadNow());
        QCOMPARE(st.err(), QString());
    }

    // Unlike a failed first load, a failure after a good load leaves the earlier rows in place and
    // adds the error beside them. The text shown is the detail from the answer's body.
    void aFailedLoadKeepsTheItems()
    {
        startCannedCurrent();
        m_server->answer("GET /api/gifts/cabinet", QJsonObject{{"items", QJsonArray{item(1, "玫瑰", "小满", {})}}});
        CabinetState st;
        run(st.loadNow());
        m_server->answer("GET /api/gifts/cabinet", 500, R"({"detail":"礼物柜暂不可用"})");
        run(st.loadNow());
        QCOMPARE(st.err(), QStringLiteral("礼物柜暂不可用"));
        QCOMPARE(st.shownRows().size(), 1);
        QVERIFY(!st.loading());
    }
};

// The .moc include has to follow because the Q_OBJECT class is declared in this .cpp and not in a
// header.
QTEST_MAIN(TestCabinet)
#include "tst_cabinet.moc"

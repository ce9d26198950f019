// The points pages as drawn: which cards, lines and empty states show for
// the answers they get, and how their buttons stand.
#include "PointsTestCase.h"

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
// Walks the visual tree depth first and returns the first match, the start item included, or null.
// It follows childItems() because delegates made by a Repeater hang there, where a search by
// QObject parent can miss them. Hidden items are found too.
QQuickItem *findIn(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

// Appends to the list without clearing it, so callers pass an empty one. A parent comes before its
// children and siblings keep their childItems() order, which the tests rely on when they index the
// result. Hidden items are left out.
void findAll(QQuickItem *from, const QString &name, QList<QQuickItem *> &out)
{
    if (!from)
        return;
    if (from->objectName() == name && from->isVisible())
        out.append(from);
    for (QQuickItem *child : from->childItems())
        findAll(child, name, out);
}
} // namespace

// Each test sets the canned answers first and then calls open(), because a page starts loading as
// soon as it is created. After that it looks items up by objectName and compares what they show.
// Checks that depend on a later answer use the QTRY macros, since open() waits only for the
// state's loading flag.
class TestPointsViews : public PointsTestCase
{
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Owned here: create() hands the item to the caller, and setParentItem() sets only the visual
    // parent, not the owner.
    std::unique_ptr<QQuickItem> m_page;

    // Loads the page into a window and waits until `stateName` has loaded.
    bool open(const QString &type, const QString &stateName)
    {
        // From here to the end of the test function any warning fails the test, so a broken
        // binding in the QML counts as an error even when the checked items look right.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_engine = std::make_unique<QQmlEngine>();
        // Lets the engine find the Vorn.Points module that the one-line document below imports.
        m_engine->addImportPath(QStringLiteral(VORN_QML_DIR));
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(800, 800);
        QQmlComponent component(m_engine.get());
        // The type name is pasted into a tiny document, so one function can open every page:
        // "RankView" gives the import line followed by RankView {}.
        component.setData(QStringLiteral("import Vorn.Points\n%1 {}\n").arg(type).toUtf8(), QUrl());
        auto *item = qobject_cast<QQuickItem *>(component.create());
        // Null when the document does not compile or its root is not an item; the warning then
        // puts the QML error into the test log.
        if (!item) {
            qWarning() << component.errorString();
            return false;
        }
        item->setParentItem(m_window->contentItem());
        m_page.reset(item);
        m_window->show();
        // The state is a QObject inside the page rather than a visual item, so it is looked up
        // through findChild() and not findIn().
        QObject *st = item->findChild<QObject *>(stateName);
        // False when no object has that name, or when loading is still true as the wait runs out.
        // A load that ends in an error also ends the wait, so failed pages can be opened as well.
        return st && QTest::qWaitFor([st] { return !st->property("loading").toBool(); });
    }
    // Searches again at each call, so an item created or replaced by a reload is picked up.
    QQuickItem *at(const char *name) const { return findIn(m_page.get(), QString::fromUtf8(name)); }
    // isVisible() is the effective visibility, so an item inside a hidden parent is not shown. A
    // missing item counts the same as a hidden one.
    bool shown(const char *name) const
    {
        QQuickItem *i = at(name);
        return i && i->isVisible();
    }
    int count(const char *name) const
    {
        QList<QQuickItem *> out;
        findAll(m_page.get(), QString::fromUtf8(name), out);
        return int(out.size());
    }
    // Gives an empty string when the item is missing, so a comparison with a real text also proves
    // that the item exists.
    QString text(const char *name) const { return at(name) ? at(name)->property("text").toString() : QString(); }

private slots:
    void initTestCase() { keepSettingsApart(); }
    // Runs before every test and data row, so each starts with a new server and no answers left
    // from the row before.
    void init() { startCannedCurrent(); }
    void cleanup()
    {
        // The order matters: the page's item goes while its window and engine still exist, and the
        // engine outlives the objects it created. The server stops last, when no page is left to
        // send it requests.
        m_page.reset();
        m_window.reset();
        m_engine.reset();
        stopCurrent();
    }

    void checkinWithoutUserOrWeek()
    {
        m_server->answer("GET /api/checkin", 500, "");
        // A valid answer without a "user", so the page has to manage with neither a user nor,
        // after the 500 above, a week.
        m_server->answer("GET /api/me", QJsonObject{});
        QVERIFY(open("CheckinPage", "checkinPageState"));
        // Retried because the second request may reach the server after loading has ended.
        QTRY_COMPARE(m_server->targets(), (QStringList{"GET /api/checkin", "GET /api/me"}));
        // A week that could not be read keeps the loading placeholder instead of showing an empty
        // row of days.
        QVERIFY(shown("checkinWeekLoading"));
        QVERIFY(!shown("checkinWeek"));
        QVERIFY(shown("checkinButton"));
        QCOMPARE(at("checkinButton")->property("title").toString(), QStringLiteral("签到领积分"));
        // With no user to say that today is done, the button stays usable and the line below it
        // says there was no check-in yet.
        QVERIFY(at("checkinButton")->isEnabled());
        QCOMPARE(text("checkinPoints"), QStringLiteral("0"));
        QCOMPARE(text("checkinToday"), QStringLiteral("今天还没签到"));
        // QColor made from a plain RGB number is fully opaque, so it equals the opaque colour set
        // in QML.
        QCOMPARE(at("checkinToday")->property("color").value<QColor>(), QColor(0xA9694A));
    }

    void checkinWeekCellsShareTheRow()
    {
        QJsonArray days;
        // The states include a two-word one and an empty one; each day still has to give a cell.
        for (const char *state : {"done", "checked today", "today", "", "filled"})
            days.append(QJsonObject{{"label", "日"}, {"date", "d"}, {"state", state}});
        m_server->answer("GET /api/checkin", QJsonObject{{"days", days}});
        m_server->answer("GET /api/me", QJsonObject{{"user", QJsonObject{{"id", 5}, {"checked_in_today", true}}}});
        QVERIFY(open("CheckinPage", "checkinPageState"));
        QTRY_COMPARE(count("checkinDay"), 5);
        QList<QQuickItem *> cells;
        findAll(m_page.get(), QStringLiteral("checkinDay"), cells);
        // Once laid out, every cell takes the same share of the row.
        QTRY_VERIFY(cells.first()->width() > 40);
        for (QQuickItem *c : cells)
            QCOMPARE(c->width(), cells.first()->width());
        // checked_in_today changes the text and its colour and disables the button, the opposite
        // of the test without a user.
        QTRY_COMPARE(text("checkinToday"), QStringLiteral("今天次数用完，明天 0 点重置"));
        QCOMPARE(at("checkinToday")->property("color").value<QColor>(), QColor(0x8C8378));
        QVERIFY(!at("checkinButton")->isEnabled());
        QVERIFY(!shown("checkinWeekLoading"));
    }

    // The state read, the records not: the header shows what was read, the
    // records the failure and 重试, never the empty box.
    void lotteryEmptyAndFailed()
    {
        // Only "left" is sent. The missing cost reads as 0 in the button title, and without label
        // or note there is no hint.
        m_server->answer("GET /api/lottery", QJsonObject{{"left", 0}});
        m_server->answer("GET /api/lottery/records", 500, R"({"detail":"记录暂不可用"})");
        QVERIFY(open("LotteryView", "lotteryState"));
        QVERIFY(shown("lotteryHeader"));
        QVERIFY(shown("lotteryError"));
        QCOMPARE(text("lotteryError"), QStringLiteral("记录暂不可用"));
        QVERIFY(shown("lotteryRetry"));
        QVERIFY(!shown("lotteryHint"));
        QVERIFY(!shown("lotteryLast"));
        QVERIFY(!shown("lotteryPrizes"));
        QVERIFY(!shown("lotteryRecords"));
        QVERIFY(!shown("lotteryNoRecords"));
        QVERIFY(!at("drawButton")->isEnabled());
        QCOMPARE(at("drawButton")->property("title").toString(), QStringLiteral("抽一次（0 积分）"));

        m_server->answer("GET /api/lottery/records", QJsonObject{});
        // Emits the button's signal by name, so no mouse position is needed. Only the records
        // answer has changed, so the difference on the page comes from it.
        QMetaObject::invokeMethod(at("lotteryRetry"), "clicked");
        QTRY_VERIFY(shown("lotteryNoRecords"));
        QVERIFY(!shown("lotteryError"));
        QVERIFY(!shown("lotteryRetry"));
        QVERIFY(shown("lotteryHeader"));
    }

    void lotteryFull()
    {
        // A note without a label is enough for the hint, and one draw left enables the button.
        m_server->answer("GET /api/lottery",
                         QJsonObject{{"left", 1}, {"cost", 20}, {"note", "每天 5 次"},
                                     {"prizes", QJsonArray{QJsonObject{{"name", "玫瑰"}, {"odds", 0.5}}}}});
        // The second record has no "pity" and a name containing tags; both rows have to be drawn,
        // and without a warning.
        m_server->answer("GET /api/lottery/records",
                         QJsonObject{{"records", QJsonArray{QJsonObject{{"name", "玫瑰"}, {"pity", true}},
                                                            QJsonObject{{"name", "<b>谢谢</b>"}}}}});
        m_server->answer("POST /api/lottery/draw", QJsonObject{{"prize", QJsonObject{{"name", "玫瑰"}}}, {"pity", true}});
        QVERIFY(open("LotteryView", "lotteryState"));
        QVERIFY(shown("lotteryHint"));
        QCOMPARE(text("lotteryHint"), QStringLiteral("每天 5 次"));
        QCOMPARE(count("lotteryPrize"), 1);
        QCOMPARE(count("lotteryRecord"), 2);
        QVERIFY(!shown("lotteryNoRecords"));
        QVERIFY(at("drawButton")->isEnabled());
        // Calls the state through the meta-object, as this test does not include its C++ type.
        // This works only while draw() is a slot or marked invokable.
        QMetaObject::invokeMethod(m_page->findChild<QObject *>("lotteryState"), "draw");
        QTRY_VERIFY(shown("lotteryLast"));
        QVERIFY(shown("lotteryLastPity"));
        QCOMPARE(text("lotteryLastName"), QStringLiteral("抽到：玫瑰"));
    }

    // A failed first load is not an empty list: the failure and a way to try
    // again instead of the placeholder, which shows once a load succeeds.
    void aFailedFirstLoadIsNotAnEmptyList_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("values"); // what shows the answer's values, if any
        QTest::addColumn<QString>("emptyName"); // the placeholder, when not <prefix>Empty
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // An empty emptyName stands for <prefix>Empty and an empty values for no check. The
        // "lottery records" row leaves values empty because its state request succeeds, so the
        // header rightly shows.
        const struct { const char *row, *type, *path, *prefix, *values, *emptyName; } pages[] = {
            {"birthday", "BirthdayView", "/api/birthdays", "birthday", "", ""},
            {"giftShop", "GiftShopView", "/api/gifts/shop", "giftShop", "giftShopPointsCard", ""},
            {"rank", "RankView", "/api/daily/rank", "rank", "rankMineCard", ""},
            // The lottery's state, then its records: the header's zeros are no values either.
            {"lottery", "LotteryView", "/api/lottery", "lottery", "lotteryHeader", "lotteryNoRecords"},
            {"lottery records", "LotteryView", "/api/lottery/records", "lottery", "", "lotteryNoRecords"},
        };
        // Five pages with two failures each make ten rows: a 200 whose body is not JSON, and a 500
        // with a "detail" text. Names are built from the page, such as "rank refused".
        for (const auto &p : pages) {
            QTest::addRow("%s unreadable", p.row)
                << p.type << p.path << p.prefix << p.values << p.emptyName << 200 << QByteArray("<html>");
            QTest::addRow("%s refused", p.row)
                << p.type << p.path << p.prefix << p.values << p.emptyName << 500 << QByteArray(R"({"detail":"服务繁忙"})");
        }
    }
    void aFailedFirstLoadIsNotAnEmptyList()
    {
        QFETCH(QString, type);
        QFETCH(QString, path);
        QFETCH(QString, prefix);
        QFETCH(QString, values);
        QFETCH(QString, emptyName);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const QByteArray valuesName = values.toUtf8();
        const QString target = u"GET "_s + path;
        // A page that loads in steps finds the others answered.
        m_server->answer("GET /api/lottery", QJsonObject{});
        m_server->answer("GET /api/lottery/records", QJsonObject{});
        // Has to come after the two defaults: for the lottery rows it replaces one of them, and in
        // the other order the failure would be overwritten.
        m_server->answer(target, status, body);
        QVERIFY(open(type, prefix + u"State"_s));
        // For the prefix "rank" this gives rankEmpty, while both lottery rows name
        // lotteryNoRecords themselves.
        const QByteArray empty = (emptyName.isEmpty() ? prefix + u"Empty"_s : emptyName).toUtf8();
        const QByteArray error = (prefix + u"Error"_s).toUtf8();
        const QByteArray retry = (prefix + u"Retry"_s).toUtf8();
        QVERIFY(!shown(empty.constData()));
        QVERIFY(shown(error.constData()));
        // Only checked for being non-empty, since an unreadable body and a refusal need not give
        // the same message.
        QVERIFY(!text(error.constData()).isEmpty());
        QVERIFY(shown(retry.constData()));
        if (!values.isEmpty())
            QVERIFY(!shown(valuesName.constData()));

        // An empty object is a valid answer with nothing in it, so after the retry the placeholder
        // is right and the values may show their zeros.
        m_server->answer(target, QJsonObject{});
        QMetaObject::invokeMethod(at(retry.constData()), "clicked");
        QTRY_VERIFY(shown(empty.constData()));
        QVERIFY(!shown(error.constData()));
        QVERIFY(!shown(retry.constData()));
        if (!values.isEmpty())
            QVERIFY(shown(valuesName.constData()));
    }

    void shopEmptyAndCards()
    {
        // A successful answer without fields: zero points, no gifts, and the points card shown
        // beside the placeholder.
        m_server->answer("GET /api/gifts/shop", QJsonObject{});
        QVERIFY(open("GiftShopView", "giftShopState"));
        QVERIFY(shown("giftShopPointsCard"));
        QCOMPARE(text("giftShopPoints"), QStringLiteral("0"));
        QVERIFY(shown("giftShopEmpty"));
        QCOMPARE(count("giftShopCard"), 0);

        // Set before the second open(), which creates a new page that loads from the start.
        m_server->answer("GET /api/gifts/shop",
                         QJsonObject{{"points", 10},
                                     {"gifts", QJsonArray{QJsonObject{{"name", "玫瑰"}, {"price", 10}, {"birthday", 1}},
                                                          QJsonObject{{"name", "星星"}, {"price", 11}}}}});
        QVERIFY(open("GiftShopView", "giftShopState"));
        QCOMPARE(count("giftShopCard"), 2);
        // The number 1 counts as true for "birthday", and the gift without the field gets no mark.
        QCOMPARE(count("giftBirthday"), 1);
        QVERIFY(!shown("giftShopEmpty"));
        QList<QQuickItem *> buttons;
        findAll(m_page.get(), QStringLiteral("giftGiveButton"), buttons);
        QCOMPARE(buttons.size(), 2);
        // With 10 points a price of 10 can just be paid, while 11 is one point short and turns the
        // button into a disabled 积分不足.
        QCOMPARE(buttons[0]->property("text").toString(), QStringLiteral("去赠送"));
        QVERIFY(buttons[0]->isEnabled());
        QCOMPARE(buttons[1]->property("text").toString(), QStringLiteral("积分不足"));
        QVERIFY(!buttons[1]->isEnabled());
    }

    void rankPlacesColoured()
    {
        QJsonArray list;
        // Ranks 3 and 4 lie on either side of the colour limit: the third place is still
        // highlighted, the fourth has the muted colour.
        for (int rank : {3, 4})
            list.append(QJsonObject{{"rank", rank}, {"user", QJsonObject{{"nickname", "阿澈"}}}});
        m_server->answer("GET /api/daily/rank", QJsonObject{{"list", list}});
        QVERIFY(open("RankView", "rankState"));
        QList<QQuickItem *> places;
        findAll(m_page.get(), QStringLiteral("rankPlace"), places);
        QCOMPARE(places.size(), 2);
        QCOMPARE(places[0]->property("color").value<QColor>(), QColor(0xA9694A));
        QCOMPARE(places[1]->property("color").value<QColor>(), QColor(0x8C8378));
        QVERIFY(!shown("rankEmpty"));
    }

    void sendSheetWithoutPeer()
    {
        m_server->answer("GET /api/gifts/shop", QJsonObject{{"points", 3}});
        // The sheet is created without any properties, so no peer is set and the header falls back
        // to 对方. The answer has points but no gifts, so the points line is filled while the list
        // shows its placeholder.
        QVERIFY(open("GiftSendSheet", "giftSendState"));
        QCOMPARE(text("giftSendHeader"), QStringLiteral("送给对方"));
        QCOMPARE(text("giftSendPoints"), QStringLiteral("我的积分 3"));
        QVERIFY(shown("giftSendEmpty"));
    }
};

QTEST_MAIN(TestPointsViews)
#include "tst_points_views.moc"

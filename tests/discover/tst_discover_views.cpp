// The meet tab's pages as the user meets them, loaded from the build's qml
// folder over a real store: what they show of the stand-in's data, their
// sheets opening and closing, and the filter sheet's task closing only the
// sheet that started it.
#include "QmlPageHost.h"
#include "StoreTestCase.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace {
const QString kPut = QStringLiteral("PUT /api/me/prefs");
const QString kDeck = QStringLiteral("GET /api/discover?limit=20");
const QString kMatches = QStringLiteral("GET /api/me/bazi/matches");

// One page in a window of its own; popups included in every search.
struct Page : QmlPageHost
{
    Page() : QmlPageHost(Options{.imports = {QStringLiteral("Vorn.Discover")}, .size = {900, 720}}) {}

    bool load(const QByteArray &type) { return QmlPageHost::load(QString::fromUtf8(type + " { anchors.fill: parent }")); }
    QQuickItem *one(const char *name) { return item(name); }
    QString text(const char *name)
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    // Pressed where the user sees it: after the window has laid out what
    // changed last (a card that just arrived moves into place on the next polish).
    void click(QQuickItem *target)
    {
        QVERIFY(QQuickTest::qWaitForPolish(&window));
        QVERIFY(target);
        if (auto *inner = target->findChild<QQuickItem *>(QStringLiteral("brandButtonControl")))
            target = inner;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }
    void click(const char *name) { click(one(name)); }
    QObject *state() { return root->findChild<QObject *>(QStringLiteral("discoverState")); }
};
}

class TestDiscoverViews : public StoreTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { keepSettingsApart(); }
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        // Each case starts with everyone shown.
        QSettings().remove(QStringLiteral("vorn.seekFilter"));
    }
    void cleanup()
    {
        AppState::setCurrent(nullptr);
        stopAll();
    }

    // The demo account's page: its cards, its quota line, today's card and
    // at most ten people in the match strip.
    void pageShowsTheStandInsData()
    {
        startSignedIn();
        if (QTest::currentTestFailed())
            return;
        AppState &s = *m_rig->store;
        AppState::setCurrent(&s);
        Page page;
        QVERIFY(page.load("DiscoverView"));
        // Sign-in learnt the compatibility profile before the shell showed;
        // the deck comes with the page's own first load.
        QVERIFY(s.hasCompatProfile());
        QTRY_VERIFY(s.discover().size() >= 3);
        // Cards are created line by line as they scroll into view: the first
        // ones in deck order now, the last one once the list reaches the end,
        // never the whole deck at once.
        QTRY_VERIFY(!page.all("discoverCard").isEmpty());
        QCOMPARE(page.all("discoverCard").first()->property("uid").toLongLong(), s.discover().first().user.id);
        QVERIFY(page.all("discoverCard").size() < s.discover().size());
        QQuickItem *list = page.one("discoverScroller");
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
        const qint64 lastUid = s.discover().last().user.id;
        auto lastShown = [&] {
            const QList<QQuickItem *> cards = page.all("discoverCard");
            return std::any_of(cards.cbegin(), cards.cend(),
                               [&](QQuickItem *card) { return card->property("uid").toLongLong() == lastUid; });
        };
        QTRY_VERIFY(lastShown());
        QVERIFY(page.all("discoverCard").size() < s.discover().size());
        // Back to the first line, whole in view (ListView.Contain).
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 0), Q_ARG(int, 4)));
        QVERIFY(!page.showing("discoverEmpty"));
        QCOMPARE(page.one("discoverTitle")->findChild<QQuickItem *>("pageTitleSubtitle")->property("text").toString(),
                 QStringLiteral("今天还能喜欢 %1 人").arg(s.likesLeft()));
        QTRY_VERIFY(s.hasToday());
        QCOMPARE(page.text("todayAdvice"), s.today()->title);
        QCOMPARE(page.text("todayDate"), s.today()->date);
        QVERIFY(page.showing("todayLucky"));
        QCOMPARE(page.text("todayLuckyName"), s.today()->luckyName);
        QTRY_COMPARE(page.all("energyCell").size(), int(std::min<qsizetype>(10, s.matches().size())));
        QCOMPARE(page.one("energyAllButton")->property("title").toString(),
                 QStringLiteral("全部 %1 人").arg(s.matches().size()));
        // The stand-in sends the demo account's sought gender only: men.
        for (const MatchItem &m : s.matches())
            QVERIFY(m.avatar.startsWith(QStringLiteral("http")));
        QCOMPARE(page.text("seekTag"), QStringLiteral("想认识 · 全部"));

        // A skip removes the card at once.
        // The top left card, after the list is back at its start.
        auto firstCard = [&]() -> QQuickItem * {
            QList<QQuickItem *> cards = page.all("discoverCard");
            std::sort(cards.begin(), cards.end(), [](QQuickItem *a, QQuickItem *b) {
                const QPointF pa = a->mapToScene(QPointF()), pb = b->mapToScene(QPointF());
                return pa.y() < pb.y() || (pa.y() == pb.y() && pa.x() < pb.x());
            });
            return cards.isEmpty() ? nullptr : cards.first();
        };
        const qint64 firstUid = s.discover().first().user.id;
        QTRY_VERIFY(firstCard() && firstCard()->property("uid").toLongLong() == firstUid
                    && firstCard()->mapToScene(QPointF()).y() >= 0);
        const qsizetype before = s.discover().size();
        const qint64 nextUid = s.discover().at(1).user.id;
        page.click(firstCard()->findChild<QQuickItem *>(QStringLiteral("skipButton")));
        QTRY_COMPARE(s.discover().size(), before - 1);
        QTRY_COMPARE(firstCard()->property("uid").toLongLong(), nextUid);
    }

    // A window made smaller and larger again, the deck one column narrower
    // in between, leaves the page at the edge the person left it at, and
    // halfway down it near the same place, never past its content.
    void resizeKeepsThePlace_data()
    {
        QTest::addColumn<qreal>("share");
        QTest::newRow("top") << 0.0;
        QTest::newRow("halfway") << 0.5;
        QTest::newRow("end") << 1.0;
    }
    void resizeKeepsThePlace()
    {
        QFETCH(qreal, share);
        startSignedIn();
        if (QTest::currentTestFailed())
            return;
        AppState &s = *m_rig->store;
        AppState::setCurrent(&s);
        // The meet tab's size in a window at its default and its smallest size.
        Page page;
        page.window.resize(890, 760);
        QVERIFY(page.load("DiscoverView"));
        QTRY_VERIFY(s.discover().size() >= 3);
        QTRY_VERIFY(!page.all("discoverCard").isEmpty());
        QQuickItem *list = page.one("discoverScroller");
        const auto top = [&] { return list->property("originY").toReal(); };
        const auto bottom = [&] {
            return top() + list->property("contentHeight").toReal() + list->property("bottomMargin").toReal()
                   - list->height();
        };
        // Scrolled as a person would, lines laid out on the way.
        const auto scroll = [&] {
            const qreal to = top() + share * (bottom() - top());
            list->setProperty("contentY", to);
            return qAbs(list->property("contentY").toReal() - to) < 1 && qAbs(bottom() - top()) > 0;
        };
        QTRY_VERIFY(scroll());
        QVERIFY(QQuickTest::qWaitForPolish(&page.window));
        QTRY_VERIFY(scroll());
        const qreal before = list->property("contentY").toReal();
        QObject *deck = page.root->findChild<QObject *>(QStringLiteral("discoverDeck"));
        const int columns = deck->property("columns").toInt();
        for (const QSize size : {QSize(750, 640), QSize(890, 760)}) {
            page.window.resize(size);
            QTRY_COMPARE(QSizeF(list->width(), list->height()), QSizeF(size));
            QVERIFY(QQuickTest::qWaitForPolish(&page.window));
            QCOMPARE(deck->property("columns").toInt(), size.width() == 750 ? columns - 1 : columns);
            const QString where = QStringLiteral("at %1 px: %2 in %3..%4").arg(size.width());
            const auto at = [&] { return list->property("contentY").toReal(); };
            const auto place = [&] { return qPrintable(where.arg(at()).arg(top()).arg(bottom())); };
            if (share == 0.0)
                QTRY_VERIFY2(list->property("atYBeginning").toBool(), place());
            else if (share == 1.0)
                QTRY_VERIFY2(list->property("atYEnd").toBool(), place());
            else
                QTRY_VERIFY2(at() > top() + 1 && at() < bottom() - 1, place());
        }
        // Back at the first size, halfway is near where it was: within a line of cards.
        if (share == 0.5)
            QVERIFY2(qAbs(list->property("contentY").toReal() - before) < 150,
                     qPrintable(QStringLiteral("%1 then %2").arg(before).arg(list->property("contentY").toReal())));
    }

    // Each sheet opens from its buttons and closes by "关闭" or Escape,
    // twice; a match strip cell opens the compatibility page, not a profile.
    void sheetsOpenAndClose_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("flag");
        QTest::newRow("筛选") << QByteArray("filterButton") << "筛选条件" << QByteArray("filterOpen");
        QTest::newRow("契合度分析") << QByteArray("compatButton") << "契合档案" << QByteArray("compatOpen");
        QTest::newRow("谁喜欢我") << QByteArray("likesButton") << "谁喜欢我" << QByteArray("likesOpen");
        QTest::newRow("全部 N 人") << QByteArray("energyAllButton") << "契合档案" << QByteArray("compatOpen");
        QTest::newRow("a match cell") << QByteArray("energyCell") << "契合档案" << QByteArray("compatOpen");
        QTest::newRow("a card's 资料") << QByteArray("profileButton") << "个人资料" << QByteArray("hasTarget");
        QTest::newRow("a card's body") << QByteArray("cardBody") << "个人资料" << QByteArray("hasTarget");
    }
    void sheetsOpenAndClose()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, title);
        QFETCH(QByteArray, flag);
        startSignedIn();
        if (QTest::currentTestFailed())
            return;
        AppState::setCurrent(m_rig->store.get());
        Page page;
        QVERIFY(page.load("DiscoverView"));
        QTRY_VERIFY(page.showing(button.constData()));
        QTRY_VERIFY(!page.all("discoverCard").isEmpty());
        for (bool escape : {false, true}) {
            page.click(button.constData());
            QTRY_VERIFY(page.state()->property(flag.constData()).toBool());
            if (flag == "filterOpen") {
                QTRY_VERIFY(page.showing("DiscoverFilterView"));
                QTRY_VERIFY(page.one("seekChip_全部")->hasActiveFocus());
            } else if (flag == "hasTarget") {
                QTRY_VERIFY(page.showing("userDetailView"));
            } else {
                QTRY_COMPARE(page.text("subPageTitle"), title);
            }
            if (escape) {
                QTest::keyClick(&page.window, Qt::Key_Escape);
            } else {
                page.click(flag == "filterOpen" ? "filterClose" : flag == "hasTarget" ? "userDetailClose" : "subPageClose");
            }
            QTRY_VERIFY(!page.state()->property(flag.constData()).toBool());
            QTRY_VERIFY(!page.showing("DiscoverFilterView") && !page.showing("placeholderPage")
                        && !page.showing("userDetailView") && !page.showing("likesPage"));
        }
    }

    // The filter sheet shows the store's values, the chips and sliders work
    // on the sheet only, and "应用筛选" filters the page at once.
    void filterSheetAppliesToThePage()
    {
        startSignedIn();
        if (QTest::currentTestFailed())
            return;
        AppState &s = *m_rig->store;
        AppState::setCurrent(&s);
        Page page;
        QVERIFY(page.load("DiscoverView"));
        QTRY_VERIFY(!page.all("discoverCard").isEmpty());
        page.click("filterButton");
        QTRY_VERIFY(page.showing("DiscoverFilterView"));
        QCOMPARE(page.text("ageRange"), QStringLiteral("%1 - %2 岁").arg(s.prefs().ageMin).arg(s.prefs().ageMax));
        page.click("seekChip_女生");
        QTRY_VERIFY(page.one("seekChip_女生")->property("chosen").toBool());
        QCOMPARE(s.seekFilter(), QStringLiteral("全部"));
        page.click("filterReset");
        QTRY_COMPARE(page.text("ageRange"), QStringLiteral("18 - 99 岁"));
        page.click("seekChip_女生");
        page.click("filterApply");
        // The demo account is shown men only: nobody is left after "女生".
        QTRY_VERIFY(!page.showing("DiscoverFilterView"));
        QTRY_VERIFY(page.showing("discoverEmpty"));
        QCOMPARE(page.one("discoverEmptyBox")->property("text").toString(), QStringLiteral("按「想认识 · 女生」筛选后没有结果"));
        QVERIFY(!page.showing("discoverEmptyHint"));
        QCOMPARE(page.text("seekTag"), QStringLiteral("想认识 · 女生"));
        QCOMPARE(page.text("ageTag"), QStringLiteral("年龄 18-99"));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("已保存遇见筛选")));

        // "刷新看看" reloads the deck and keeps the filter.
        m_service->clearRequestLog();
        page.click("emptyRefreshButton");
        QTRY_COMPARE(serviceTargets(), QStringList{kDeck});
        QCOMPARE(s.seekFilter(), QStringLiteral("女生"));
        QVERIFY(page.showing("discoverEmpty"));
    }

    // Closed with "关闭" while its task runs and opened again: the task's end
    // leaves the new sheet open; the store still gets the save and reloads.
    void applyClosesOnlyItsOwnSheet()
    {
        startCanned();
        if (QTest::currentTestFailed())
            return;
        m_server->answer(kDeck, 200, R"({"cards":[{"user":{"id":3,"nickname":"阿青","gender":"m"}}],"likes_left":4})");
        m_server->answer(kMatches, 200, R"({"has_bazi":true,"items":[]})");
        m_server->answer(QStringLiteral("GET /api/daily/today"), 200, "{}");
        m_server->answer(kPut, 200, "{}");
        AppState &s = *m_rig->store;
        AppState::setCurrent(&s);
        Page page;
        QVERIFY(page.load("DiscoverView"));
        QTRY_COMPARE(page.all("discoverCard").size(), 1);
        QTRY_VERIFY(s.hasCompatProfile());
        m_server->clear();
        m_server->hold(kPut);

        page.click("filterButton");
        QTRY_VERIFY(page.showing("filterApply"));
        page.click("filterApply");
        QTRY_COMPARE(m_server->targets(), QStringList{kPut});
        QVERIFY(page.one("DiscoverFilterView")->findChild<QObject *>("discoverFilterState")->property("saving").toBool());
        page.click("filterClose");
        QTRY_VERIFY(!page.showing("DiscoverFilterView"));
        page.click("filterButton");
        QTRY_VERIFY(page.showing("DiscoverFilterView"));
        QVERIFY(!page.one("DiscoverFilterView")->findChild<QObject *>("discoverFilterState")->property("saving").toBool());

        m_server->release();
        QTRY_COMPARE(m_server->targets(), (QStringList{kPut, kDeck, kMatches}));
        QTRY_COMPARE(s.toast(), std::optional<QString>(QStringLiteral("已保存遇见筛选")));
        QTest::qWait(50);
        QVERIFY(page.showing("DiscoverFilterView"));
        QVERIFY(page.state()->property("filterOpen").toBool());
    }

    // The first deck on its way shows the spinner, not "附近的人都看完了".
    void firstLoadShowsTheSpinner()
    {
        startCanned();
        if (QTest::currentTestFailed())
            return;
        m_server->answer(kDeck, 200, R"({"cards":[],"likes_left":0})");
        m_server->answer(kMatches, 200, R"({"has_bazi":false,"items":[]})");
        m_server->answer(QStringLiteral("GET /api/daily/today"), 500, "{}");
        m_server->hold(kDeck);
        AppState::setCurrent(m_rig->store.get());
        Page page;
        QVERIFY(page.load("DiscoverView"));
        QTRY_VERIFY(page.showing("discoverLoading"));
        QVERIFY(!page.showing("discoverEmpty"));
        // Without a theme the day card says so plainly.
        QCOMPARE(page.text("todayDate"), QStringLiteral("今天"));
        QCOMPARE(page.text("todayAdvice"), QStringLiteral("每天都是新的机会，遇到契合的人记得回应。"));
        QVERIFY(!page.showing("todayLucky"));
        m_server->release();
        QTRY_VERIFY(page.showing("discoverEmpty"));
        QVERIFY(!page.showing("discoverLoading"));
        QCOMPARE(page.one("discoverEmptyBox")->property("text").toString(), QStringLiteral("附近的人都看完了"));
        QVERIFY(page.showing("discoverEmptyHint"));
        QTRY_VERIFY(page.showing("energyEmptyHint"));
        QVERIFY(!page.showing("energyAllButton"));
        QCOMPARE(page.one("discoverTitle")->findChild<QQuickItem *>("pageTitleSubtitle")->property("text").toString(),
                 QStringLiteral("按资料认识人，不催你下决定"));
    }

    // A card too narrow for its meta line wraps it between facts only: every
    // line starts with one of them, whole ("1小时前活跃" never splits).
    void cardMetaBreaksOnlyBetweenFacts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("meta");
        QTest::addColumn<QString>("badge");
        QTest::newRow("age, city, an hour ago") << 250 << QStringList{"30 岁", "杭州", "1小时前活跃"} << "契合度 87";
        QTest::newRow("just now") << 230 << QStringList{"28 岁", "杭州", "刚刚活跃"} << "契合度 87";
        QTest::newRow("no badge, long city") << 220 << QStringList{"26 岁", "乌鲁木齐市", "3天前活跃"} << "";
    }
    void cardMetaBreaksOnlyBetweenFacts()
    {
        QFETCH(int, width);
        QFETCH(QStringList, meta);
        QFETCH(QString, badge);
        QmlPageHost page(QmlPageHost::Options{.imports = {QStringLiteral("Vorn.Discover")}, .size = {600, 400}});
        QStringList quoted;
        for (const QString &m : meta)
            quoted << u'"' + m + u'"';
        QVERIFY(page.load(QStringLiteral("Item { anchors.fill: parent\n DiscoverCardView { width: %1; name: \"阿青\"; "
                                         "meta: [%2]; badge: \"%3\"; bio: \"你好\" } }")
                              .arg(width).arg(quoted.join(u','), badge)));
        QQuickItem *line = page.item("cardMeta");
        QVERIFY(line);
        QVERIFY(QQuickTest::qWaitForPolish(&page.window));
        // Laid out again the way the item lays out its text, to read where the lines break.
        QTextLayout layout(line->property("text").toString(), line->property("font").value<QFont>());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine())
            l.setLineWidth(line->width());
        layout.endLayout();
        QVERIFY2(layout.lineCount() > 1, "the case does not wrap");
        QCOMPARE(line->property("lineCount").toInt(), layout.lineCount());
        QVERIFY(!line->property("truncated").toBool());
        for (int i = 0; i < layout.lineCount(); ++i) {
            QString shown = layout.text().mid(layout.lineAt(i).textStart(), layout.lineAt(i).textLength());
            shown.remove(QChar(0x2060)).replace(QChar(0xa0), u' ');
            const bool whole = std::any_of(meta.cbegin(), meta.cend(), [&](const QString &m) { return shown.startsWith(m); });
            QVERIFY2(whole, qPrintable(QStringLiteral("line %1 starts inside a fact: ").arg(i) + shown));
        }
    }
};

QTEST_MAIN(TestDiscoverViews)
#include "tst_discover_views.moc"

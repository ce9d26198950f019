// The guards every page state shares: an answer that arrives after its page
// has gone touches nothing, and of overlapping loads only the newest one
// started fills the page, whichever answers last.

#include <PageState.h>

#include <QCoroSignal>
#include <QPointer>
#include <QtTest>

#include <memory>

// Answers when the test says so.
class Gate : public QObject
{
    Q_OBJECT
public:
    QCoro::Task<int> answer() { co_return co_await qCoro(this, &Gate::opened); }
Q_SIGNALS:
    void opened(int value);
};

// A page that writes what its awaits bring back, and counts how often the
// code after an await ran.
class ProbePage : public PageState
{
    Q_OBJECT
public:
    using PageState::PageState;
    int shown = 0;
    int resumed = 0;

    QCoro::Task<> showWhileAlive(Gate &gate)
    {
        const std::optional<int> v = co_await whileAlive(gate.answer());
        if (!v)
            co_return;
        ++resumed;
        shown = *v;
    }
    QCoro::Task<> load(Gate &gate)
    {
        const std::optional<int> v = co_await awaitLoad(gate.answer());
        if (!v)
            co_return;
        ++resumed;
        shown = *v;
    }
    QCoro::Task<> loadWithAlive(Gate &gate, int *after)
    {
        const Alive page = alive();
        const int v = co_await gate.answer();
        if (!page)
            co_return;
        ++*after;
        shown = v;
    }
};

class TstPageState : public QObject
{
    Q_OBJECT
private slots:
    // Every await form ends quietly when the page went while it waited.
    void answerAfterThePageWentTouchesNothing_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("whileAlive") << 0;
        QTest::newRow("awaitLoad") << 1;
        QTest::newRow("alive()") << 2;
    }
    void answerAfterThePageWentTouchesNothing()
    {
        QFETCH(int, form);
        Gate gate;
        int after = 0;
        auto page = std::make_unique<ProbePage>();
        if (form == 0)
            page->showWhileAlive(gate);
        else if (form == 1)
            page->load(gate);
        else
            page->loadWithAlive(gate, &after);
        page.reset();
        // Would write into freed memory without the guard.
        Q_EMIT gate.opened(7);

        // The same await with the page still there fills it; it answers
        // after the first, so once it has, the first has too.
        Gate marker;
        ProbePage kept;
        int keptAfter = 0;
        if (form == 0)
            kept.showWhileAlive(marker);
        else if (form == 1)
            kept.load(marker);
        else
            kept.loadWithAlive(marker, &keptAfter);
        Q_EMIT marker.opened(9);
        QTRY_COMPARE(kept.shown, 9);
        QCOMPARE(after, 0);
    }

    // Two loads on their way: the older one answering last is dropped.
    void newestLoadWins()
    {
        Gate first, second, third;
        ProbePage page, marker;
        page.load(first);
        page.load(second);
        Q_EMIT second.opened(2);
        QTRY_COMPARE(page.shown, 2);
        Q_EMIT first.opened(1);
        // Answers after the older load, so once it is in, that one is too.
        marker.load(third);
        Q_EMIT third.opened(3);
        QTRY_COMPARE(marker.shown, 3);
        QCOMPARE(page.shown, 2);
        QCOMPARE(page.resumed, 1);
    }

    // The shared flags start as the page asks and tell QML when they change.
    void flagsStartAsAskedAndNotify()
    {
        ProbePage loadsAtOnce;
        QVERIFY(loadsAtOnce.loading());
        ProbePage loadsLater(nullptr, false);
        QVERIFY(!loadsLater.loading());
        QVERIFY(!loadsLater.busy());
        QVERIFY(loadsLater.err().isEmpty());
        QVERIFY(loadsLater.metaObject()->property(loadsLater.metaObject()->indexOfProperty("busy")).hasNotifySignal());
    }
};

QTEST_GUILESS_MAIN(TstPageState)
#include "tst_page_state.moc"

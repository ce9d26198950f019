// The messages tab drawn over a long list (300 conversations at the
// stand-in): rows exist only for what is on screen, scrolling creates the
// rows it reaches, pictures are asked for only for rows that exist, and
// search and badges still show the right rows. Any QML warning fails.
#include "ChatFixture.h"

#include <DemoSeed.h>
#include <QmlPageHost.h>

#include <QtTest>

#include <algorithm>
#include <memory>

namespace {
constexpr int kChats = 300;

bool isAvatar(const LoggedRequest &r)
{
    return r.method == "GET" && r.path.startsWith(QLatin1String("/static/v3/avatars/"));
}
}

class TestChatsView : public QObject
{
    Q_OBJECT

    std::unique_ptr<ChatFixture> f;
    std::unique_ptr<QmlPageHost> host;

    int avatarRequests() const
    {
        const QList<LoggedRequest> log = f->service.requestLog();
        return int(std::count_if(log.cbegin(), log.cend(), isAvatar));
    }

    // The rows that exist, top to bottom.
    QList<QQuickItem *> rows() const
    {
        QList<QQuickItem *> out = host->all("chatRow");
        std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return out;
    }

    QObject *state() const { return host->object("chatsState"); }

private slots:
    void init()
    {
        f = std::make_unique<ChatFixture>();
        DemoSeed::seedChats(f->service.store(), kChats);
        QCoro::waitFor(f->store->loadThreads());
        QCOMPARE(f->store->threads().size(), kChats);
        f->service.clearRequestLog();
        host = std::make_unique<QmlPageHost>(QmlPageHost::Options{{QStringLiteral("Vorn.Chat")}, {891, 760}, true, false});
        QVERIFY(host->load(QStringLiteral("ChatsView { width: 891; height: 760 }")));
        QTRY_VERIFY(!host->all("chatRow").isEmpty());
    }
    void cleanup()
    {
        host.reset();
        f.reset();
    }

    // A screen's worth of rows, the first ones in the list's order, and an
    // avatar request for each of those rows only.
    void onlyRowsInViewExist()
    {
        const QList<QQuickItem *> shown = rows();
        QVERIFY2(shown.size() < 20, qPrintable(QString::number(shown.size())));
        const QList<ChatThread> threads = f->store->threads();
        for (int i = 0; i < shown.size(); ++i)
            QCOMPARE(shown[i]->property("rowTid").toLongLong(), threads[i].id);
        QTRY_COMPARE(avatarRequests(), int(shown.size()));
    }

    // Scrolling far down creates the rows there (and asks for their avatars)
    // while the rows left behind go.
    void scrollingCreatesRows()
    {
        QTRY_COMPARE(avatarRequests(), int(rows().size()));
        const int before = avatarRequests();
        QQuickItem *list = host->item("chatList");
        QVERIFY(list);
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 200), Q_ARG(int, 0 /* Beginning */)));
        const qint64 target = f->store->threads().at(200).id;
        auto reached = [&] {
            const QList<QQuickItem *> now = rows();
            return std::any_of(now.cbegin(), now.cend(),
                               [&](QQuickItem *r) { return r->property("rowTid").toLongLong() == target; });
        };
        QTRY_VERIFY(reached());
        // The first rows are gone.
        const qint64 first = f->store->threads().first().id;
        const QList<QQuickItem *> shown = rows();
        QVERIFY(std::none_of(shown.cbegin(), shown.cend(),
                             [&](QQuickItem *r) { return r->property("rowTid").toLongLong() == first; }));
        QVERIFY(shown.size() < 20);
        QTRY_COMPARE(avatarRequests(), before + int(shown.size()));
        QVERIFY(avatarRequests() < 40);
    }

    // The search keeps its rows and their order; a badge shows exactly where
    // something is unread.
    void searchAndBadges_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("badge");
        // Every seventh seeded conversation (the 1st, 8th, ... 148th) holds an unread reply.
        QTest::newRow("unread") << QStringLiteral("聊友148") << QStringLiteral("聊友148") << QStringLiteral("1");
        QTest::newRow("read") << QStringLiteral("聊友150") << QStringLiteral("聊友150") << QString();
        QTest::newRow("by preview") << QStringLiteral("第 149 条") << QStringLiteral("聊友149") << QString();
    }
    void searchAndBadges()
    {
        QFETCH(QString, query);
        QFETCH(QString, name);
        QFETCH(QString, badge);
        state()->setProperty("query", query);
        QTRY_COMPARE(rows().size(), 1);
        QQuickItem *row = rows().first();
        QCOMPARE(row->findChild<QQuickItem *>(QStringLiteral("chatRowName"))->property("text").toString(), name);
        QQuickItem *badgeItem = row->findChild<QQuickItem *>(QStringLiteral("chatRowBadge"));
        QCOMPARE(badgeItem->isVisible(), !badge.isEmpty());
        if (!badge.isEmpty())
            QCOMPARE(badgeItem->findChild<QQuickItem *>()->property("text").toString(), badge);

        // Cleared: the whole list again, from its first row.
        state()->setProperty("query", QString());
        QTRY_VERIFY(rows().size() > 1);
        QCOMPARE(rows().first()->property("rowTid").toLongLong(), f->store->threads().first().id);
    }

    // A refresh that changed nothing leaves the rows as they are: the same
    // items, no model signal.
    void unchangedRefreshKeepsRows()
    {
        const QList<QQuickItem *> before = rows();
        auto *model = state()->property("threads").value<QAbstractItemModel *>();
        QVERIFY(model);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        const int loads = int(f->requests("GET", QStringLiteral("/api/chats")).size());
        f->clock.advance(std::chrono::seconds(5));
        QTRY_VERIFY(f->requests("GET", QStringLiteral("/api/unread")).size() > 0
                    && f->requests("GET", QStringLiteral("/api/chats")).size() > loads);
        QCoro::waitFor(f->store->refreshThreads());
        QCOMPARE(changed.size() + reset.size() + inserted.size() + removed.size(), 0);
        QCOMPARE(rows(), before);
    }
};

QTEST_MAIN(TestChatsView)
#include "tst_chats_view.moc"

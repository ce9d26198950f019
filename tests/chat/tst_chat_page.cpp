// The conversation page's rules in its state: gifts, the settings sheet's
// rows, block and delete, the header's texts and when the newest message is
// brought into view, against the in-process stand-in.
#include "ChatFixture.h"

#include <ChatState.h>
#include <JsonRead.h>
#include <SampleJpeg.h>
#include <ServiceStore.h>

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestChatPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<ChatFixture> f;

    std::unique_ptr<ChatState> loadedState()
    {
        auto st = std::make_unique<ChatState>();
        st->setTid(f->tid);
        st->setTitle(u"标题名"_s);
        QCoro::waitFor(st->refresh());
        return st;
    }

    static QStringList field(const QVariantList &rows, const QString &key)
    {
        QStringList out;
        for (const QVariant &r : rows)
            out.append(r.toMap().value(key).toString());
        return out;
    }

    static QVariantList asGifts(const QList<QJsonObject> &objects)
    {
        QVariantList out;
        for (const QJsonObject &o : objects)
            out.append(o.toVariantMap());
        return out;
    }

    int giftPosts() const { return int(f->requests("POST", u"/api/chats/%1/gift"_s.arg(f->tid)).size()); }

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(u"^(?!QIODevice::peek).*"_s)); }
    void cleanup() { f.reset(); }

    // ---- Gifts ----

    void giftKey_data()
    {
        QTest::addColumn<QJsonObject>("gift");
        QTest::addColumn<QString>("key");
        QTest::newRow("key") << QJsonObject{{"key", "rose"}, {"id", 3}} << u"rose"_s;
        QTest::newRow("numeric id") << QJsonObject{{"id", 7}} << u"7"_s;
        QTest::newRow("numeric key") << QJsonObject{{"key", 12}} << u"12"_s;
        QTest::newRow("key of another type") << QJsonObject{{"key", true}, {"id", "cake"}} << u"cake"_s;
        QTest::newRow("empty key stays") << QJsonObject{{"key", ""}, {"id", 5}} << QString();
        QTest::newRow("neither") << QJsonObject{{"name", "花"}} << QString();
    }
    void giftKey()
    {
        QFETCH(QJsonObject, gift);
        QFETCH(QString, key);
        QCOMPARE(ChatState::giftKey(gift), key);
    }

    // Ten gifts: six chips in the bar, ten rows in the sheet, in the answer's
    // order; a missing price reads 0; loaded once per page.
    void catalogue()
    {
        f = std::make_unique<ChatFixture>();
        auto &gifts = f->service.store().gifts;
        while (gifts.size() < 10)
            gifts.append(ServiceGift{u"g%1"_s.arg(gifts.size()), u"礼物%1"_s.arg(gifts.size()), 5 * int(gifts.size())});
        QStringList names;
        for (const ServiceGift &g : gifts.mid(0, 10))
            names.append(g.name);
        gifts = gifts.mid(0, 10);

        auto st = loadedState();
        QVERIFY(st->giftBar().isEmpty());
        QCoro::waitFor(st->loadGifts());
        QCOMPARE(field(st->giftRows(), u"name"_s), names);
        QCOMPARE(field(st->giftBar(), u"name"_s), names.mid(0, 6));
        QCOMPARE(st->giftRows().at(1).toMap().value(u"priceLine"_s).toString(), u"%1 积分"_s.arg(gifts[1].price));
        QCOMPARE(field(st->giftRows(), u"label"_s), QStringList(10, u"送出"_s));
        // A reader hears which gift each "送出" sends.
        QStringList spoken;
        for (const QString &name : names)
            spoken.append(u"送出 "_s + name);
        QCOMPARE(field(st->giftRows(), u"sendName"_s), spoken);
        QCoro::waitFor(st->loadGifts());
        QCOMPARE(f->requests("GET", u"/api/gifts/shop"_s).size(), 1);

        // A price that is not a number shows 0.
        st->setProperty("gifts", asGifts({QJsonObject{{"key", "x"}, {"name", "无价"}, {"price", "很多"}}}));
        QCOMPARE(st->giftRows().first().toMap().value(u"priceLine"_s).toString(), u"0 积分"_s);
    }

    // While a gift is on its way every chip is off and its row reads "送出中…";
    // afterwards the toast, the new balance in the title and a reload.
    void sendingAGift()
    {
        f = std::make_unique<ChatFixture>();
        f->service.setPoints(f->me, 500);
        QCoro::waitFor(f->store->loadMe());
        auto st = loadedState();
        QCoro::waitFor(st->loadGifts());
        QCOMPARE(st->giftTitle(), u"送个礼物 · 积分 500"_s);
        const QJsonObject first = QJsonObject::fromVariantMap(st->gifts().first().toMap());
        const QString key = ChatState::giftKey(first);
        const QString name = ChatState::giftName(first);
        const qint64 price = ChatState::giftPrice(first);
        const int shown = st->messageCount();
        QSignalSpy title(st.get(), &ChatState::giftTitleChanged);

        const QString path = u"/api/chats/%1/gift"_s.arg(f->tid);
        f->service.holdRoute("POST", path, 1);
        st->sendGiftAt(0);
        QCOMPARE(st->sendingGift(), key);
        QTRY_COMPARE(f->service.heldCount("POST", path), 1);
        // The chip being sent stays pressable (it keeps the focus), the others wait; nothing
        // is sent twice.
        for (const QVariant &chip : st->giftBar()) {
            const QVariantMap m = chip.toMap();
            QCOMPARE(m.value(u"enabled"_s).toBool(), m.value(u"key"_s).toString() == key);
        }
        st->sendGiftAt(0);
        QCOMPARE(f->service.heldCount("POST", path), 1);
        QCOMPARE(st->giftRows().first().toMap().value(u"label"_s).toString(), u"送出中…"_s);
        f->service.releaseRoute("POST", path);

        QTRY_COMPARE(st->sendingGift(), QString());
        QCOMPARE(StoreFixture::body(f->requests("POST", path).first()), QJsonObject({{"gift", key}}));
        QTRY_COMPARE(f->store->toastText(), u"已送出 "_s + name);
        QTRY_COMPARE(st->giftTitle(), u"送个礼物 · 积分 %1"_s.arg(500 - price));
        QVERIFY(title.size() > 0);
        QTRY_COMPARE(st->messageCount(), shown + 1);   // the service's gift message, by the reload
        for (const QVariant &chip : st->giftBar())
            QVERIFY(chip.toMap().value(u"enabled"_s).toBool());
        QCOMPARE(st->giftRows().first().toMap().value(u"label"_s).toString(), u"送出"_s);
    }

    // A gift without key or id sends nothing; a refused send clears the flag,
    // shows the service's text and still reloads.
    void giftEdges()
    {
        f = std::make_unique<ChatFixture>();
        auto st = loadedState();
        st->setProperty("gifts", asGifts({QJsonObject{{"name", "无名"}, {"price", 1}}, QJsonObject{{"id", 7}, {"name", "七"}}}));
        st->sendGiftAt(0);
        QCOMPARE(st->sendingGift(), QString());
        f->sendMarker();
        QCOMPARE(giftPosts(), 0);

        const QString path = u"/api/chats/%1/gift"_s.arg(f->tid);
        f->service.failRoute("POST", path, 400, u"积分不足"_s);
        const int loads = int(f->requests("GET", u"/api/chats/%1"_s.arg(f->tid)).size());
        QCoro::waitFor(st->sendGift(u"7"_s, u"七"_s));
        QCOMPARE(StoreFixture::body(f->requests("POST", path).first()).value("gift").toString(), u"7"_s);
        QCOMPARE(f->store->toastText(), u"积分不足"_s);
        QCOMPARE(st->sendingGift(), QString());
        QCOMPARE(f->requests("GET", u"/api/chats/%1"_s.arg(f->tid)).size(), loads + 1);
    }

    // A failed catalogue is no endless load and no empty catalogue: failed
    // with the service's text, and "重试" loads again.
    void failedCatalogue()
    {
        f = std::make_unique<ChatFixture>();
        auto st = loadedState();
        f->service.failRoute("GET", u"/api/gifts/shop"_s, 500, u"坏了"_s);
        QSignalSpy changed(st.get(), &ChatState::giftsChanged);
        auto loading = st->loadGifts();
        QVERIFY(st->giftsLoading());
        QCoro::waitFor(std::move(loading));
        QVERIFY(!st->giftsLoading());
        QVERIFY(st->giftRows().isEmpty());
        QVERIFY(st->giftBar().isEmpty());
        QVERIFY(st->giftsFailed());
        QVERIFY(!st->giftsLoaded());
        QCOMPARE(st->giftsError(), u"坏了"_s);
        QVERIFY(!f->store->hasToast() || f->store->toastText() != u"坏了"_s);

        f->service.clearRouteFailures();
        st->fetchGifts();
        QTRY_VERIFY(!st->giftRows().isEmpty());
        QVERIFY(!st->giftsLoading());
        QVERIFY(st->giftsLoaded());
        QVERIFY(!st->giftsFailed());
        QCOMPARE(st->giftsError(), QString());
        QCOMPARE(f->requests("GET", u"/api/gifts/shop"_s).size(), 2);
    }

    // ---- The header and the settings sheet ----

    void headerTexts()
    {
        f = std::make_unique<ChatFixture>();
        auto st = std::make_unique<ChatState>();
        st->setTid(f->tid);
        st->setTitle(u"标题名"_s);
        // Before the peer has loaded: the title names the person, nothing on the person runs.
        QCOMPARE(st->peerName(), u"标题名"_s);
        QCOMPARE(st->greeting(), u"和 标题名 打个招呼吧"_s);
        QCOMPARE(st->blockTitle(), u"拉黑 标题名"_s);
        QCOMPARE(st->ageLine(), QString());
        QCOMPARE(st->compatLine(), u"契合度待生成"_s);
        QVERIFY(!st->peerReady());

        ServiceUser *peer = f->service.store().user(f->peer);
        peer->age = 25;
        QCoro::waitFor(st->refresh());
        QCOMPARE(st->ageLine(), u"25 岁"_s);
        QCOMPARE(st->peerName(), peer->nickname);
        QVERIFY(st->peerReady());
        QTRY_VERIFY(st->compatScore() > 0);
        QCOMPARE(st->compatLine(), u"契合度 "_s + QString::number(st->compatScore()));

        // An empty nickname: the greeting keeps the title, the alert names nobody.
        peer->nickname.clear();
        peer->age = 0;
        QCoro::waitFor(st->refresh());
        QCOMPARE(st->greeting(), u"和 标题名 打个招呼吧"_s);
        QCOMPARE(st->blockTitle(), u"拉黑 "_s);
        QCOMPARE(st->ageLine(), QString());
    }

    // Each row closes the sheet and opens its own; the order and looks of the rows.
    void moreRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("kind");
        QTest::newRow("契合度报告") << 0 << u"showCompatReport"_s << u"user"_s;
        QTest::newRow("举报该聊天") << 1 << u"showReport"_s << u"chat"_s;
        QTest::newRow("举报该用户") << 2 << u"showReport"_s << u"user"_s;
        QTest::newRow("加入黑名单") << 3 << u"showBlockConfirm"_s << u"user"_s;
        QTest::newRow("装扮") << 4 << u"showSkin"_s << u"user"_s;
        QTest::newRow("删除会话") << 5 << u"showDeleteConfirm"_s << u"user"_s;
    }
    void moreRows()
    {
        QFETCH(int, row);
        QFETCH(QString, opened);
        QFETCH(QString, kind);
        f = std::make_unique<ChatFixture>();
        auto st = loadedState();
        const QVariantList rows = st->moreRows();
        QCOMPARE(field(rows, u"title"_s), QStringList({u"契合度报告"_s, u"举报该聊天"_s, u"举报该用户"_s, u"加入黑名单"_s,
                                                       u"聊天装扮（气泡/字体/背景）"_s, u"删除会话"_s}));
        QCOMPARE(field(rows, u"brand"_s), QStringList({"false", "false", "false", "false", "false", "true"}));
        QCOMPARE(field(rows, u"divider"_s), QStringList({"false", "false", "true", "true", "true", "true"}));
        // A report row sets its kind, whatever the last one was.
        if (opened == u"showReport"_s)
            st->setReportKind(kind == u"chat"_s ? u"user"_s : u"chat"_s);
        st->setProperty("showMore", true);
        st->chooseMore(row);
        QVERIFY(!st->showMore());
        const QStringList flags{u"showCompatReport"_s, u"showReport"_s, u"showBlockConfirm"_s, u"showSkin"_s,
                                u"showDeleteConfirm"_s, u"showDetail"_s};
        for (const QString &flag : flags)
            QCOMPARE(st->property(flag.toLatin1()).toBool(), flag == opened);
        QCOMPARE(st->reportKind(), kind);
        if (opened == u"showReport"_s)
            QCOMPARE(st->reportTargetId(), kind == u"chat"_s ? qint64(f->tid) : qint64(f->peer));
    }

    // Until the peer has loaded, nothing on the person can start.
    void peerActionsWaitForThePeer()
    {
        f = std::make_unique<ChatFixture>();
        auto st = std::make_unique<ChatState>();
        st->setTid(f->tid);
        QCOMPARE(field(st->moreRows(), u"enabled"_s), QStringList({"false", "true", "false", "false", "true", "true"}));
        for (int row : {0, 2, 3}) {
            st->setProperty("showMore", true);
            st->chooseMore(row);
            QVERIFY(st->showMore());
        }
        st->openDetail();
        st->openCompatReport();
        QVERIFY(!st->showDetail() && !st->showCompatReport() && !st->showBlockConfirm());
        QSignalSpy closed(st.get(), &ChatState::closeRequested);
        st->setProperty("showBlockConfirm", true);
        QVERIFY(!QCoro::waitFor(st->blockPeer()));
        QVERIFY(!st->showBlockConfirm());
        QCOMPARE(f->requests("POST", u"/api/users/%1/block"_s.arg(f->peer)).size(), 0);
        QCOMPARE(closed.size(), 0);
    }

    // Block and delete: success closes the page and the row leaves the list; a
    // refusal shows the service's text, keeps the page and frees the rows again.
    void blockAndDelete_data()
    {
        QTest::addColumn<bool>("block");
        QTest::addColumn<bool>("refused");
        QTest::newRow("block") << true << false;
        QTest::newRow("block refused") << true << true;
        QTest::newRow("delete") << false << false;
        QTest::newRow("delete refused") << false << true;
    }
    void blockAndDelete()
    {
        QFETCH(bool, block);
        QFETCH(bool, refused);
        f = std::make_unique<ChatFixture>();
        auto st = loadedState();
        const QByteArray method = block ? "POST" : "DELETE";
        const QString path = block ? u"/api/users/%1/block"_s.arg(f->peer) : u"/api/chats/%1"_s.arg(f->tid);
        if (refused)
            f->service.failRoute(method, path, 500, u"服务繁忙"_s);
        f->service.holdRoute(method, path, 1);
        QSignalSpy closed(st.get(), &ChatState::closeRequested);
        if (block)
            st->setProperty("showBlockConfirm", true), st->confirmBlock();
        else
            st->setProperty("showDeleteConfirm", true), st->confirmDelete();
        QVERIFY(!st->showBlockConfirm() && !st->showDeleteConfirm());
        QTRY_COMPARE(f->service.heldCount(method, path), 1);
        QVERIFY(st->acting());
        QCOMPARE(field(st->moreRows(), u"enabled"_s), QStringList({"true", "true", "true", "false", "true", "false"}));
        f->service.releaseRoute(method, path);

        QTRY_VERIFY(!st->acting());
        QCOMPARE(field(st->moreRows(), u"enabled"_s), QStringList(6, u"true"_s));
        if (block && !refused)
            QCOMPARE(StoreFixture::body(f->requests(method, path).first()), QJsonObject());
        const QString success = block ? u"已拉黑，对方无法再联系你"_s : u"会话已删除"_s;
        QTRY_COMPARE(f->store->toastText(), refused ? u"服务繁忙"_s : success);
        QCOMPARE(closed.size(), refused ? 0 : 1);
        bool listed = false;
        for (const ChatThread &t : f->store->threads())
            listed = listed || t.id == f->tid;
        QCOMPARE(listed, refused);
    }

    // ---- Bringing the newest message into view ----

    // Only a change of the count, with messages shown: not before the first
    // load, not on a same-length replacement.
    void followNewest()
    {
        f = std::make_unique<ChatFixture>();
        auto st = std::make_unique<ChatState>();
        st->setTid(f->tid);
        QSignalSpy newest(st.get(), &ChatState::newestArrived);
        st->setTitle(u"x"_s);
        QCOMPARE(newest.size(), 0);
        QCoro::waitFor(st->refresh());
        QCOMPARE(newest.size(), 1);   // the first load brings the messages

        QCoro::waitFor(st->refresh());
        QCOMPARE(newest.size(), 1);

        // The same number of messages with another last one: replaced, not followed.
        ServiceConversation &c = f->service.store().conversations[f->tid];
        c.messages.removeFirst();
        QVERIFY(f->service.sendMessageAs(f->peer, f->tid, u"换一条"_s) > 0);
        const int before = st->messageCount();
        QCoro::waitFor(st->refresh());
        QCOMPARE(st->messageCount(), before);
        QCOMPARE(st->messages().last().body, u"换一条"_s);
        QCOMPARE(newest.size(), 1);

        // One more: followed.
        QVERIFY(f->service.sendMessageAs(f->peer, f->tid, u"再来一条"_s) > 0);
        QCoro::waitFor(st->refresh());
        QCOMPARE(newest.size(), 2);

        // An emptied conversation follows nothing.
        c.messages.clear();
        QCoro::waitFor(st->refresh());
        QCOMPARE(st->messageCount(), 0);
        QCOMPARE(newest.size(), 2);
    }

    // A picture row opens the viewer at its full address; any other row nothing.
    void openMessage()
    {
        f = std::make_unique<ChatFixture>();
        auto st = loadedState();
        const int text = st->messageCount() - 1;
        QVERIFY(st->messages().at(text).kind != u"image"_s);
        for (int row : {text, -1, 999})
            st->openMessage(row);
        QCOMPARE(st->viewer(), QString());

        const auto address = QCoro::waitFor(f->store->uploadImage(sampleJpeg(QSize(30, 30), Qt::green)));
        QVERIFY(address);
        QVERIFY(QCoro::waitFor(f->store->sendMessage(f->tid, *address, u"image"_s)));
        QCoro::waitFor(st->refresh());
        st->openMessage(st->messageCount() - 1);
        QCOMPARE(st->viewer(), mediaFull(st->messages().last().body));
        QVERIFY(st->viewer().startsWith(u"http"_s));
    }
};

QTEST_MAIN(TestChatPage)
#include "tst_chat_page.moc"

#include "ChatFixture.h"

#include <MultipartParser.h>

#include <ChatMerge.h>
#include <ChatState.h>
#include <MessageList.h>
#include <RouteServer.h>
#include <SampleJpeg.h>
#include <StoreRig.h>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {
QList<Msg> msgs(const QList<qint64> &ids)
{
    QList<Msg> out;
    for (qint64 id : ids) {
        Msg m;
        m.id = id;
        m.body = QStringLiteral("m%1").arg(id);
        out.append(m);
    }
    return out;
}

QList<qint64> idsOf(const QList<Msg> &list)
{
    QList<qint64> out;
    for (const Msg &m : list)
        out.append(m.id);
    return out;
}

QByteArray conversation(const QList<qint64> &ids, bool withUser = true, int userId = 3)
{
    QJsonArray messages;
    for (qint64 id : ids)
        messages.append(QJsonObject{{"id", id}, {"sender_id", 3}, {"body", QStringLiteral("b%1").arg(id)}});
    QJsonObject o{{"id", 5}, {"messages", messages}};
    if (withUser)
        o.insert("user", QJsonObject{{"id", userId}, {"nickname", "阿青"}, {"age", 25}});
    return RouteServer::toJson(o);
}
}

// One open conversation: the merge rules, loads from canned answers, and the
// live state against the stand-in (poll pace, socket wiring, sending).
class TestChatState : public QObject
{
    Q_OBJECT

    // A state over a store that talks to canned answers (no user signed in).
    struct Canned
    {
        RouteServer server;
        std::unique_ptr<StoreRig> rig;
        std::unique_ptr<ChatState> st;
        Canned()
        {
            server.listen();
            rig = std::make_unique<StoreRig>(server.baseUrl());
            AppState::setCurrent(rig->store.get());
            st = std::make_unique<ChatState>();
            st->setTid(5);
        }
        ~Canned()
        {
            st.reset();
            AppState::setCurrent(nullptr);
        }
        void load(const QList<qint64> &ids, bool withUser = true)
        {
            server.answer(QStringLiteral("GET /api/chats/5"), 200, conversation(ids, withUser));
            QCoro::waitFor(st->refresh());
        }
        int asked(const QString &target) const { return int(server.targets().count(target)); }
    };

    std::unique_ptr<ChatFixture> f;

    int loads() const { return int(f->requests("GET", QStringLiteral("/api/chats/%1").arg(f->tid)).size()); }
    int reads() const { return int(f->requests("POST", QStringLiteral("/api/chats/%1/read").arg(f->tid)).size()); }
    // Every load started so far has answered (each ends with its read mark);
    // with a poller, it has also chosen its next wait, which under load can
    // come well after the read mark reached the service.
    void settle(const QObject *poller = nullptr)
    {
        QTRY_COMPARE(reads(), loads());
        if (poller)
            QTRY_COMPARE(f->clock.pendingFor(poller), 1);
        QTest::qWait(20);
    }

    // Started with its socket open and both first loads (the page's and the
    // poll's) answered; with `watchPoll`, also with the poll's next wait chosen.
    void startLive(ChatState &st, bool watchPoll)
    {
        st.start();
        QTRY_VERIFY(st.wsOpen());
        QTRY_VERIFY(loads() >= 2);
        settle(watchPoll ? &st : nullptr);
    }

    std::unique_ptr<ChatState> liveState()
    {
        auto st = std::make_unique<ChatState>();
        st->setTid(f->tid);
        return st;
    }

private slots:
    void initTestCase()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!QIODevice::peek).*")));
    }
    void cleanup() { f.reset(); }

    // ---- The merge rules ----

    void dedupe_data()
    {
        QTest::addColumn<QList<qint64>>("loaded");
        QTest::addColumn<QList<qint64>>("kept");
        QTest::newRow("repeats and zeros") << QList<qint64>{5, 5, 0, 7, 0} << QList<qint64>{5, 0, 7, 0};
        QTest::newRow("negative ids stay") << QList<qint64>{-1, -1, 2} << QList<qint64>{-1, -1, 2};
        QTest::newRow("later repeat") << QList<qint64>{1, 2, 1, 3} << QList<qint64>{1, 2, 3};
        QTest::newRow("empty") << QList<qint64>{} << QList<qint64>{};
    }
    void dedupe()
    {
        QFETCH(QList<qint64>, loaded);
        QFETCH(QList<qint64>, kept);
        QCOMPARE(idsOf(ChatMerge::dedupe(msgs(loaded))), kept);
    }

    void sameAsShown_data()
    {
        QTest::addColumn<QList<qint64>>("shown");
        QTest::addColumn<QList<qint64>>("loaded");
        QTest::addColumn<bool>("same");
        QTest::newRow("last id differs") << QList<qint64>{1, 2, 3} << QList<qint64>{1, 2, 9} << false;
        QTest::newRow("same count and last id") << QList<qint64>{1, 2, 3} << QList<qint64>{4, 2, 3} << true;
        QTest::newRow("one more") << QList<qint64>{1, 2} << QList<qint64>{1, 2, 3} << false;
        QTest::newRow("both empty") << QList<qint64>{} << QList<qint64>{} << true;
        QTest::newRow("emptied") << QList<qint64>{1} << QList<qint64>{} << false;
    }
    void sameAsShown()
    {
        QFETCH(QList<qint64>, shown);
        QFETCH(QList<qint64>, loaded);
        QFETCH(bool, same);
        QCOMPARE(ChatMerge::sameAsShown(msgs(shown), msgs(loaded)), same);
    }

    void pushed_data()
    {
        QTest::addColumn<QList<qint64>>("shown");
        QTest::addColumn<qint64>("pushed");
        QTest::addColumn<QList<qint64>>("result");   // empty: dropped
        QTest::newRow("between") << QList<qint64>{2, 4, 8} << qint64(6) << QList<qint64>{2, 4, 6, 8};
        QTest::newRow("after all") << QList<qint64>{2, 4, 8} << qint64(9) << QList<qint64>{2, 4, 8, 9};
        QTest::newRow("first") << QList<qint64>{2, 4, 8} << qint64(1) << QList<qint64>{1, 2, 4, 8};
        QTest::newRow("known id") << QList<qint64>{2, 4, 8} << qint64(4) << QList<qint64>{};
        QTest::newRow("id 0") << QList<qint64>{2, 4, 8} << qint64(0) << QList<qint64>{};
        QTest::newRow("into empty") << QList<qint64>{} << qint64(3) << QList<qint64>{3};
        QTest::newRow("before zeros") << QList<qint64>{0, 5} << qint64(3) << QList<qint64>{0, 3, 5};
    }
    void pushed()
    {
        QFETCH(QList<qint64>, shown);
        QFETCH(qint64, pushed);
        QFETCH(QList<qint64>, result);
        const auto merged = ChatMerge::withPushed(msgs(shown), msgs({pushed}).first());
        QCOMPARE(merged ? idsOf(*merged) : QList<qint64>{}, result);
    }

    // A grown list inserts only its new rows, so the view keeps its place.
    void modelInsertsNewRowsOnly()
    {
        MessageList model;
        model.setMessages(msgs({1, 2}));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.setMessages(msgs({1, 2, 3}));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 2);
        QCOMPARE(removed.size(), 0);
        Msg image = msgs({4}).first();
        image.kind = QStringLiteral("image");
        image.body = QStringLiteral("static/media/a.jpg");
        Msg odd = msgs({5}).first();
        odd.kind = QStringLiteral("Image");
        model.setMessages(msgs({1, 2, 3}) << image << odd);
        QCOMPARE(model.count(), 5);
        QCOMPARE(model.data(model.index(3), MessageList::IsImageRole).toBool(), true);
        QVERIFY(model.data(model.index(3), MessageList::ImageUrlRole).toString().endsWith("/static/media/a.jpg"));
        // Only "image" exactly is a picture.
        QCOMPARE(model.data(model.index(4), MessageList::IsImageRole).toBool(), false);
        QCOMPARE(model.data(model.index(4), MessageList::ImageUrlRole).toString(), QString());
    }

    // ---- Loads, from canned answers ----

    void loadedListIsDeduplicated()
    {
        Canned c;
        // Messages without an id the client can read are not shown.
        c.load({5, 5, 0, 7, 0});
        QCOMPARE(idsOf(c.st->messages()), (QList<qint64>{5, 7}));
        QCOMPARE(c.st->messageCount(), 2);
    }

    // Same length and last id: the shown list is left as it is; anything else replaces it.
    void replaceOnlyWhenItChanged()
    {
        Canned c;
        c.load({1, 2, 3});
        QSignalSpy changed(c.st.get(), &ChatState::messagesChanged);
        c.load({4, 2, 3});
        QCOMPARE(changed.size(), 0);
        QCOMPARE(idsOf(c.st->messages()), (QList<qint64>{1, 2, 3}));
        c.load({1, 2, 9});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(idsOf(c.st->messages()), (QList<qint64>{1, 2, 9}));
        // A successful empty load empties the list.
        c.load({});
        QCOMPARE(c.st->messageCount(), 0);
    }

    // A failed load keeps the messages and the peer (a poll never blanks the page).
    void failedLoadKeepsWhatIsShown()
    {
        Canned c;
        c.load({1, 2, 3});
        QVERIFY(c.st->hasPeer());
        c.server.answer(QStringLiteral("GET /api/chats/5"), 500, "{}");
        QCoro::waitFor(c.st->refresh());
        QCOMPARE(idsOf(c.st->messages()), (QList<qint64>{1, 2, 3}));
        QCOMPARE(c.st->peerId(), 3);
        // A failed load sends no read mark.
        QCOMPARE(c.asked(QStringLiteral("POST /api/chats/5/read")), 1);
    }

    // A load without "user" keeps the peer it had (none at first, and then no
    // compatibility request either).
    void loadWithoutUserKeepsThePeer()
    {
        Canned c;
        c.load({1}, false);
        QVERIFY(!c.st->hasPeer());
        QCOMPARE(c.asked(QStringLiteral("GET /api/users/3/compatibility")), 0);
        c.load({1});
        QCOMPARE(c.st->peerId(), 3);
        QCOMPARE(c.st->peer()->nickname, QStringLiteral("阿青"));
        c.load({1, 2}, false);
        QCOMPARE(c.st->peerId(), 3);
        QCOMPARE(c.st->peer()->nickname, QStringLiteral("阿青"));
    }

    // The score is asked on every load until the service has one, then never again.
    void compatibilityAskedUntilNonZero()
    {
        Canned c;
        c.server.answer(QStringLiteral("GET /api/users/3/compatibility"), {{"score", 0}});
        c.load({1});
        QCOMPARE(c.st->compatScore(), 0);
        c.load({1});
        QCOMPARE(c.asked(QStringLiteral("GET /api/users/3/compatibility")), 2);
        c.server.answer(QStringLiteral("GET /api/users/3/compatibility"), {{"compat", QJsonObject{{"score", 87}}}});
        c.load({1});
        QCOMPARE(c.st->compatScore(), 87);
        c.load({1});
        c.load({1});
        QCOMPARE(c.asked(QStringLiteral("GET /api/users/3/compatibility")), 3);
    }

    // A peer with id 0 is shown but never asked about.
    void peerWithoutIdIsNotAsked()
    {
        Canned c;
        c.server.answer(QStringLiteral("GET /api/chats/5"), 200, conversation({1}, true, 0));
        QCoro::waitFor(c.st->refresh());
        QVERIFY(c.st->hasPeer());
        QCOMPARE(c.st->peerId(), 0);
        QCOMPARE(c.asked(QStringLiteral("GET /api/users/0/compatibility")), 0);
    }

    // With nobody signed in, my uid is 0: a sender of 0 is not a sender the
    // client can read, and such a message is not shown as anyone's.
    void signedOutUidIsZero()
    {
        Canned c;
        const QJsonObject o{{"messages", QJsonArray{QJsonObject{{"id", 1}, {"sender_id", 0}},
                                                   QJsonObject{{"id", 2}, {"sender_id", 3}}}}};
        c.server.answer(QStringLiteral("GET /api/chats/5"), o);
        QCoro::waitFor(c.st->refresh());
        QCOMPARE(c.st->messageCount(), 1);
        QCOMPARE(c.st->messages().at(0).id, 2);
        QCOMPARE(c.st->messages().at(0).mine, false);
    }

    // ---- Live, against the stand-in ----

    // Overlapping loads: an older answer that arrives after a newer one changes nothing.
    void newestLoadWins()
    {
        f = std::make_unique<ChatFixture>();
        auto st = liveState();
        QCoro::waitFor(st->refresh());
        const int shown = st->messageCount();
        const QString path = QStringLiteral("/api/chats/%1").arg(f->tid);
        f->service.holdRoute("GET", path, 1);
        auto older = st->refresh();
        QTRY_COMPARE(f->service.heldCount("GET", path), 1);
        QVERIFY(f->service.sendMessageAs(f->peer, f->tid, QStringLiteral("新消息")) > 0);
        QCoro::waitFor(st->refresh());
        QCOMPARE(st->messageCount(), shown + 1);
        f->service.releaseRoute("GET", path);
        QCoro::waitFor(std::move(older));
        QCOMPARE(st->messageCount(), shown + 1);
        QCOMPARE(st->messages().last().body, QStringLiteral("新消息"));
    }

    // Polls slower than their period: each answer comes after the next round
    // has started, and still shows; an older one never replaces a newer one.
    void slowPollsStillLand()
    {
        f = std::make_unique<ChatFixture>();
        auto st = liveState();
        QCoro::waitFor(st->refresh());
        const int shown = st->messageCount();
        const QString path = QStringLiteral("/api/chats/%1").arg(f->tid);
        f->service.holdRoute("GET", path);
        QVERIFY(f->service.sendMessageAs(f->peer, f->tid, QStringLiteral("第一条")) > 0);
        auto first = st->refresh();
        QTRY_COMPARE(f->service.heldCount("GET", path), 1);
        QVERIFY(f->service.sendMessageAs(f->peer, f->tid, QStringLiteral("第二条")) > 0);
        auto second = st->refresh();
        QTRY_COMPARE(f->service.heldCount("GET", path), 2);

        QVERIFY(f->service.releaseOldest("GET", path));
        QCoro::waitFor(std::move(first));
        QCOMPARE(st->messageCount(), shown + 1);
        QCOMPARE(st->messages().last().body, QStringLiteral("第一条"));
        f->service.releaseRoute("GET", path);
        QCoro::waitFor(std::move(second));
        QCOMPARE(st->messageCount(), shown + 2);
        QCOMPARE(st->messages().last().body, QStringLiteral("第二条"));
    }

    // A message pushed on the socket shows at once, even while every load fails.
    void pushedMessageShowsWithoutALoad()
    {
        f = std::make_unique<ChatFixture>();
        auto st = liveState();
        startLive(*st, false);
        if (QTest::currentTestFailed())
            return;
        const int shown = st->messageCount();
        QVERIFY(shown > 0);
        f->service.failRoute("GET", QStringLiteral("/api/chats/%1").arg(f->tid), 500, QStringLiteral("坏了"));
        const int id = f->service.sendMessageAs(f->peer, f->tid, QStringLiteral("推送来的"));
        QTRY_COMPARE(st->messageCount(), shown + 1);
        QCOMPARE(st->messages().last().id, id);
        QCOMPARE(st->messages().last().body, QStringLiteral("推送来的"));
        QCOMPARE(st->messages().last().mine, false);
        // The frame also asked for a reload (which failed and kept the list).
        QTRY_VERIFY(loads() > 2);
        QCOMPARE(st->messageCount(), shown + 1);
    }

    // The poll waits 5 s while the socket is not open, 30 s while it is; after
    // a drop it keeps the 30 s pace until the reconnect reports connecting.
    void pollPace()
    {
        f = std::make_unique<ChatFixture>();
        auto st = liveState();
        startLive(*st, true);
        if (QTest::currentTestFailed())
            return;
        // The wait pending now may have been chosen before the socket opened: run it out.
        QCOMPARE(loads(), 2);
        f->clock.advance(30s);
        QTRY_COMPARE(loads(), 3);
        settle(st.get());
        f->clock.advance(29s);
        settle(st.get());
        QCOMPARE(loads(), 3);
        f->clock.advance(1s);
        QTRY_COMPARE(loads(), 4);
        settle(st.get());

        // Drop, and keep the reconnects failing: the socket reports connecting.
        f->service.refuseNextChatHandshake(503, 100);
        QVERIFY(f->service.dropChatSocket(f->me));
        QTRY_COMPARE(st->socket()->attempts(), 1);
        QVERIFY(st->wsOpen());
        f->clock.advance(1s);
        QVERIFY(!st->wsOpen());
        // The 30 s wait chosen while open runs out, then the pace is 5 s.
        f->clock.advance(29s);
        QTRY_COMPARE(loads(), 5);
        settle(st.get());
        QCOMPARE(st->socket()->state(), ChatSocket::State::Connecting);
        f->clock.advance(4s);
        settle(st.get());
        QCOMPARE(loads(), 5);
        f->clock.advance(1s);
        QTRY_COMPARE(loads(), 6);
    }

    // Leaving the conversation: the socket closes with 1000 and nothing more
    // is asked for it.
    void stopEndsEverything()
    {
        f = std::make_unique<ChatFixture>();
        auto st = liveState();
        startLive(*st, false);
        if (QTest::currentTestFailed())
            return;
        st->stop();
        QVERIFY(!st->socket());
        QVERIFY(!st->wsOpen());
        QTRY_COMPARE(f->service.chatSocketCount(), 0);
        QCOMPARE(f->service.chatCloseCodes(), QList<int>{1000});
        const int before = loads();
        f->clock.advance(10min);
        QTest::qWait(100);
        QCOMPARE(loads(), before);
        QCOMPARE(f->handshakes(), 1);
    }

    // The page going away stops the same way.
    void destroyedStateClosesItsSocket()
    {
        f = std::make_unique<ChatFixture>();
        auto st = liveState();
        startLive(*st, false);
        if (QTest::currentTestFailed())
            return;
        st.reset();
        QTRY_COMPARE(f->service.chatSocketCount(), 0);
        QCOMPARE(f->service.chatCloseCodes(), QList<int>{1000});
        const int before = loads();
        f->clock.advance(10min);
        QTest::qWait(100);
        QCOMPARE(loads(), before);
    }

    // Opening loads the conversation (twice: the page and the poll's first
    // round), the applied skins and the score, and marks it read.
    void startLoadsAndMarksRead()
    {
        f = std::make_unique<ChatFixture>();
        auto st = liveState();
        st->start();
        QTRY_COMPARE(loads(), 2);
        QTRY_COMPARE(reads(), 2);
        QCOMPARE(f->requests("GET", QStringLiteral("/api/skins")).size(), 1);
        QTRY_VERIFY(st->compatScore() > 0);
        QCOMPARE(st->peerId(), f->peer);
        QVERIFY(st->messageCount() > 0);
    }

    void sendText_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("sent");   // empty: nothing sent, input kept
        QTest::newRow("trimmed") << QStringLiteral("  你好 \n") << QStringLiteral("你好");
        QTest::newRow("blanks only") << QStringLiteral("  \n \t") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void sendText()
    {
        QFETCH(QString, input);
        QFETCH(QString, sent);
        f = std::make_unique<ChatFixture>();
        auto st = liveState();
        QCoro::waitFor(st->refresh());
        const int shown = st->messageCount();
        st->setInput(input);
        QCOMPARE(st->canSend(), !sent.isEmpty());
        QCoro::waitFor(st->sendText());
        const auto posts = f->requests("POST", QStringLiteral("/api/chats/%1/messages").arg(f->tid));
        if (sent.isEmpty()) {
            QCOMPARE(posts.size(), 0);
            QCOMPARE(st->input(), input);
            return;
        }
        QCOMPARE(posts.size(), 1);
        QCOMPARE(StoreFixture::body(posts.first()).value("text").toString(), sent);
        QCOMPARE(StoreFixture::body(posts.first()).value("kind").toString(), QStringLiteral("text"));
        QCOMPARE(st->input(), QString());
        // Reloaded after the send.
        QCOMPARE(st->messageCount(), shown + 1);
        QCOMPARE(st->messages().last().mine, true);
    }

    // A failed send shows the store's toast and puts the text back, unless
    // something new was typed meanwhile.
    void failedSendKeepsTheText()
    {
        f = std::make_unique<ChatFixture>();
        auto st = liveState();
        const QString path = QStringLiteral("/api/chats/%1/messages").arg(f->tid);
        f->service.failRoute("POST", path, 400, QStringLiteral("消息太长了"));
        st->setInput(QStringLiteral("在吗"));
        QCoro::waitFor(st->sendText());
        QCOMPARE(st->input(), QStringLiteral("在吗"));
        QCOMPARE(f->store->toastText(), QStringLiteral("消息太长了"));

        f->service.holdRoute("POST", path, 1);
        auto sending = st->sendText();
        QCOMPARE(st->input(), QString());
        QTRY_COMPARE(f->service.heldCount("POST", path), 1);
        st->setInput(QStringLiteral("新写的"));
        f->service.releaseRoute("POST", path);
        QCoro::waitFor(std::move(sending));
        QCOMPARE(st->input(), QStringLiteral("新写的"));
    }

    // A picture: re-encoded, uploaded, sent as an image message naming the
    // upload, reloaded; `uploading` is true for the whole way.
    void sendPicture()
    {
        f = std::make_unique<ChatFixture>();
        auto st = liveState();
        QCoro::waitFor(st->refresh());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("pic.jpg"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(sampleJpeg(QSize(2400, 1200), Qt::red));
        out.close();
        QSignalSpy uploading(st.get(), &ChatState::uploadingChanged);
        QCoro::waitFor(st->sendPicture(QUrl::fromLocalFile(file)));
        QCOMPARE(uploading.size(), 2);
        QVERIFY(!st->uploading());
        const auto posts = f->requests("POST", QStringLiteral("/api/chats/%1/messages").arg(f->tid));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(StoreFixture::body(posts.first()).value("kind").toString(), QStringLiteral("image"));
        QCOMPARE(st->messages().last().kind, QStringLiteral("image"));
        QVERIFY(st->messages().last().body.contains(QStringLiteral("/static/uploads/")));
        QCOMPARE(StoreFixture::body(posts.first()).value("text").toString(), st->messages().last().body);

        // The upload: one part "file" named vorn_<seconds>.jpg, a JPEG no longer than 1600 px.
        const auto uploads = f->requests("POST", QStringLiteral("/api/upload"));
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.first().body.size(), uploads.first().bodySize);
        const QByteArray boundary = MultipartParser::boundary(uploads.first().header("Content-Type"));
        bool ok = false;
        const auto parts = MultipartParser::parse(uploads.first().body, boundary, &ok);
        QVERIFY(ok);
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.first().name, QStringLiteral("file"));
        QVERIFY2(QRegularExpression(QStringLiteral("^vorn_\\d+\\.jpg$")).match(parts.first().fileName).hasMatch(),
                 qPrintable(parts.first().fileName));
        QCOMPARE(parts.first().contentType, QByteArray("image/jpeg"));
        QImage sent;
        QVERIFY(sent.loadFromData(parts.first().data, "JPEG"));
        QCOMPARE(sent.size(), QSize(1600, 800));
    }

    // An unreadable file does nothing; a failed upload sends nothing and ends `uploading`.
    void pictureFailures()
    {
        f = std::make_unique<ChatFixture>();
        auto st = liveState();
        QTemporaryDir dir;
        const QString junk = dir.filePath(QStringLiteral("junk.jpg"));
        QFile out(junk);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("not a picture");
        out.close();
        QSignalSpy uploading(st.get(), &ChatState::uploadingChanged);
        QCoro::waitFor(st->sendPicture(QUrl::fromLocalFile(junk)));
        QCOMPARE(uploading.size(), 0);
        QCOMPARE(f->requests("POST", QStringLiteral("/api/upload")).size(), 0);

        const QString good = dir.filePath(QStringLiteral("ok.jpg"));
        QFile ok(good);
        QVERIFY(ok.open(QIODevice::WriteOnly));
        ok.write(sampleJpeg(QSize(40, 40), Qt::blue));
        ok.close();
        f->service.failRoute("POST", QStringLiteral("/api/upload"), 413, QStringLiteral("图片过大"));
        QCoro::waitFor(st->sendPicture(QUrl::fromLocalFile(good)));
        QCOMPARE(uploading.size(), 2);
        QVERIFY(!st->uploading());
        QCOMPARE(f->store->toastText(), QStringLiteral("图片上传失败：图片过大"));
        QCOMPARE(f->requests("POST", QStringLiteral("/api/chats/%1/messages").arg(f->tid)).size(), 0);
    }

    // The service takes picture messages only for pictures this user uploaded.
    void pictureMessagesNeedOwnUploads()
    {
        f = std::make_unique<ChatFixture>();
        const bool sent = QCoro::waitFor(
            f->store->sendMessage(f->tid, QStringLiteral("https://elsewhere.example/a.jpg"), QStringLiteral("image")));
        QVERIFY(!sent);
        QCOMPARE(f->store->toastText(), QStringLiteral("图片地址无效"));
        const bool seeded = QCoro::waitFor(
            f->store->sendMessage(f->tid, QStringLiteral("static/media/chat_lake.jpg"), QStringLiteral("image")));
        QVERIFY(!seeded);
    }
};

QTEST_MAIN(TestChatState)
#include "tst_chat_state.moc"

// Conversations, moments, notices and check-in end to end: the real client and
// store against the in-process stand-in service.
#include "SampleJpeg.h"
#include "StoreTestCase.h"

#include <QJsonArray>
#include <QTest>

namespace {

QByteArray smallJpeg()
{
    return sampleJpeg(QSize(8, 8), Qt::darkCyan);
}

}

class TestStoreFlows : public StoreTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { keepSettingsApart(); }

    void init()
    {
        startSignedIn();
        if (QTest::currentTestFailed())
            return;
        m_me = m_rig->store->me()->id;
    }

    void cleanup() { stopAll(); }

    void conversationRoundTrip()
    {
        AppState &s = *m_rig->store;
        QVERIFY(!s.threads().isEmpty());
        const ChatThread thread = s.threads().first();
        const int peer = int(thread.user.id);

        run(s.sendMessage(thread.id, QStringLiteral("周末去看展吗")));
        QVERIFY(!s.toast());
        m_service->sendMessageAs(peer, int(thread.id), QStringLiteral("好呀"));
        run(s.refreshThreads());
        QVERIFY(s.unread() >= 1);

        const AppState::ThreadLoad load = run(s.threadMessages(thread.id, m_me));
        QVERIFY(load.ok);
        QVERIFY(load.peer);
        QCOMPARE(load.peer->id, peer);
        QVERIFY(load.messages.size() >= 2);
        const Msg mine = load.messages.at(load.messages.size() - 2);
        const Msg theirs = load.messages.last();
        QCOMPARE(mine.body, QStringLiteral("周末去看展吗"));
        QCOMPARE(mine.mine, true);
        QCOMPARE(theirs.body, QStringLiteral("好呀"));
        QCOMPARE(theirs.mine, false);
        QCOMPARE(theirs.whenText.size(), 16);

        // The read mark lowers the count on the next refresh, not before.
        const qint64 before = s.unread();
        run(s.refreshThreads());
        QVERIFY(s.unread() < before);

        // A picture message carries the uploaded picture's address.
        const auto url = run(s.uploadImage(smallJpeg()));
        QVERIFY(url);
        run(s.sendMessage(thread.id, *url, QStringLiteral("image")));
        QVERIFY2(!s.toast(), qPrintable(s.toast().value_or(QString())));
        const AppState::ThreadLoad again = run(s.threadMessages(thread.id, m_me));
        QCOMPARE(again.messages.last().kind, QStringLiteral("image"));
        QCOMPARE(again.messages.last().body, *url);
    }

    void someoneElsesConversationReadsAsFailure()
    {
        AppState &s = *m_rig->store;
        // A conversation the demo account is not part of: a second user
        // matches with someone.
        StoreRig other(m_service->baseUrl());
        const QString phone = QStringLiteral("13800000001");
        const auto code = run(other.store->sendCode(phone));
        QVERIFY(code);
        run(other.store->login(phone, *code, QString()));
        QCOMPARE(other.store->boot(), AppState::Boot::Ready);
        run(other.store->loadDiscover());
        QVERIFY(!other.store->discover().isEmpty());
        const qint64 peer = other.store->discover().first().user.id;
        m_service->makeLike(int(peer), m_service->userIdForPhone(phone));
        run(other.store->likeUser(peer));
        QVERIFY(other.store->matchPeek());
        const qint64 foreign = other.store->matchPeek()->sid;
        QVERIFY(foreign > 0);
        API::setHost(m_service->baseUrl());
        const AppState::ThreadLoad load = run(s.threadMessages(foreign, m_me));
        QVERIFY(!load.ok);
        QVERIFY(load.messages.isEmpty());
        QVERIFY(!run(s.deleteChat(foreign)));
        QVERIFY(s.toast());
    }

    void deleteAndGift()
    {
        AppState &s = *m_rig->store;
        QVERIFY(s.threads().size() >= 2);
        const ChatThread gone = s.threads().first();
        const ChatThread kept = s.threads().last();

        const JsonResult shop = run(m_rig->api->getObject(QStringLiteral("/api/gifts/shop")));
        QVERIFY(shop.ok());
        const QJsonObject gift = shop.value.value(QStringLiteral("gifts")).toArray().first().toObject();
        m_service->setPoints(m_service->demoUserId(), 10000);
        QVERIFY(run(s.sendGift(kept.id, gift.value(QStringLiteral("key")).toString(), gift.value(QStringLiteral("name")).toString())));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("已送出 ") + gift.value(QStringLiteral("name")).toString()));
        QVERIFY(s.me()->points < 10000);

        QVERIFY(run(s.deleteChat(gone.id)));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("会话已删除")));
        for (const ChatThread &t : s.threads())
            QVERIFY(t.id != gone.id);
    }

    void publishLikeAndComment()
    {
        AppState &s = *m_rig->store;
        run(s.loadScenes());
        QVERIFY(!s.scenes().isEmpty());
        const auto url = run(s.uploadImage(smallJpeg()));
        QVERIFY(url);
        QVERIFY(run(s.publish(QStringLiteral("窗边的光"), s.scenes().first().key, QStringLiteral("mutual"), {*url})));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("已发布")));
        const auto mine = std::find_if(s.posts().cbegin(), s.posts().cend(),
                                       [](const Post &p) { return p.text == QStringLiteral("窗边的光"); });
        QVERIFY(mine != s.posts().cend());
        const Post post = *mine;
        QCOMPARE(post.media.size(), 1);
        QVERIFY(post.media.first().endsWith(url->section(QLatin1Char('/'), -1)));

        auto find = [&s](qint64 id) {
            for (const Post &p : s.posts()) {
                if (p.id == id)
                    return p;
            }
            return Post{};
        };
        run(s.toggleLike(post));
        QCOMPARE(find(post.id).liked, !post.liked);
        run(s.toggleLike(post));
        QCOMPARE(find(post.id).liked, post.liked);
        QVERIFY(run(s.comment(post, QStringLiteral("真好看"))));
        QCOMPARE(find(post.id).commentCount, post.commentCount + 1);
    }

    void noticesReadMarks()
    {
        AppState &s = *m_rig->store;
        run(s.loadNotices());
        QVERIFY(!s.notices().isEmpty());
        QVERIFY(s.noticeUnread() >= 1);
        const auto unread = std::find_if(s.notices().cbegin(), s.notices().cend(), [](const Notice &n) { return !n.read; });
        QVERIFY(unread != s.notices().cend());
        const qint64 before = s.noticeUnread();
        run(s.markNoticeRead(unread->id));
        QCOMPARE(s.noticeUnread(), before - 1);
        run(s.markAllNoticesRead());
        QCOMPARE(s.noticeUnread(), 0);
        run(s.loadNotices());
        QCOMPARE(s.noticeUnread(), 0);
        run(s.refreshThreads());
        QCOMPARE(s.noticeUnread(), 0);
    }

    void checkinOncePerDay()
    {
        AppState &s = *m_rig->store;
        QVERIFY(!s.checkinDays().isEmpty());
        const qint64 points = s.me()->points;
        run(s.refreshAfterCheckin());
        QVERIFY2(s.toast() && s.toast()->startsWith(QStringLiteral("签到成功")), qPrintable(s.toast().value_or(QString())));
        QCOMPARE(s.me()->checkedInToday, true);
        QVERIFY(s.me()->points > points);
        QVERIFY(s.todayPoints() > 0);

        run(s.refreshAfterCheckin());
        QVERIFY(s.toast());
        QVERIFY(!s.toast()->startsWith(QStringLiteral("签到成功")));
        QVERIFY(!s.toast()->startsWith(QStringLiteral("请求失败")));
    }

    void privacyAndSkins()
    {
        AppState &s = *m_rig->store;
        run(s.loadPrivacy());
        const PrivacyPrefs before = s.privacy();
        run(s.savePrivacy(QJsonObject{{QStringLiteral("hide_active"), !before.hideActive}}));
        QCOMPARE(s.toast(), std::optional<QString>(QStringLiteral("已保存")));
        QCOMPARE(s.privacy(), PrivacyPrefs(!before.hideActive, before.notifyMatch, before.notifyMessage));
        run(s.loadPrivacy());
        QCOMPARE(s.privacy().hideActive, !before.hideActive);

        run(s.loadSkinApplied());
        QVERIFY(!s.skinBubble().isEmpty());
        QVERIFY(!s.skinFont().isEmpty());
        QVERIFY(!s.skinBoard().isEmpty());
    }

private:
    qint64 m_me = 0;
};

QTEST_MAIN(TestStoreFlows)
#include "tst_store_flows.moc"

// Ids past 2^53 in the running app. Real services hand out 64-bit ids, and a
// JS number keeps integers exactly only up to 2^53: an id that passed through
// one came back as its neighbour (9007199254740993 as ...992), so the wrong
// person was unblocked and the wrong gift redeemed. The stand-in is seeded
// with such ids for a person, a conversation, a block, a cabinet gift, a
// ticket, a post, a comment and a notice; every route that names one is then
// driven through the app's own pages, and the exact id must reach the service.
#include "AppDriver.h"

#include <ServiceStore.h>

#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QQmlApplicationEngine>
#include <QQmlComponent>

#include <functional>
#include <limits>
#include <memory>
#include <utility>

using namespace AppDriver;
using namespace Qt::StringLiterals;

namespace {

// The pages that the me tab and the chat present, hosted in the app's window.
const QByteArray kHost = R"(
import QtQuick
import Vorn.UI
import Vorn.Points
import Vorn.Me
import Vorn.Account
import Vorn.Discover
Item {
    id: host
    property string tid
    Sheet { objectName: "blocksSheet"; page: Component { BlocksView {} } }
    Sheet { objectName: "cabinetSheet"; page: Component { CabinetView {} } }
    Sheet { objectName: "feedbackSheet"; page: Component { FeedbackView {} } }
    Sheet { objectName: "noticesSheet"; page: Component { NoticesView {} } }
    Sheet { objectName: "likesSheet"; page: Component { LikesPage {} } }
    Sheet { objectName: "giftSendSheet"; page: Component { GiftSendSheet { tid: host.tid; peerName: "远方" } } }
}
)";

// The ids one run gives everything: `id` for the person, the conversation and
// its messages, the gift, the ticket, the post, its comment and the notice;
// `blocked`, `liker` and `skipped` for three more people (a block is named by
// the person).
struct Ids
{
    qint64 id;
    qint64 blocked;
    qint64 liker;
    qint64 skipped;
};

ServiceUser person(qint64 id, const QString &name)
{
    ServiceUser u;
    u.id = id;
    u.nickname = name;
    u.gender = u"f"_s;
    u.seekGender = u"m"_s;
    u.age = 27;
    u.city = u"杭州"_s;
    u.bio = u"喜欢看海"_s;
    u.avatar = u"demo_02"_s;
    u.onboarding = u"done"_s;
    return u;
}

void seed(VornService &service, const Ids &ids)
{
    ServiceStore &store = service.store();
    const qint64 me = service.demoUserId();
    store.users.insert(ids.id, person(ids.id, u"远方"_s));
    store.users.insert(ids.blocked, person(ids.blocked, u"拉黑的人"_s));
    store.users.insert(ids.liker, person(ids.liker, u"喜欢你的人"_s));
    store.user(me)->blocked.insert(ids.blocked, u"打扰"_s);
    store.user(ids.liker)->liked.insert(me);
    store.users.insert(ids.skipped, person(ids.skipped, u"路过的人"_s));
    store.user(ids.skipped)->liked.insert(me);

    // A match with a conversation: both like each other.
    store.user(me)->liked.insert(ids.id);
    store.user(ids.id)->liked.insert(me);
    // Counters seeded for one record and put back, so that the next record
    // (a new match, a gift sent) never takes the same id. Messages go on
    // counting up from theirs, below the largest id.
    const qint64 conversations = std::exchange(store.nextConversationId, ids.id);
    store.nextMessageId = qMin(ids.id, std::numeric_limits<qint64>::max() - 100);
    ServiceConversation &c = store.openConversation(me, ids.id);
    store.nextConversationId = conversations;
    store.appendMessage(c, ids.id, u"text"_s, u"你好呀"_s);

    const qint64 gifts = std::exchange(store.nextGiftRecordId, ids.id);
    store.recordGift(u"rose"_s, ids.id, me);
    store.nextGiftRecordId = gifts;

    ServiceTicket t;
    t.id = ids.id;
    t.userId = me;
    t.category = u"建议"_s;
    t.content = u"希望加一个夜间模式"_s;
    t.status = u"open"_s;
    t.at = store.now();
    store.tickets.append(t);

    ServicePost p;
    p.id = ids.id;
    p.authorId = ids.id;
    p.text = u"海边的早晨"_s;
    p.scene = u"travel"_s;
    p.commentScope = u"all"_s;
    p.at = store.now();
    p.comments.append({ids.id, ids.id, u"真美"_s, store.now()});
    store.posts.insert(p.id, p);

    ServiceNotice n;
    n.id = ids.id;
    n.userId = me;
    n.title = u"大数字通知"_s;
    n.body = u"这条通知的编号很大"_s;
    n.campaignId = ids.id;
    n.at = store.now();
    store.notices.insert(n.id, n);
}

} // namespace

class TestE2eIds : public QObject
{
    Q_OBJECT

    std::unique_ptr<VornService> m_service;
    std::unique_ptr<SignedInApp> m_app;
    std::unique_ptr<QQuickItem> m_host;

    QQuickWindow *window() const { return m_app->window(); }

    // Whether the service got `method path` (with exactly this JSON body when one is given).
    bool received(const QByteArray &method, const QString &path, const QJsonObject &body = {}) const
    {
        for (const LoggedRequest &r : m_service->requestLog()) {
            if (r.method != method || r.path != path)
                continue;
            // Compared as text, digit for digit.
            const QByteArray want = QJsonDocument(body).toJson(QJsonDocument::Compact);
            if (body.isEmpty() || r.body == want)
                return true;
        }
        return false;
    }
    QString requests() const
    {
        // The last ones only: a failure message is cut after about 1,000 characters.
        QStringList out;
        for (const LoggedRequest &r : m_service->requestLog()) {
            if (!r.path.startsWith(u"/static/"_s))
                out << QString::fromLatin1(r.method) + u' ' + r.path;
        }
        return out.mid(qMax(0, out.size() - 12)).join(u'\n');
    }

    void press(QQuickItem *target)
    {
        QVERIFY(target);
        press([target = QPointer<QQuickItem>(target)]() -> QQuickItem * { return target; });
    }
    // A row found in a list that is still loading can be replaced while it is
    // scrolled into view (the tab's first load, then its refresh): find it
    // again until one stays.
    void press(const std::function<QQuickItem *()> &find)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            QPointer<QQuickItem> target;
            QTRY_VERIFY((target = find()));
            // Once more after a frame: a list that has just loaded may still grow.
            reveal(target);
            drawn();
            if (!target)
                continue;
            reveal(target);
            drawn();
            if (!target)
                continue;
            const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
            QVERIFY2(QRectF(QPointF(), window()->size()).contains(centre), qPrintable(target->objectName()));
            click(window(), target);
            return;
        }
        QFAIL("the row kept being replaced");
    }
    void press(const char *name)
    {
        press([this, name]() -> QQuickItem * {
            QQuickItem *target = item(window(), name);
            return target && target->isVisible() && target->isEnabled() ? target : nullptr;
        });
    }
    void drawn() { QVERIFY(drawFrame(window())); }
    void openSheet(const char *sheet, const char *page) { AppDriver::openSheet(window(), m_host.get(), sheet, page); }
    void escape(const char *page) { escapeFrom(window(), page); }
    // The item named `name` inside the first visible `row` that matches (the row itself without a name).
    QQuickItem *inRow(const char *row, const std::function<bool(QQuickItem *)> &match, const char *name)
    {
        for (QQuickItem *r : items(window(), row)) {
            if (match(r))
                return name ? find(r, QString::fromUtf8(name)) : r;
        }
        return nullptr;
    }
    void typeInto(const char *field, const QString &text)
    {
        QQuickItem *box = nullptr;
        QTRY_VERIFY2((box = item(window(), field)) && box->isVisible(), field);
        auto *editor = box->property("editor").value<QQuickItem *>();
        QQuickItem *input = editor ? editor : box;
        input->forceActiveFocus();
        input->setProperty("text", text);
        if (!editor)
            QMetaObject::invokeMethod(input, "textEdited");
    }
    void report()
    {
        press("reportReason_0");
        press("reportSubmit");
    }

private slots:
    void everyIdRoute_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("blocked");
        QTest::addColumn<qint64>("liker");
        QTest::addColumn<qint64>("skipped");
        // Odd ids past 2^53 have no double of their own.
        QTest::newRow("2^53+1") << qint64(9007199254740993) << qint64(9007199254740995) << qint64(9007199254740997)
                                << qint64(9007199254740999);
        constexpr qint64 top = std::numeric_limits<qint64>::max();
        QTest::newRow("2^63-1") << top << top - 2 << top - 4 << top - 6;
    }

    void everyIdRoute()
    {
        QFETCH(qint64, id);
        QFETCH(qint64, blocked);
        QFETCH(qint64, liker);
        QFETCH(qint64, skipped);
        const QString n = QString::number(id);

        m_service = std::make_unique<VornService>();
        QVERIFY(m_service->listen(0));
        seed(*m_service, {id, blocked, liker, skipped});
        m_app = std::make_unique<SignedInApp>(*m_service);
        QVERIFY(m_app->started);
        QQmlComponent component(m_app->app->engine());
        component.setData(kHost, QUrl(u"qrc:/tst_e2e_ids/Host.qml"_s));
        m_host.reset(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(m_host, qPrintable(component.errorString()));
        m_host->setParentItem(window()->contentItem());
        m_host->setProperty("tid", n);

        struct Step
        {
            const char *name;
            std::function<void()> act;
            QByteArray method;
            QString path;
            QJsonObject body;
        };
        auto chatRow = [&](QQuickItem *r) { return r->property("rowTid").toString() == n; };
        auto named = [](const char *label, const QString &text) {
            return [label, text](QQuickItem *r) {
                QQuickItem *t = find(r, QString::fromUtf8(label));
                return t && t->property("text").toString() == text;
            };
        };
        const QList<Step> steps = {
            // The conversation list hands its row's id to the shell, the shell to the page.
            {"open the conversation", [&] {
                 press("tabButton_消息");
                 press([&] { return inRow("chatRow", chatRow, nullptr); });
                 QTRY_VERIFY(showing(window(), "ChatView"));
             }, "GET", u"/api/chats/"_s + n},
            {"the conversation's socket", [] {}, "GET", u"/ws/chat/"_s + n},
            {"mark it read", [] {}, "POST", u"/api/chats/"_s + n + u"/read"_s},
            {"send a message", [&] {
                 typeInto("chatInput", u"你好"_s);
                 press("chatSendButton");
             }, "POST", u"/api/chats/"_s + n + u"/messages"_s},
            {"report the conversation", [&] {
                 press("chatMoreButton");
                 press("chatMoreRow_举报该聊天");
                 QTRY_VERIFY(showing(window(), "reportReasonSheet"));
                 report();
             }, "POST", u"/api/chats/"_s + n + u"/report"_s},
            // The peer's id goes from the conversation to the profile sheet.
            {"the peer's profile", [&] {
                 escape("reportReasonSheet");
                 press("chatProfileButton");
                 QTRY_VERIFY(showing(window(), "userDetailView"));
             }, "GET", u"/api/users/"_s + n},
            {"report the person", [&] {
                 press("userReportButton");
                 QTRY_VERIFY(showing(window(), "reportReasonSheet"));
                 report();
             }, "POST", u"/api/users/"_s + n + u"/report"_s},
            {"the pair's report", [&] {
                 escape("reportReasonSheet");
                 press("userCompatButton");
             }, "GET", u"/api/users/"_s + n + u"/compat-report"_s},
            {"a gift in the conversation", [&] {
                 escape("CompatReportPage");
                 escape("userDetailView");
                 openSheet("giftSendSheet", "GiftSendSheet");
                 QTRY_VERIFY(!items(window(), "giftSendButton").isEmpty());
                 press([&] { return items(window(), "giftSendButton").value(0); });
             }, "POST", u"/api/chats/"_s + n + u"/gift"_s},
            {"unblock", [&] {
                 escape("GiftSendSheet");
                 openSheet("blocksSheet", "BlocksView");
                 press([&] { return inRow("blockRow", named("blockName", u"拉黑的人"_s), "unblockButton"); });
                 press("unblockAlertButton_解除");
             }, "DELETE", u"/api/blocks/"_s + QString::number(blocked)},
            {"redeem a gift", [&] {
                 escape("BlocksView");
                 openSheet("cabinetSheet", "CabinetView");
                 press([&] {
                     return inRow("cabinetItem", [&](QQuickItem *r) {
                         QQuickItem *from = find(r, u"cabinetFromLine"_s);
                         return from && from->property("text").toString().contains(u"远方"_s);
                     }, "cabinetRedeemButton");
                 });
             }, "POST", u"/api/gifts/"_s + n + u"/redeem"_s},
            {"answer a ticket", [&] {
                 escape("CabinetView");
                 openSheet("feedbackSheet", "FeedbackView");
                 QTRY_VERIFY(!items(window(), "ticketCard").isEmpty());
                 press("ticketReplyOpen");
                 typeInto("ticketReplyField", u"补充一下"_s);
                 press("ticketReplySend");
             }, "POST", u"/api/feedback/"_s + n + u"/reply"_s},
            {"read a notice", [&] {
                 escape("FeedbackView");
                 openSheet("noticesSheet", "NoticesView");
                 press([&] { return inRow("noticeRow", named("noticeTitle", u"大数字通知"_s), nullptr); });
             }, "POST", u"/api/notices/read"_s, QJsonObject{{u"id"_s, id}}},
            {"answer a like", [&] {
                 escape("NoticesView");
                 openSheet("likesSheet", "likesPage");
                 press([&] { return inRow("likesRow", named("likesRowName", u"喜欢你的人"_s), "likesAnswer"); });
             }, "POST", u"/api/discover/"_s + QString::number(liker) + u"/like"_s},
            {"skip a like", [&] {
                 press([&] { return inRow("likesRow", named("likesRowName", u"路过的人"_s), "likesSkip"); });
             }, "POST", u"/api/discover/"_s + QString::number(skipped) + u"/pass"_s},
            // Posts go by row; the report sheet gets the post's id.
            {"like a post", [&] {
                 escape("likesPage");
                 press("tabButton_动态");
                 press([&] { return inRow("postCard", named("postText", u"海边的早晨"_s), "likeButton"); });
             }, "POST", u"/api/daily/"_s + n + u"/like"_s},
            {"comment on a post", [&] {
                 press([&] { return inRow("postCard", named("postText", u"海边的早晨"_s), "commentButton"); });
                 QTRY_VERIFY(showing(window(), "CommentSheet"));
                 typeInto("commentField", u"好看"_s);
                 press("commentSend");
             }, "POST", u"/api/daily/"_s + n + u"/comments"_s},
            {"report a post", [&] {
                 escape("CommentSheet");
                 QQuickItem *card = inRow("postCard", named("postText", u"海边的早晨"_s), nullptr);
                 QVERIFY(card);
                 const QPointF at = card->mapToScene(QPointF(card->width() / 2, 20));
                 QTest::mouseClick(window(), Qt::RightButton, {}, at.toPoint());
                 press("reportPostItem");
                 QTRY_VERIFY(showing(window(), "reportReasonSheet"));
                 report();
             }, "POST", u"/api/daily/"_s + n + u"/report"_s},
            // Last: blocking ends the conversation.
            {"block the person", [&] {
                 escape("reportReasonSheet");
                 press("tabButton_消息");
                 press([&] { return inRow("chatRow", chatRow, nullptr); });
                 QTRY_VERIFY(showing(window(), "ChatView"));
                 press("chatProfileButton");
                 QTRY_VERIFY(showing(window(), "userDetailView"));
                 press("userBlockButton");
                 press("userBlockAlertButton_拉黑");
             }, "POST", u"/api/users/"_s + n + u"/block"_s},
        };
        for (const Step &step : steps) {
            step.act();
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(u"at \""_s + QString::fromUtf8(step.name) + u"\"; requests:\n"_s + requests()));
            QTRY_VERIFY2_WITH_TIMEOUT(received(step.method, step.path, step.body), qPrintable(
                u"\""_s + QString::fromUtf8(step.name) + u"\" never sent "_s + QString::fromLatin1(step.method) + u' '
                + step.path + u"; requests:\n"_s + requests()), 10000);
        }
        // Nothing went out with a neighbour's id (a JS number makes ...993 into
        // ...992, and 2^63-1 into 2^63).
        static const QRegularExpression longNumber(u"[0-9]{16,}"_s);
        const QStringList seeded{n, QString::number(blocked), QString::number(liker), QString::number(skipped)};
        for (const LoggedRequest &r : m_service->requestLog()) {
            for (const QString &text : {r.path, QString::fromUtf8(r.body)}) {
                for (auto m = longNumber.globalMatch(text); m.hasNext();) {
                    const QString number = m.next().captured(0);
                    QVERIFY2(seeded.contains(number), qPrintable(r.path + u' ' + number));
                }
            }
        }
    }

    // Each row runs its own service and app, also after a failure.
    void cleanup()
    {
        m_host.reset();
        m_app.reset();
        m_service.reset();
    }
};

QTEST_MAIN(TestE2eIds)
#include "tst_e2e_ids.moc"

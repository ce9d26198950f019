/*
 * Serves conversations between two users: the list, the unread totals, reading, sending, hiding
 * and gifts. The handlers for a single conversation start with memberConversation, which yields
 * either the stored conversation or a finished refusal to return. Text, pictures and gifts all
 * enter through store.appendMessage. What differs between the two members, namely the last message
 * read and whether the chat is hidden, is kept per user inside the conversation, so one member's
 * action leaves the other's view alone.
 */
#include "ChatRoutes.h"

#include "Router.h"
#include "ServiceStore.h"
#include "TextRules.h"

#include <QJsonArray>

#include <algorithm>
#include <variant>

namespace {
using Status = QHttpServerResponse::StatusCode;
constexpr int kNewChatsPerDay = 5;
constexpr int kMaxMessageLength = 1000;

// The conversation the path names, if the caller is one of its members.
std::variant<ServiceConversation *, QHttpServerResponse> memberConversation(ServiceStore &store, const ServiceRequest &r)
{
    // A conversation whose members have a block between them is answered as missing, and this is
    // tested before membership, so even an outsider gets "not found" there and not "forbidden".
    // The pointer returned leads into store.conversations; it is for use within the request and
    // must not be kept.
    auto it = store.conversations.find(r.id());
    if (it == store.conversations.end() || store.blockedEither(it->userA, it->userB))
        return ServiceRequest::refuse(Status::NotFound, QStringLiteral("会话不存在"));
    if (!it->hasMember(r.userId))
        return ServiceRequest::refuse(Status::Forbidden, QStringLiteral("无权访问该会话"));
    return &it.value();
}

QString previewOf(const ServiceMessage &m)
{
    // The kind is tested first because a picture's body is its address, which would be a useless
    // preview. Text is cut to 60 UTF-16 units with no mark that it was shortened.
    if (m.kind == QLatin1String("image"))
        return QStringLiteral("[图片]");
    if (m.kind == QLatin1String("gift"))
        return QStringLiteral("[礼物]");
    return m.body.left(60);
}
}

void ChatRoutes::install(Router &router, ServiceStore &store)
{
    router.add("GET", QStringLiteral("/api/chats"), [&store](const ServiceRequest &r) {
        // Pointers into the store save copying whole message histories; they hold because nothing
        // in this handler changes the conversations.
        QList<const ServiceConversation *> mine;
        int startedToday = 0;
        for (const ServiceConversation &c : store.conversations) {
            // Counted before the visibility test, so a chat no longer shown still uses up the
            // day's allowance. The day is taken at UTC+8 to agree with store.today(): a chat
            // created on 1 May at 17:00 UTC belongs to 2 May.
            if (c.hasMember(r.userId) && c.createdAt.toOffsetFromUtc(8 * 3600).date() == store.today())
                ++startedToday;
            if (store.visibleTo(c, r.userId))
                mine << &c;
        }
        // A conversation without messages is placed by its creation time, which also avoids
        // calling last() on an empty list. Equal times keep the store's order, as the sort is
        // stable.
        auto lastAt = [](const ServiceConversation *c) {
            return c->messages.isEmpty() ? c->createdAt : c->messages.last().at;
        };
        std::stable_sort(mine.begin(), mine.end(), [&](auto *a, auto *b) { return lastAt(a) > lastAt(b); });
        QJsonArray threads;
        for (const ServiceConversation *c : mine) {
            const ServiceUser *peer = store.user(c->peerOf(r.userId));
            QJsonObject t{{QStringLiteral("id"), c->id},
                          {QStringLiteral("preview"), c->messages.isEmpty() ? QString() : previewOf(c->messages.last())},
                          {QStringLiteral("last_at"), ServiceStore::iso(lastAt(c))},
                          {QStringLiteral("unread"), store.unreadIn(*c, r.userId)}};
            // When the other user cannot be found, the thread is still sent, just without "user",
            // so clients must cope with the key being absent.
            if (peer)
                t.insert(QStringLiteral("user"), store.publicProfile(*peer, r.userId));
            threads.append(t);
        }
        // Clamped at zero: seven chats in a day against a limit of five would otherwise report -2.
        return ServiceRequest::ok({{QStringLiteral("threads"), threads},
                                   {QStringLiteral("remaining_new"), qMax(0, kNewChatsPerDay - startedToday)},
                                   {QStringLiteral("new_limit"), kNewChatsPerDay}});
    });

    router.add("GET", QStringLiteral("/api/unread"), [&store](const ServiceRequest &r) {
        int total = 0, notices = 0;
        for (const ServiceConversation &c : store.conversations) {
            // The same visibility test as in the chat list, so the total equals the sum of the
            // unread numbers shown there. Notices are counted apart and not added in.
            if (store.visibleTo(c, r.userId))
                total += store.unreadIn(c, r.userId);
        }
        for (const ServiceNotice &n : store.notices) {
            if (store.noticeVisible(n, r.userId) && !n.readBy.contains(r.userId))
                ++notices;
        }
        return ServiceRequest::ok({{QStringLiteral("total"), total}, {QStringLiteral("notices"), notices}});
    });

    router.add("GET", QStringLiteral("/api/chats/{id}"), [&store](const ServiceRequest &r) {
        auto found = memberConversation(store, r);
        // QHttpServerResponse can be moved but not copied, so the refusal is moved out of the
        // local variant.
        if (auto *refusal = std::get_if<QHttpServerResponse>(&found))
            return std::move(*refusal);
        const ServiceConversation &c = *std::get<ServiceConversation *>(found);
        QJsonArray messages;
        for (const ServiceMessage &m : c.messages)
            messages.append(ServiceStore::messageJson(m));
        QJsonObject answer{{QStringLiteral("id"), c.id}, {QStringLiteral("messages"), messages}};
        if (const ServiceUser *peer = store.user(c.peerOf(r.userId)))
            answer.insert(QStringLiteral("user"), store.publicProfile(*peer, r.userId));
        return ServiceRequest::ok(answer);
    });

    router.add("POST", QStringLiteral("/api/chats/{id}/read"), [&store](const ServiceRequest &r) {
        auto found = memberConversation(store, r);
        if (auto *refusal = std::get_if<QHttpServerResponse>(&found))
            return std::move(*refusal);
        ServiceConversation &c = *std::get<ServiceConversation *>(found);
        // Marks everything up to the newest message as read. An empty conversation has no last
        // message to point at and is left as it is.
        if (!c.messages.isEmpty())
            c.lastRead[r.userId] = c.messages.last().id;
        return ServiceRequest::ok({{QStringLiteral("ok"), true}});
    });

    router.add("POST", QStringLiteral("/api/chats/{id}/messages"), [&store](const ServiceRequest &r) {
        auto found = memberConversation(store, r);
        if (auto *refusal = std::get_if<QHttpServerResponse>(&found))
            return std::move(*refusal);
        ServiceConversation &c = *std::get<ServiceConversation *>(found);
        // A missing kind counts as text. "gift" is refused by the check below, so a client cannot
        // post a gift message here without paying for it through the gift route.
        const QString kind = r.json.value(QStringLiteral("kind")).toString(QStringLiteral("text"));
        const QString text = r.json.value(QStringLiteral("text")).toString();
        if (kind != QLatin1String("text") && kind != QLatin1String("image"))
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("不支持的消息类型"));
        // Trimming serves this test only; the text is stored with its outer spaces.
        if (text.trimmed().isEmpty())
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("消息不能为空"));
        if (TextRules::graphemes(text) > kMaxMessageLength)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("消息太长了"));
        // A picture message shows a picture this user uploaded here, nothing else.
        if (kind == QLatin1String("image") && store.ownUpload(r.userId, text).isEmpty())
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("图片地址无效"));
        // The sender is whoever holds the session, never an id from the body.
        const ServiceMessage &m = store.appendMessage(c, r.userId, kind, text);
        return ServiceRequest::ok({{QStringLiteral("ok"), true}, {QStringLiteral("message"), ServiceStore::messageJson(m)}});
    });

    router.add("DELETE", QStringLiteral("/api/chats/{id}"), [&store](const ServiceRequest &r) {
        auto found = memberConversation(store, r);
        if (auto *refusal = std::get_if<QHttpServerResponse>(&found))
            return std::move(*refusal);
        ServiceConversation &c = *std::get<ServiceConversation *>(found);
        // Deleting only hides the conversation from the caller; the messages stay stored for the
        // other member. Moving the read mark to the end keeps old messages from counting as unread
        // should the chat appear again.
        c.hiddenFor.insert(r.userId);
        if (!c.messages.isEmpty())
            c.lastRead[r.userId] = c.messages.last().id;
        return ServiceRequest::ok({{QStringLiteral("ok"), true}});
    });

    router.add("POST", QStringLiteral("/api/chats/{id}/gift"), [&store](const ServiceRequest &r) {
        auto found = memberConversation(store, r);
        if (auto *refusal = std::get_if<QHttpServerResponse>(&found))
            return std::move(*refusal);
        ServiceConversation &c = *std::get<ServiceConversation *>(found);
        // Going through QVariant accepts the gift key as text or as a number, so "3" and 3 find
        // the same gift.
        const ServiceGift *gift = store.gift(r.json.value(QStringLiteral("gift")).toVariant().toString());
        if (!gift)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("礼物不存在"));
        ServiceUser &me = *store.user(r.userId);
        // A balance equal to the price is enough: 50 points for a gift of 50 leave 0, while 49 are
        // refused with nothing changed.
        if (me.points < gift->price)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("积分不足"));
        // All checks are done by now, so payment, gift record and chat message follow without a
        // way to stop halfway. me refers into the store and is read again for the answer, so the
        // calls in between must not add or remove users.
        me.points -= gift->price;
        store.recordGift(gift->key, me.id, c.peerOf(me.id));
        store.appendMessage(c, me.id, QStringLiteral("gift"), QStringLiteral("送出了礼物「%1」").arg(gift->name));
        return ServiceRequest::ok({{QStringLiteral("ok"), true}, {QStringLiteral("points"), me.points}});
    });
}

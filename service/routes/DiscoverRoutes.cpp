/*
 * Builds the deck of people to meet, records likes and passes on the caller, and serves likes,
 * profiles and pair scores. reachable() is the shared visibility rule, and a person who fails it
 * is mostly answered like one who does not exist. The liked and passed sets tie the routes
 * together: they keep people out of the deck and sort them into the lists of the likes route. A
 * like that is returned also opens a conversation.
 */
#include "DiscoverRoutes.h"

#include "Router.h"
#include "ServiceStore.h"

#include <QJsonArray>

#include <algorithm>

namespace {
using Status = QHttpServerResponse::StatusCode;

// Someone the user may meet at all: not themselves, not blocked either way, signed up.
bool reachable(const ServiceStore &store, int me, const ServiceUser &u)
{
    // An empty nickname marks an account that has not finished signing up. Since the caller is
    // excluded too, routes that should work on one's own id must test for that before calling
    // this.
    return u.id != me && !u.nickname.isEmpty() && !store.blockedEither(me, u.id);
}

QJsonObject likerJson(const ServiceStore &store, const ServiceUser &u, int me)
{
    QJsonObject o = store.publicProfile(u, me);
    o.insert(QStringLiteral("compatibility"), store.compatScore(me, u.id));
    return o;
}
}

void DiscoverRoutes::install(Router &router, ServiceStore &store)
{
    router.add("GET", QStringLiteral("/api/discover"), [&store](const ServiceRequest &r) {
        ServiceUser &me = *store.user(r.userId);
        // Missing limits become 20, and values outside 1 to 50 are pulled to the nearest bound.
        const int limit = std::clamp(r.queryInt(QStringLiteral("limit"), 20), 1, 50);
        QList<const ServiceUser *> deck;
        for (const ServiceUser &u : store.users) {
            // Anyone already liked or passed stays out, so a card does not come back after a
            // decision.
            if (!reachable(store, me.id, u) || me.liked.contains(u.id) || me.passed.contains(u.id))
                continue;
            if (!ServiceStore::seeks(me, u) || u.age < me.ageMin || u.age > me.ageMax)
                continue;
            deck << &u;
        }
        // With cityPriority, a person from the caller's city goes before one from elsewhere. When
        // both or neither live there, the score decides if useBazi is set, otherwise the most
        // recent activity. The stable sort keeps ties in the order of the store.
        std::stable_sort(deck.begin(), deck.end(), [&](const ServiceUser *a, const ServiceUser *b) {
            if (me.cityPriority && (a->city == me.city) != (b->city == me.city))
                return a->city == me.city;
            if (me.useBazi)
                return store.compatScore(me.id, a->id) > store.compatScore(me.id, b->id);
            return a->activeMinutesAgo < b->activeMinutesAgo;
        });
        QJsonArray cards;
        for (const ServiceUser *u : deck.mid(0, limit)) {
            cards.append(QJsonObject{{QStringLiteral("user"), store.publicProfile(*u, me.id)},
                                     {QStringLiteral("compat"), store.compat(me.id, u->id)}});
        }
        return ServiceRequest::ok({{QStringLiteral("cards"), cards}, {QStringLiteral("likes_left"), store.likesLeft(me)}});
    });

    router.add("POST", QStringLiteral("/api/discover/{id}/like"), [&store](const ServiceRequest &r) {
        ServiceUser &me = *store.user(r.userId);
        const ServiceUser *other = store.user(r.id());
        if (!other || !reachable(store, me.id, *other))
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("该用户不存在或已不可见"));
        // Repeating a like costs nothing and works even with no likes left, because the limit is
        // tested only for a new one. The repeat still goes on to the mutual check below, so it
        // returns the session id again.
        if (!me.liked.contains(other->id)) {
            if (store.likesLeft(me) <= 0)
                return ServiceRequest::refuse(Status::TooManyRequests, QStringLiteral("今天的喜欢次数已用完，明天再来吧"));
            me.likesUsed += 1;
            me.liked.insert(other->id);
            // A like overrides an earlier pass, so a person cannot be in both sets after this
            // step.
            me.passed.remove(other->id);
        }
        QJsonObject answer{{QStringLiteral("ok"), true}, {QStringLiteral("mutual"), false},
                           {QStringLiteral("likes_left"), store.likesLeft(me)}};
        // The caller's like is already recorded here, so a like from the other side makes it
        // mutual, and the conversation is opened before its id is put in the answer.
        if (store.likes(other->id, me.id)) {
            ServiceConversation &c = store.openConversation(me.id, other->id);
            answer.insert(QStringLiteral("mutual"), true);
            answer.insert(QStringLiteral("session_id"), c.id);
        }
        return ServiceRequest::ok(answer);
    });

    router.add("POST", QStringLiteral("/api/discover/{id}/pass"), [&store](const ServiceRequest &r) {
        ServiceUser &me = *store.user(r.userId);
        if (!store.user(r.id()) || r.id() == me.id)
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("该用户不存在"));
        me.passed.insert(r.id());
        return ServiceRequest::ok({{QStringLiteral("ok"), true}});
    });

    router.add("GET", QStringLiteral("/api/likes"), [&store](const ServiceRequest &r) {
        const ServiceUser &me = *store.user(r.userId);
        QJsonArray incoming, mutual, outgoing;
        for (const ServiceUser &u : store.users) {
            if (!reachable(store, me.id, u))
                continue;
            const bool mine = me.liked.contains(u.id), theirs = u.liked.contains(me.id);
            // The order of the tests puts a person into at most one list. Mutual comes first, so a
            // pass hides a one-sided incoming like but never a mutual one.
            if (mine && theirs)
                mutual.append(likerJson(store, u, me.id));
            else if (theirs && !me.passed.contains(u.id))
                incoming.append(likerJson(store, u, me.id));
            else if (mine)
                outgoing.append(likerJson(store, u, me.id));
        }
        return ServiceRequest::ok({{QStringLiteral("incoming"), incoming}, {QStringLiteral("mutual"), mutual},
                                   {QStringLiteral("outgoing"), outgoing}});
    });

    router.add("GET", QStringLiteral("/api/users/{id}"), [&store](const ServiceRequest &r) {
        const ServiceUser *u = store.user(r.id());
        // The caller's own id is let through first, because reachable() would refuse it.
        if (!u || (u->id != r.userId && !reachable(store, r.userId, *u)))
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("该用户不存在或已不可见"));
        QJsonArray posts;
        // One copy of the values is kept, since both ends of the reverse walk must belong to the
        // same list; two calls to values() would return two separate lists.
        const auto all = store.posts.values();
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            if (it->authorId == u->id)
                posts.append(store.postJson(*it, r.userId));
        }
        QJsonObject answer{{QStringLiteral("user"), u->id == r.userId ? store.ownProfile(*u) : store.publicProfile(*u, r.userId)},
                           {QStringLiteral("posts"), posts}};
        // A pair score makes sense only between two people, so the field is absent on one's own
        // profile.
        if (u->id != r.userId)
            answer.insert(QStringLiteral("compat"), store.compat(r.userId, u->id));
        return ServiceRequest::ok(answer);
    });

    router.add("GET", QStringLiteral("/api/users/{id}/compatibility"), [&store](const ServiceRequest &r) {
        const ServiceUser *u = store.user(r.id());
        // Unlike the profile route, this one refuses the caller's own id through reachable().
        if (!u || !reachable(store, r.userId, *u))
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("该用户不存在或已不可见"));
        return ServiceRequest::ok({{QStringLiteral("compat"), store.compat(r.userId, u->id)}});
    });
}

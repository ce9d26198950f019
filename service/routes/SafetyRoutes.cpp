/*
 * Registers the routes for blocking, listing and unblocking people and for reporting a person, a
 * conversation or a post. The handlers capture the store by reference, so it must outlive the
 * router. Blocks sit in the requesting user's own map, keyed by the other person's id with the
 * reason as value. The report routes check their target first and then share one helper, which
 * validates the reason and appends to store.reports.
 */
#include "SafetyRoutes.h"

#include "Router.h"
#include "ServiceStore.h"
#include "TextRules.h"

#include <QJsonArray>

namespace {
using Status = QHttpServerResponse::StatusCode;

// The calling route must have checked the target already, because the id is recorded here as it
// came; kind tells later readers which sort of object that id names.
QHttpServerResponse report(ServiceStore &store, const ServiceRequest &r, const QString &kind)
{
    const QString reason = r.json.value(QStringLiteral("reason")).toString().trimmed();
    if (reason.isEmpty())
        return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("请选择举报原因"));
    // Exactly 200 still passes. A longer report is refused, whereas the block route below cuts a
    // long reason short.
    if (TextRules::graphemes(reason) > 200)
        return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("举报说明最多 200 个字"));
    store.reports.append({r.userId, kind, r.id(), reason});
    return ServiceRequest::ok({{QStringLiteral("ok"), true}});
}
}

void SafetyRoutes::install(Router &router, ServiceStore &store)
{
    router.add("POST", QStringLiteral("/api/users/{id}/block"), [&store](const ServiceRequest &r) {
        // An unknown id and the user's own id get the same refusal, before anything is written.
        if (!store.user(r.id()) || r.id() == r.userId)
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("该用户不存在"));
        // The reason is optional here: a missing, blank or non-string value becomes an empty
        // string.
        const QString reason = r.json.value(QStringLiteral("reason")).toString().trimmed().left(200);
        store.user(r.userId)->blocked.insert(r.id(), reason);
        return ServiceRequest::ok({{QStringLiteral("ok"), true}});
    });

    // A block is named by the blocked person's id, so the list's ids and the people's agree.
    router.add("GET", QStringLiteral("/api/blocks"), [&store](const ServiceRequest &r) {
        QJsonArray list;
        const ServiceUser &me = *store.user(r.userId);
        for (auto it = me.blocked.cbegin(); it != me.blocked.cend(); ++it) {
            const ServiceUser *u = store.user(it.key());
            // A blocked id that no longer resolves to a user is left out of the answer, but its
            // entry stays in the map.
            if (!u)
                continue;
            list.append(QJsonObject{{QStringLiteral("id"), u->id},
                                    {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), u->id},
                                                                         {QStringLiteral("nickname"), u->nickname},
                                                                         {QStringLiteral("avatar"), store.avatarUrl(u->avatar)}}},
                                    {QStringLiteral("reason"), it.value()}});
        }
        return ServiceRequest::ok({{QStringLiteral("list"), list}});
    });

    router.add("DELETE", QStringLiteral("/api/blocks/{id}"), [&store](const ServiceRequest &r) {
        // remove() tells whether an entry was there, so lifting the same block twice succeeds once
        // and is then refused.
        if (!store.user(r.userId)->blocked.remove(r.id()))
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("没有拉黑该用户"));
        return ServiceRequest::ok({{QStringLiteral("ok"), true}});
    });

    router.add("POST", QStringLiteral("/api/users/{id}/report"), [&store](const ServiceRequest &r) {
        if (!store.user(r.id()) || r.id() == r.userId)
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("该用户不存在"));
        return report(store, r, QStringLiteral("user"));
    });

    router.add("POST", QStringLiteral("/api/chats/{id}/report"), [&store](const ServiceRequest &r) {
        const auto it = store.conversations.constFind(r.id());
        if (it == store.conversations.constEnd())
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("会话不存在"));
        // Existence is tested before membership, so it is safe to read the iterator, and an
        // outsider gets Forbidden instead of NotFound.
        if (!it->hasMember(r.userId))
            return ServiceRequest::refuse(Status::Forbidden, QStringLiteral("无权访问该会话"));
        return report(store, r, QStringLiteral("chat"));
    });

    router.add("POST", QStringLiteral("/api/daily/{id}/report"), [&store](const ServiceRequest &r) {
        if (!store.posts.contains(r.id()))
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("动态不存在"));
        return report(store, r, QStringLiteral("post"));
    });
}

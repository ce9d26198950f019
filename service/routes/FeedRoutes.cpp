/*
 * Serves the feed of posts and lets users publish, like, comment on and gift them. Routes that act
 * on one post fetch it through visiblePost(), which returns a pointer into the store, so their
 * changes take effect there directly. The writing routes run their checks first and change the
 * store last, so a refused request leaves no half-made post, comment or payment. Scenes are
 * defined once and used both for the list sent to clients and for checking new posts.
 */
#include "FeedRoutes.h"

#include "Router.h"
#include "ServiceStore.h"
#include "TextRules.h"

#include <QJsonArray>

#include <algorithm>

namespace {
using Status = QHttpServerResponse::StatusCode;
// The refusal text in the publishing route repeats this number and must change with it.
constexpr int kMaxPictures = 9;

// Pairs of key and display name. Posts store the key, so renaming one leaves older posts with the
// former key. "day" must stay in the list because it is the default for new posts.
const QList<QPair<QString, QString>> &scenes()
{
    static const QList<QPair<QString, QString>> list = {
        {QStringLiteral("day"), QStringLiteral("日常")},   {QStringLiteral("food"), QStringLiteral("美食")},
        {QStringLiteral("travel"), QStringLiteral("旅行")}, {QStringLiteral("mood"), QStringLiteral("心情")},
        {QStringLiteral("pet"), QStringLiteral("萌宠")},    {QStringLiteral("sport"), QStringLiteral("运动")},
    };
    return list;
}

// A missing post and one hidden by a block both give null, so callers answer them alike. The
// pointer refers to the entry in store.posts and should not be kept after posts are added or
// removed.
ServicePost *visiblePost(ServiceStore &store, const ServiceRequest &r)
{
    auto it = store.posts.find(r.id());
    if (it == store.posts.end() || store.blockedEither(r.userId, it->authorId))
        return nullptr;
    return &it.value();
}
}

void FeedRoutes::install(Router &router, ServiceStore &store)
{
    // One route gives the feed and the scene list; the client asks limit=1 for the scenes.
    router.add("GET", QStringLiteral("/api/daily"), [&store](const ServiceRequest &r) {
        const int limit = std::clamp(r.queryInt(QStringLiteral("limit"), 30), 1, 100);
        QJsonArray posts;
        const auto all = store.posts.values();
        // The limit counts the posts collected, not those looked at, so skipped ones do not
        // shorten the page while more remain.
        for (auto it = all.crbegin(); it != all.crend() && posts.size() < limit; ++it) {
            // Posts whose author no longer exists in the store are left out as well.
            if (!store.blockedEither(r.userId, it->authorId) && store.user(it->authorId))
                posts.append(store.postJson(*it, r.userId));
        }
        QJsonArray sceneList;
        for (const auto &s : scenes())
            sceneList.append(QJsonObject{{QStringLiteral("key"), s.first}, {QStringLiteral("name"), s.second}});
        return ServiceRequest::ok({{QStringLiteral("posts"), posts}, {QStringLiteral("scenes"), sceneList}});
    });

    router.add("POST", QStringLiteral("/api/daily/{id}/like"), [&store](const ServiceRequest &r) {
        ServicePost *p = visiblePost(store, r);
        if (!p)
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("动态不存在"));
        // Works as a switch: remove() returns false when the user had not liked the post, and only
        // then is the like added. A first call likes, a second one takes it back, so a client must
        // not blindly repeat the request.
        if (!p->likedBy.remove(r.userId))
            p->likedBy.insert(r.userId);
        return ServiceRequest::ok({{QStringLiteral("liked"), p->likedBy.contains(r.userId)},
                                   {QStringLiteral("likes"), int(p->likedBy.size())}});
    });

    router.add("POST", QStringLiteral("/api/daily/{id}/comments"), [&store](const ServiceRequest &r) {
        ServicePost *p = visiblePost(store, r);
        if (!p)
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("动态不存在"));
        // Trimming comes first, so a comment made of spaces counts as empty and outer spaces do
        // not use up the limit.
        const QString text = r.json.value(QStringLiteral("text")).toString().trimmed();
        if (text.isEmpty())
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("评论不能为空"));
        // The length goes through TextRules and not QString::size(), which counts UTF-16 units and
        // would count many single emoji as two or more.
        if (TextRules::graphemes(text) > 200)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("评论最多 200 个字"));
        if (!store.mayComment(*p, r.userId))
            return ServiceRequest::refuse(Status::Forbidden, QStringLiteral("仅互相喜欢的人可以评论"));
        // The id is taken only here, so refused comments use up no numbers.
        p->comments.append({ServiceStore::take(store.nextCommentId), r.userId, text, store.now()});
        return ServiceRequest::ok({{QStringLiteral("ok"), true}});
    });

    router.add("POST", QStringLiteral("/api/daily"), [&store](const ServiceRequest &r) {
        const QString text = r.json.value(QStringLiteral("text")).toString().trimmed();
        QString scene = r.json.value(QStringLiteral("scene")).toString();
        QString scope = r.json.value(QStringLiteral("comment_scope")).toString();
        // Missing values get defaults before the checks, so a client may leave out both fields.
        // Comments are then limited to the narrower scope, mutual.
        if (scene.isEmpty())
            scene = QStringLiteral("day");
        if (scope.isEmpty())
            scope = QStringLiteral("mutual");
        const bool knownScene = std::any_of(scenes().cbegin(), scenes().cend(),
                                            [&](const auto &s) { return s.first == scene; });
        if (!knownScene)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("场景无效"));
        if (scope != QLatin1String("mutual") && scope != QLatin1String("all"))
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("评论范围无效"));
        if (TextRules::graphemes(text) > 500)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("内容最多 500 个字"));
        QStringList media;
        const QJsonArray items = r.json.value(QStringLiteral("media")).toArray();
        if (items.size() > kMaxPictures)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("最多 9 张图片"));
        // An entry may be a plain string or an object with a url field; other shapes give an empty
        // address. One address that ownUpload() does not accept for this user refuses the whole
        // post.
        for (const QJsonValue &item : items) {
            const QString url = item.isString() ? item.toString() : item.toObject().value(QStringLiteral("url")).toString();
            if (store.ownUpload(r.userId, url).isEmpty())
                return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("图片地址无效"));
            media << url;
        }
        // Either text or a picture is enough. This waits until media is filled, because a post
        // with pictures may have no text.
        if (text.isEmpty() && media.isEmpty())
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("写点什么或添加图片吧"));
        ServicePost p;
        // The id is drawn after the last check and is also the key in store.posts, so the two must
        // stay equal.
        p.id = ServiceStore::take(store.nextPostId);
        p.authorId = r.userId;
        p.text = text;
        p.scene = scene;
        p.commentScope = scope;
        p.media = media;
        p.at = store.now();
        store.posts.insert(p.id, p);
        return ServiceRequest::ok({{QStringLiteral("ok"), true}, {QStringLiteral("id"), p.id}});
    });

    router.add("POST", QStringLiteral("/api/daily/{id}/gift"), [&store](const ServiceRequest &r) {
        ServicePost *p = visiblePost(store, r);
        if (!p)
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("动态不存在"));
        // Going through QVariant accepts the key as a string or a number, so a JSON 3 is looked up
        // as "3"; QJsonValue::toString() would give an empty string for it.
        const ServiceGift *gift = store.gift(r.json.value(QStringLiteral("gift")).toVariant().toString());
        if (!gift)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("礼物不存在"));
        if (p->authorId == r.userId)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("不能给自己送礼物"));
        ServiceUser &me = *store.user(r.userId);
        // A balance equal to the price is enough and leaves 0, so points do not go below zero
        // here.
        if (me.points < gift->price)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("积分不足"));
        // The charge, the counter on the post and the gift record belong together, and nothing
        // between them can refuse. The author's points are not changed here.
        me.points -= gift->price;
        p->gifts += 1;
        store.recordGift(gift->key, me.id, p->authorId);
        return ServiceRequest::ok({{QStringLiteral("ok"), true}, {QStringLiteral("points"), me.points}});
    });
}

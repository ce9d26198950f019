/*
 * Turns a JSON row into a moments post, including its media, author and comments. toPost gives up
 * on the row when an id it needs is unreadable and otherwise falls back to defaults. The hash and
 * the comment list for QML work on the finished value.
 */
#include "Post.h"

#include "JsonRead.h"

#include <QJsonArray>

QVariantList Post::commentList() const
{
    QVariantList out;
    out.reserve(comments.size());
    // Each comment is wrapped in a QVariant, in the same order, since QML receives the list as a
    // QVariantList.
    for (const Comment &c : comments)
        out.append(QVariant::fromValue(c));
    return out;
}

size_t qHash(const Post &p, size_t seed)
{
    seed = qHashMulti(seed, p.id, p.text, p.scene, p.media, p.whenText, p.likes, p.liked,
                      p.canComment, p.commentScope, p.commentCount, p.giftCount);
    // The presence flag is hashed as well, so a missing author is not mixed in merely as a hash of
    // 0.
    seed = qHashMulti(seed, p.author.has_value(), p.author ? qHash(*p.author) : size_t(0));
    return qHashMulti(seed, p.comments, p.compatScore, p.compatLabel);
}

namespace {

// Accepts entries that are plain strings or objects with a url or, failing that, a path. Other
// entries are skipped, and a media value that is not an array gives an empty list.
QStringList readMedia(const QJsonObject &o)
{
    QStringList out;
    const QJsonValue media = o.value(QStringLiteral("media"));
    if (!media.isArray())
        return out;
    const QJsonArray items = media.toArray();
    for (const QJsonValue &item : items) {
        if (item.isString()) {
            out.append(mediaFull(item.toString()));
        } else if (item.isObject()) {
            const QJsonObject obj = item.toObject();
            QString ref = dStr(obj, QStringLiteral("url"));
            if (ref.isEmpty())
                ref = dStr(obj, QStringLiteral("path"));
            // An object without a reference adds nothing, whereas an empty string entry above
            // keeps its place in the list.
            if (!ref.isEmpty())
                out.append(mediaFull(ref));
        }
    }
    return out;
}

} // namespace

std::optional<Post> toPost(const QJsonObject &o)
{
    const auto id = dId(o, QStringLiteral("id"));
    if (!id)
        return std::nullopt;
    Post p;
    p.id = *id;
    p.text = dStr(o, QStringLiteral("text"));
    p.scene = dStr(o, QStringLiteral("scene"));
    p.media = readMedia(o);
    p.whenText = dStr(o, QStringLiteral("when"));
    // Without a ready text the date part of the creation time serves: "2031-04-05T08:00" gives
    // "2031-04-05".
    if (p.whenText.isEmpty())
        p.whenText = leadingChars(dStr(o, QStringLiteral("created_at")), 10);
    p.likes = dInt(o, QStringLiteral("likes"));
    p.liked = dBool(o, QStringLiteral("liked"));
    p.canComment = dBool(o, QStringLiteral("can_comment"), true);
    p.commentScope = dStr(o, QStringLiteral("comment_scope"), QStringLiteral("mutual"));
    p.commentCount = dInt(o, QStringLiteral("comment_count"));
    if (const auto gifts = dObj(o, QStringLiteral("gifts")))
        p.giftCount = dInt(*gifts, QStringLiteral("count"));
    // A post without an author object is kept, with no author and no compatibility values.
    if (const auto author = dObj(o, QStringLiteral("author"))) {
        p.author = toProfile(*author);
        // The author's page opens by this id.
        if (p.author->id == 0)
            return std::nullopt;
        // The compatibility is nested in the author object, not in the post, so it is read from
        // the raw JSON here.
        if (const auto compat = dObj(*author, QStringLiteral("compat"))) {
            p.compatScore = dInt(*compat, QStringLiteral("score"));
            p.compatLabel = dStr(*compat, QStringLiteral("label"));
        }
    }
    p.comments = dRows(o, QStringLiteral("comments"), toComment).items;
    return p;
}

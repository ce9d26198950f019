/*
 * Pure functions over the posts passed in: one group picks and orders them, the other words a
 * ranking row or an empty list. No state is kept, so equal input gives equal output.
 */
#include "FeedRules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QList<Post> FeedRules::segmentPosts(const QList<Post> &posts, const std::optional<Profile> &me, int segment)
{
    if (segment == Square)
        return posts;
    if (!me)
        return {};
    QList<Post> mine;
    for (const Post &p : posts) {
        const qint64 authorId = p.author ? p.author->id : 0;
        if (authorId == me->id)
            mine.append(p);
    }
    return mine;
}

QString FeedRules::emptyText(int segment)
{
    return segment == Square ? u"广场还很安静"_s : u"你还没有发过动态"_s;
}

QList<Post> FeedRules::ranking(const QList<Post> &posts)
{
    QList<Post> gifted;
    for (const Post &p : posts) {
        if (p.giftCount > 0)
            gifted.append(p);
    }
    // The stable sort keeps equal counts in feed order: gifts 2, 5, 2, 1 become 5, 2, 2, 1, with
    // the earlier 2 still first, and the cut below leaves 5, 2, 2.
    std::stable_sort(gifted.begin(), gifted.end(),
                     [](const Post &a, const Post &b) { return a.giftCount > b.giftCount; });
    // The check matters because resize() on a shorter list would pad it with default posts.
    if (gifted.size() > kRankingSize)
        gifted.resize(kRankingSize);
    return gifted;
}

QString FeedRules::rankingEmptyText()
{
    return u"今天还没有人收到礼物，第一个被你送礼物的人会出现在这里"_s;
}

QString FeedRules::rankName(const Post &post)
{
    return post.author ? post.author->nickname : u"Vorn 用户"_s;
}

QString FeedRules::rankText(const Post &post)
{
    return post.text.isEmpty() ? u"（图片动态）"_s : post.text;
}

QString FeedRules::rankCount(const Post &post)
{
    return QString::number(post.giftCount) + u" 件"_s;
}

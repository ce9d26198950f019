#pragma once

#include <Post.h>
#include <Profile.h>

#include <QList>
#include <QString>

#include <optional>

// What the feed page shows of the loaded posts: the chosen segment's posts
// and the day's gift ranking. Plain functions of the store's lists, so the
// page recomputes them on every change and tests call them directly.
class FeedRules
{
public:
    enum Segment { Square = 0, Mine = 1 };

    static constexpr int kRankingSize = 3;

    // Segment 0: every post in order. Any other: the signed-in user's own
    // posts in order (a post without an author counts as user id 0); none
    // while nobody is signed in.
    static QList<Post> segmentPosts(const QList<Post> &posts, const std::optional<Profile> &me, int segment);
    static QString emptyText(int segment);

    // The posts with gifts, most gifts first, equal counts in feed order,
    // at most three.
    static QList<Post> ranking(const QList<Post> &posts);
    static QString rankingEmptyText();

    // One ranking row's texts.
    static QString rankName(const Post &post);
    static QString rankText(const Post &post);
    static QString rankCount(const Post &post);
};

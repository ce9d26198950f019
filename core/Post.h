/*
 * Defines the moments post handed to QML, holding its author and comments by value. The optional
 * author and the typed comment list are exposed through accessors that turn them into types QML
 * can read. Equality and hash cover the whole content.
 */
#pragma once

#include "IdText.h"

#include "Comment.h"
#include "Profile.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <optional>

// A moments post.
struct Post
{
    Q_GADGET
    QML_VALUE_TYPE(post)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString scene MEMBER scene)
    Q_PROPERTY(QStringList media MEMBER media)
    Q_PROPERTY(QString whenText MEMBER whenText)
    Q_PROPERTY(qint64 likes MEMBER likes)
    Q_PROPERTY(bool liked MEMBER liked)
    Q_PROPERTY(bool canComment MEMBER canComment)
    Q_PROPERTY(QString commentScope MEMBER commentScope)
    Q_PROPERTY(qint64 commentCount MEMBER commentCount)
    Q_PROPERTY(qint64 giftCount MEMBER giftCount)
    Q_PROPERTY(bool hasAuthor READ hasAuthor)
    Q_PROPERTY(Profile author READ authorOrEmpty)
    Q_PROPERTY(QVariantList comments READ commentList)
    Q_PROPERTY(qint64 compatScore MEMBER compatScore)
    Q_PROPERTY(QString compatLabel MEMBER compatLabel)
public:
    qint64 id = 0;
    // Text because a qint64 can exceed 2^53, beyond which JavaScript numbers lose digits.
    QString idText() const { return IdText::of(id); }
    QString text;
    QString scene;
    QStringList media;        // full URLs (an empty entry stays empty)
    QString whenText;
    qint64 likes = 0;
    bool liked = false;
    bool canComment = true;
    QString commentScope = QStringLiteral("mutual");
    // Read from its own JSON field, so it need not equal the length of comments.
    qint64 commentCount = 0;
    qint64 giftCount = 0;
    std::optional<Profile> author;
    QList<Comment> comments;
    qint64 compatScore = 0;
    QString compatLabel;

    bool hasAuthor() const { return author.has_value(); }
    // Gives a default Profile with id 0 when there is no author; hasAuthor tells the two cases
    // apart.
    Profile authorOrEmpty() const { return author.value_or(Profile{}); }
    // Builds a new list on every read of the QML property.
    QVariantList commentList() const;

    // A changed like count or comment makes two values of the same post unequal; compare the ids
    // to find the same post.
    bool operator==(const Post &) const = default;
};

size_t qHash(const Post &p, size_t seed = 0);

// Nothing for a row the client cannot act on (its id unreadable), or its
// author's when the row names one).
std::optional<Post> toPost(const QJsonObject &object);

Q_DECLARE_METATYPE(Post)

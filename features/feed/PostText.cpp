/*
 * Turns the fields of a post or comment into the texts, icon names and short lists that the cards
 * and sheets show. Each function depends on its arguments alone and covers a missing author or a
 * zero count itself, so callers need no checks. The spoken names combine a label with name(), and
 * therefore share its fallback for a post without author.
 */
#include "PostText.h"

#include <JsonRead.h>
#include <KitText.h>

using namespace Qt::StringLiterals;

QString PostText::name(const Post &post)
{
    return post.author ? post.author->nickname : u"Vorn 用户"_s;
}

QString PostText::avatarUrl(const Post &post)
{
    return post.author ? post.author->avatarURL() : QString();
}

QString PostText::pill(const Post &post)
{
    if (post.compatScore < 1)
        return {};
    return QString::number(post.compatScore) + u' ' + post.compatLabel;
}

QStringList PostText::metaItems(const Post &post)
{
    QString age;
    if (post.author && post.author->age >= 1)
        age = QString::number(post.author->age) + u" 岁"_s;
    const QString city = post.author ? post.author->city : QString();
    // Three items every time, with an empty text for a missing one, so positions stay fixed:
    // without an author the list is "", "" and the time.
    return {age, city, post.whenText};
}

QString PostText::likeIcon(const Post &post)
{
    return post.liked ? u"heart.fill"_s : u"heart"_s;
}

QString PostText::likeCount(const Post &post)
{
    return QString::number(post.likes);
}

QString PostText::likeName(const Post &post)
{
    return KitText::whose((post.liked ? u"已赞 "_s : u"赞 "_s) + QString::number(post.likes), name(post));
}

QString PostText::commentName(const Post &post)
{
    return KitText::whose(post.commentCount >= 1 ? u"回应 "_s + QString::number(post.commentCount) : u"回应"_s,
                          name(post));
}

QString PostText::pictureName(int index, const QString &author)
{
    // The index counts from 0 and the spoken place from 1, so index 0 is read as "图片 1".
    return KitText::whose(u"图片 "_s + QString::number(index + 1), author);
}

QString PostText::commentLabel(const Post &post)
{
    return post.commentCount >= 1 ? QString::number(post.commentCount) : u"回应"_s;
}

QString PostText::gifts(const Post &post)
{
    return post.giftCount >= 1 ? u"礼物 "_s + QString::number(post.giftCount) : QString();
}

QStringList PostText::pictures(const Post &post)
{
    // mid() stops at the end of the list: two pictures give two, none gives an empty list.
    return post.media.mid(0, kCardPictures);
}

QString PostText::reportName(const Post &post)
{
    // The fallback differs from name() because here it names the reported thing, not a person.
    return post.author ? post.author->nickname : u"动态"_s;
}

QString PostText::showAll(const Post &post)
{
    // With 2 comments loaded of 12 the text is "查看全部 12 条"; with 12 of 12, or more loaded than
    // counted, it is empty.
    if (post.comments.size() >= post.commentCount)
        return {};
    return u"查看全部 "_s + QString::number(post.commentCount) + u" 条"_s;
}

QString PostText::commentAuthor(const Comment &comment)
{
    // Comments carry the name as plain text, so emptiness stands for a missing author here, while
    // name() passes an empty nickname through.
    return comment.authorName.isEmpty() ? u"Vorn 用户"_s : comment.authorName;
}

QString PostText::commentAvatar(const Comment &comment)
{
    return avatarFull(comment.authorAvatar);
}

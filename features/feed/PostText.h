#pragma once

#include <Comment.h>
#include <Post.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Every text and choice a post card, the comment sheet and the report sheet
// derive from a post or a comment. QML: `import Vorn.Feed`, `PostText.name(post)`.
class PostText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    static constexpr int kCardPictures = 3;

    // The author's nickname as sent (also when empty); "Vorn 用户" without author.
    Q_INVOKABLE static QString name(const Post &post);
    Q_INVOKABLE static QString avatarUrl(const Post &post);
    // "86 标签"; empty (no pill) for a score below 1.
    Q_INVOKABLE static QString pill(const Post &post);
    // Age ("27 岁" for an age of 1 or more), city, time: the meta row's items.
    Q_INVOKABLE static QStringList metaItems(const Post &post);
    Q_INVOKABLE static QString likeIcon(const Post &post);
    Q_INVOKABLE static QString likeCount(const Post &post);
    // What a screen reader says for the two buttons, each with whose post it
    // is (every card has them): "赞 3 小林" or "已赞 3 小林"; "回应 小林" or
    // "回应 12 小林".
    Q_INVOKABLE static QString likeName(const Post &post);
    Q_INVOKABLE static QString commentName(const Post &post);
    // The count from 1 on, otherwise "回应".
    Q_INVOKABLE static QString commentLabel(const Post &post);
    // A picture of the card as a reader hears it: its place and whose post
    // it is ("图片 1 小林"), as every card has its pictures 1 to 3.
    Q_INVOKABLE static QString pictureName(int index, const QString &author);
    // "礼物 3"; empty for none.
    Q_INVOKABLE static QString gifts(const Post &post);
    // The first three picture addresses, in order.
    Q_INVOKABLE static QStringList pictures(const Post &post);
    // The report sheet's target name: the author's nickname, "动态" without author.
    Q_INVOKABLE static QString reportName(const Post &post);

    // "查看全部 N 条" while fewer comments came than the post counts; else empty.
    Q_INVOKABLE static QString showAll(const Post &post);
    Q_INVOKABLE static QString commentAuthor(const Comment &comment);
    Q_INVOKABLE static QString commentAvatar(const Comment &comment);
};

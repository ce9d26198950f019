#pragma once

#include <Post.h>

#include <KeyedListModel.h>

#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

// The posts of the feed as list rows, one per post, keyed by its id (a
// repeated id by its occurrence). A new list moves, inserts and removes rows
// by post and announces only a post's own changes, so a reload after a like
// or a comment leaves the scroll position, the delegates and the focus with
// their posts.
class PostListModel : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The feed list's state owns its rows.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // Besides the post itself, every text its card shows (see PostText).
    enum Role {
        PostRole = Qt::UserRole + 1,
        LikeBusyRole,
        NameRole,
        AvatarRole,
        PillRole,
        MetaRole,
        BodyRole,
        PicturesRole,
        LikedRole,
        LikeIconRole,
        LikeCountRole,
        LikeNameRole,
        CommentLabelRole,
        CommentNameRole,
        GiftsRole,
    };

    explicit PostListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_posts.size()); }
    QList<Post> posts() const { return m_posts; }
    void setPosts(const QList<Post> &posts);
    // The posts whose like request is under way; their like buttons ignore taps.
    void setLikeBusy(const QSet<qint64> &ids);

signals:
    void countChanged();

private:
    QList<Post> m_posts;
    QSet<qint64> m_likeBusy;
};

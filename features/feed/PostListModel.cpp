/*
 * Serves the posts to QML as a flat list in which data() works out each text from the post on
 * demand through PostText. New posts are merged into the existing rows by id. The ids of running
 * likes are kept apart from the posts, so a busy mark survives a new list and applies to whichever
 * row carries that id.
 */
#include "PostListModel.h"

#include "PostText.h"

PostListModel::PostListModel(QObject *parent)
    : KeyedListModel(parent)
{
}

int PostListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_posts.size());
}

QVariant PostListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_posts.size())
        return {};
    const Post &p = m_posts.at(index.row());
    switch (role) {
    case PostRole:
        return QVariant::fromValue(p);
    case LikeBusyRole:
        return m_likeBusy.contains(p.id);
    case NameRole:
        return PostText::name(p);
    case AvatarRole:
        return PostText::avatarUrl(p);
    case PillRole:
        return PostText::pill(p);
    case MetaRole:
        return PostText::metaItems(p);
    case BodyRole:
        return p.text;
    case PicturesRole:
        return PostText::pictures(p);
    case LikedRole:
        return p.liked;
    case LikeIconRole:
        return PostText::likeIcon(p);
    case LikeCountRole:
        return PostText::likeCount(p);
    case LikeNameRole:
        return PostText::likeName(p);
    case CommentLabelRole:
        return PostText::commentLabel(p);
    case CommentNameRole:
        return PostText::commentName(p);
    case GiftsRole:
        return PostText::gifts(p);
    default:
        return {};
    }
}

// A role needs an entry here and a case in data(): without the first QML cannot name it, without
// the second it reads as an empty value.
QHash<int, QByteArray> PostListModel::roleNames() const
{
    return {
        {PostRole, "post"},
        {LikeBusyRole, "likeBusy"},
        {NameRole, "name"},
        {AvatarRole, "avatarUrl"},
        {PillRole, "pill"},
        {MetaRole, "metaItems"},
        {BodyRole, "body"},
        {PicturesRole, "pictures"},
        {LikedRole, "liked"},
        {LikeIconRole, "likeIcon"},
        {LikeCountRole, "likeCount"},
        {LikeNameRole, "likeName"},
        {CommentLabelRole, "commentLabel"},
        {CommentNameRole, "commentName"},
        {GiftsRole, "gifts"},
    };
}

void PostListModel::setPosts(const QList<Post> &posts)
{
    // The id as text is the key that pairs old rows with new ones.
    if (mergeRows(m_posts, posts, [](const Post &p) { return QString::number(p.id); }))
        emit countChanged();
}

void PostListModel::setLikeBusy(const QSet<qint64> &ids)
{
    if (ids == m_likeBusy)
        return;
    // The ids whose mark changes, in either direction: from {1, 2} to {2, 3} this gives {1, 3},
    // and the row of post 2 stays quiet.
    const QSet<qint64> touched = (ids - m_likeBusy) + (m_likeBusy - ids);
    // Stored before the signals, because views answer dataChanged by calling data(), which reads
    // this set.
    m_likeBusy = ids;
    for (int i = 0; i < m_posts.size(); ++i) {
        // Naming the one role spares the row's other bindings. Ids without a row are skipped, and
        // a repeated id updates each of its rows.
        if (touched.contains(m_posts.at(i).id))
            emit dataChanged(index(i), index(i), {LikeBusyRole});
    }
}

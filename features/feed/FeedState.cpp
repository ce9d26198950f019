/*
 * Holds what the post list needs beyond the posts: the optional targets that say which sheet is
 * open, and the ids of likes under way. Posts arrive from QML as variants, are unpacked and go to
 * the row model, which is their only holder here. A like runs as a coroutine that marks its id
 * busy in the model, waits for the store and clears the mark again.
 */
#include "FeedState.h"

#include "PostText.h"

#include <AppState.h>

FeedState::FeedState(QObject *parent)
    : PageState(parent, false), m_rows(new PostListModel(this))
{
}

void FeedState::setPosts(const QList<Post> &posts)
{
    // An equal list stops here, so neither the model nor QML's `posts` is notified.
    if (posts == m_rows->posts())
        return;
    m_rows->setPosts(posts);
    emit postsChanged();
}

QVariantList FeedState::qmlPosts() const
{
    QVariantList out;
    for (const Post &p : m_rows->posts())
        out.append(QVariant::fromValue(p));
    return out;
}

void FeedState::setQmlPosts(const QVariantList &posts)
{
    QList<Post> list;
    list.reserve(posts.size());
    // A variant that holds no Post yields a default one, so the list keeps its length.
    for (const QVariant &v : posts)
        list.append(v.value<Post>());
    setPosts(list);
}

QVariant FeedState::qmlCommentTarget() const
{
    return m_commentTarget ? QVariant::fromValue(*m_commentTarget) : QVariant();
}

QVariant FeedState::qmlReportTarget() const
{
    return m_reportTarget ? QVariant::fromValue(*m_reportTarget) : QVariant();
}

QString FeedState::reportName() const
{
    return m_reportTarget ? PostText::reportName(*m_reportTarget) : QString();
}

void FeedState::like(const Post &post)
{
    likeNow(post);
}

// The post is taken by value because the coroutine outlives the caller's argument; a reference
// could dangle after the wait.
QCoro::Task<> FeedState::likeNow(Post post)
{
    AppState *app = AppState::current();
    // A second tap while the first request runs would toggle the like back.
    if (!app || m_liking.contains(post.id))
        co_return;
    // Marked before the wait, so a second call for the same id returns early while likes of other
    // posts still run side by side.
    m_liking.insert(post.id);
    m_rows->setLikeBusy(m_liking);
    const Alive self = alive();
    co_await app->toggleLike(post);
    if (!self)
        co_return;
    m_liking.remove(post.id);
    m_rows->setLikeBusy(m_liking);
}

void FeedState::openComments(const Post &post)
{
    m_commentTarget = post;
    emit commentTargetChanged();
}

void FeedState::openViewer(const QString &url)
{
    // An empty address counts as open too: hasViewer tells whether a value is set, not whether it
    // has text.
    m_viewer = url;
    emit viewerChanged();
}

void FeedState::openReport(const Post &post)
{
    m_reportTarget = post;
    emit reportTargetChanged();
}

void FeedState::closeComments()
{
    // Closing twice, say by a button and then by the sheet's own dismissal, signals once.
    if (!m_commentTarget)
        return;
    m_commentTarget.reset();
    emit commentTargetChanged();
}

void FeedState::closeViewer()
{
    if (!m_viewer)
        return;
    m_viewer.reset();
    emit viewerChanged();
}

void FeedState::closeReport()
{
    if (!m_reportTarget)
        return;
    m_reportTarget.reset();
    emit reportTargetChanged();
}

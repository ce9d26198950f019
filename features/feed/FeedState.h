#pragma once

#include <PageState.h>

#include "PostListModel.h"

#include <IdText.h>
#include <Post.h>

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The post list's own state: its rows, which post or picture a sheet is open
// for, and which posts have a like on the way. Every change to the posts
// themselves goes through the store, whose reloaded feed comes back as `posts`.
class FeedState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList posts READ qmlPosts WRITE setQmlPosts NOTIFY postsChanged)
    Q_PROPERTY(PostListModel *rows READ rows CONSTANT)
    Q_PROPERTY(QVariant commentTarget READ qmlCommentTarget NOTIFY commentTargetChanged)
    Q_PROPERTY(bool hasCommentTarget READ hasCommentTarget NOTIFY commentTargetChanged)
    Q_PROPERTY(QString viewer READ viewerUrl NOTIFY viewerChanged)
    Q_PROPERTY(bool hasViewer READ hasViewer NOTIFY viewerChanged)
    Q_PROPERTY(QVariant reportTarget READ qmlReportTarget NOTIFY reportTargetChanged)
    Q_PROPERTY(bool hasReportTarget READ hasReportTarget NOTIFY reportTargetChanged)
    Q_PROPERTY(QString reportId READ reportIdText NOTIFY reportTargetChanged)
    Q_PROPERTY(QString reportName READ reportName NOTIFY reportTargetChanged)
public:
    explicit FeedState(QObject *parent = nullptr);

    QList<Post> posts() const { return m_rows->posts(); }
    void setPosts(const QList<Post> &posts);
    PostListModel *rows() const { return m_rows; }

    std::optional<Post> commentTarget() const { return m_commentTarget; }
    bool hasCommentTarget() const { return m_commentTarget.has_value(); }
    std::optional<QString> viewer() const { return m_viewer; }
    QString viewerUrl() const { return m_viewer.value_or(QString()); }
    bool hasViewer() const { return m_viewer.has_value(); }
    std::optional<Post> reportTarget() const { return m_reportTarget; }
    bool hasReportTarget() const { return m_reportTarget.has_value(); }
    qint64 reportId() const { return m_reportTarget ? m_reportTarget->id : 0; }
    QString reportIdText() const { return IdText::of(reportId()); }
    QString reportName() const;

    bool likeBusy(qint64 postId) const { return m_liking.contains(postId); }

    // The card's actions.
    Q_INVOKABLE void like(const Post &post);
    Q_INVOKABLE void openComments(const Post &post);
    Q_INVOKABLE void openViewer(const QString &url);
    Q_INVOKABLE void openReport(const Post &post);
    // A sheet closed by any means.
    Q_INVOKABLE void closeComments();
    Q_INVOKABLE void closeViewer();
    Q_INVOKABLE void closeReport();

    // like() as a task that ends with the store's reload; does nothing while
    // the same post's like is still on its way.
    QCoro::Task<> likeNow(Post post);

signals:
    void postsChanged();
    void commentTargetChanged();
    void viewerChanged();
    void reportTargetChanged();

private:
    QVariantList qmlPosts() const;
    void setQmlPosts(const QVariantList &posts);
    QVariant qmlCommentTarget() const;
    QVariant qmlReportTarget() const;

    PostListModel *m_rows;
    std::optional<Post> m_commentTarget;
    std::optional<QString> m_viewer;
    std::optional<Post> m_reportTarget;
    QSet<qint64> m_liking;
};

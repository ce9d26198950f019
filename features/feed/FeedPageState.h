#pragma once

#include <PageState.h>

#include <Post.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The feed page: the chosen segment, the posts and empty text it hands to
// the post list, and the day's gift ranking, all following the store.
class FeedPageState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int seg READ seg WRITE setSeg NOTIFY segChanged)
    Q_PROPERTY(QVariantList posts READ qmlPosts NOTIFY postsChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY segChanged)
    // Rows of {rank, name, text, count, top}, in ranking order.
    Q_PROPERTY(QVariantList ranking READ qmlRanking NOTIFY rankingChanged)
    Q_PROPERTY(bool rankingEmpty READ rankingEmpty NOTIFY rankingChanged)
    Q_PROPERTY(QString rankingEmptyText READ rankingEmptyText CONSTANT)
public:
    explicit FeedPageState(QObject *parent = nullptr);

    int seg() const { return m_seg; }
    void setSeg(int seg);
    QList<Post> posts() const { return m_posts; }
    QString emptyText() const;
    QList<Post> ranking() const { return m_ranking; }
    bool rankingEmpty() const { return m_ranking.isEmpty(); }
    QString rankingEmptyText() const;

    // The page came on screen: loads the feed while it is empty, then the
    // scenes while they are empty. Nothing else.
    Q_INVOKABLE void appear();
    QCoro::Task<> appearNow();
    // "重试" after a failed first load: the posts load again.
    Q_INVOKABLE void retry() { appear(); }

signals:
    void segChanged();
    void postsChanged();
    void rankingChanged();

private:
    void recompute();
    QVariantList qmlPosts() const;
    QVariantList qmlRanking() const;

    int m_seg = 0;
    QList<Post> m_posts;
    QList<Post> m_ranking;
};

#pragma once

#include <PageState.h>

#include <Post.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The comment sheet: the post it was opened for, the comment being typed and
// the send. The sheet shows the post as handed over and never reloads it.
class CommentState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Post post READ post WRITE setPost NOTIFY postChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY textChanged)
    Q_PROPERTY(QString showAllText READ showAllText NOTIFY postChanged)
    Q_PROPERTY(QVariantList comments READ comments NOTIFY postChanged)
    Q_PROPERTY(bool hasComments READ hasComments NOTIFY postChanged)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
public:
    explicit CommentState(QObject *parent = nullptr);

    Post post() const { return m_post; }
    void setPost(const Post &post);
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool sending() const { return m_sending; }
    // Something left once white space and line breaks are trimmed.
    bool canSend() const;
    QString showAllText() const;
    QVariantList comments() const { return m_post.commentList(); }
    bool hasComments() const { return !m_post.comments.isEmpty(); }
    QString emptyText() const;

    // "发送": sends the trimmed text; on success clears it and emits sent().
    Q_INVOKABLE void send();
    QCoro::Task<bool> sendNow();

signals:
    void postChanged();
    void textChanged();
    void sendingChanged();
    // The comment was accepted: the sheet that owns this state closes.
    void sent();

private:
    void setSending(bool sending);

    Post m_post;
    QString m_text;
    bool m_sending = false;
};

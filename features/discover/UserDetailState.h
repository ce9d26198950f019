#pragma once

#include <PageState.h>

#include <IdText.h>
#include <Post.h>
#include <Profile.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Another user's profile page ("个人资料"): the profile, the pairwise
// compatibility and the person's recent posts, plus the page's like and block
// actions. The page creates one per presentation, sets `uid` and
// `fallbackName`, then calls load().
class UserDetailState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uid READ uidText WRITE setUidText NOTIFY inputChanged)
    Q_PROPERTY(QString fallbackName READ fallbackName WRITE setFallbackName NOTIFY inputChanged)

    // What the load wrote, all at once.
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY loadedChanged)
    Q_PROPERTY(Profile user READ userOrEmpty NOTIFY loadedChanged)
    Q_PROPERTY(qint64 score READ score NOTIFY loadedChanged)
    Q_PROPERTY(QString label READ label NOTIFY loadedChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY loadedChanged)
    // [{dim, text}] in the service's order.
    Q_PROPERTY(QVariantList dims READ dims NOTIFY loadedChanged)
    Q_PROPERTY(bool liking READ liking NOTIFY likeChanged)
    Q_PROPERTY(bool liked READ liked NOTIFY likeChanged)
    Q_PROPERTY(bool showReport MEMBER m_showReport NOTIFY sheetsChanged)
    Q_PROPERTY(bool showCompatReport MEMBER m_showCompatReport NOTIFY sheetsChanged)
    Q_PROPERTY(bool showBlockConfirm MEMBER m_showBlockConfirm NOTIFY sheetsChanged)

    // What the page shows, derived from the fields above.
    Q_PROPERTY(QString displayName READ displayName NOTIFY loadedChanged)
    Q_PROPERTY(QStringList metaItems READ metaItems NOTIFY loadedChanged)
    Q_PROPERTY(bool compatVisible READ compatVisible NOTIFY loadedChanged)
    Q_PROPERTY(QString pillText READ pillText NOTIFY loadedChanged)
    // The shown posts, at most six: [{id, whenText, text, thumbs (≤ 3 URLs), divider}].
    Q_PROPERTY(QVariantList shownPosts READ shownPosts NOTIFY loadedChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY errChanged)
    Q_PROPERTY(QString likeTitle READ likeTitle NOTIFY likeChanged)
    Q_PROPERTY(bool likeEnabled READ likeEnabled NOTIFY likeChanged)
    // The name the report sheet, the compatibility report and the block alert use.
    Q_PROPERTY(QString targetName READ targetName NOTIFY loadedChanged)
    Q_PROPERTY(QString blockTitle READ blockTitle NOTIFY loadedChanged)
    Q_PROPERTY(QString blockMessage READ blockMessage CONSTANT)

public:
    static constexpr int kMaxPosts = 6;
    static constexpr int kMaxThumbs = 3;

    explicit UserDetailState(QObject *parent = nullptr);

    qint64 uid() const { return m_uid; }
    void setUid(qint64 uid);
    QString uidText() const { return IdText::of(m_uid); }
    void setUidText(const QString &uid) { setUid(IdText::read(uid)); }
    QString fallbackName() const { return m_fallbackName; }
    void setFallbackName(const QString &name);

    bool hasUser() const { return m_user.has_value(); }
    std::optional<Profile> user() const { return m_user; }
    Profile userOrEmpty() const { return m_user.value_or(Profile{}); }
    qint64 score() const { return m_score; }
    QString label() const { return m_label; }
    QString summary() const { return m_summary; }
    QVariantList dims() const;
    QList<Post> posts() const { return m_posts; }
    bool liking() const { return m_liking; }
    bool liked() const { return m_liked; }
    bool showReport() const { return m_showReport; }
    bool showCompatReport() const { return m_showCompatReport; }
    bool showBlockConfirm() const { return m_showBlockConfirm; }

    QString displayName() const;
    QStringList metaItems() const;
    bool compatVisible() const;
    QString pillText() const;
    QVariantList shownPosts() const;
    QString emptyText() const;
    QString likeTitle() const;
    bool likeEnabled() const;
    QString targetName() const;
    QString blockTitle() const;
    QString blockMessage() const;

    // Profile, then compatibility; an id below 1 is "not found" without a request.
    Q_INVOKABLE void load();
    QCoro::Task<> loadNow();
    // "喜欢 TA".
    Q_INVOKABLE void like();
    QCoro::Task<> likeNow();
    // "去聊天": chatRequested with the person, then closeRequested.
    Q_INVOKABLE void goChat();
    // The alert's "拉黑": closes the alert, blocks, and closes the page once it worked.
    Q_INVOKABLE void confirmBlock();
    QCoro::Task<> blockNow();

signals:
    void inputChanged();
    void loadedChanged();
    void likeChanged();
    void sheetsChanged();
    void chatRequested(const QString &uid, const QString &name);
    // The page asks its sheet to close.
    void closeRequested();

private:
    void setLike(bool liking, bool liked);

    qint64 m_uid = 0;
    QString m_fallbackName;
    std::optional<Profile> m_user;
    qint64 m_score = 0;
    QString m_label;
    QString m_summary;
    QList<QPair<QString, QString>> m_dims;
    QList<Post> m_posts;
    bool m_liking = false;
    bool m_liked = false;
    bool m_showReport = false;
    bool m_showCompatReport = false;
    bool m_showBlockConfirm = false;
    bool m_loadStarted = false;
};

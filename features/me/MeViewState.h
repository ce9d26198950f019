#pragma once

#include <PageState.h>

#include <MatchPrefs.h>
#include <PrivacyPrefs.h>
#include <Profile.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AppState;
struct MemberInfo;

// What the me page shows, read from the store and the shared membership
// state, plus the page's view task and its sign-out. Every text the page
// draws comes from here; the static forms take plain values for tests.
class MeViewState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(bool verified READ verified NOTIFY changed)
    Q_PROPERTY(QStringList metaItems READ metaItems NOTIFY changed)
    Q_PROPERTY(QString bioText READ bioText NOTIFY changed)
    Q_PROPERTY(bool bioIsHint READ bioIsHint NOTIFY changed)
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY changed)
    Q_PROPERTY(QString streakText READ streakText NOTIFY changed)
    Q_PROPERTY(QString compatStat READ compatStat NOTIFY changed)
    Q_PROPERTY(QString checkinText READ checkinText NOTIFY changed)
    Q_PROPERTY(bool isMember READ isMember NOTIFY changed)
    Q_PROPERTY(QString memberPill READ memberPill NOTIFY changed)
    Q_PROPERTY(QString memberButton READ memberButton NOTIFY changed)
    Q_PROPERTY(QString memberLine READ memberLine NOTIFY changed)
    Q_PROPERTY(QString memberRemain READ memberRemain NOTIFY changed)
    Q_PROPERTY(QString compatDesc READ compatDesc NOTIFY changed)
    Q_PROPERTY(QString prefsDesc READ prefsDesc NOTIFY changed)
    Q_PROPERTY(QString privacyDesc READ privacyDesc NOTIFY changed)
    Q_PROPERTY(QString realnameDesc READ realnameDesc CONSTANT)
    Q_PROPERTY(QString avatarVerifyDesc READ avatarVerifyDesc NOTIFY changed)
public:
    explicit MeViewState(QObject *parent = nullptr);

    bool hasUser() const;
    QString avatarUrl() const;
    QString displayName() const;
    bool verified() const;
    QStringList metaItems() const;
    QString bioText() const;
    bool bioIsHint() const;
    QString pointsText() const;
    QString streakText() const;
    QString compatStat() const;
    QString checkinText() const;
    bool isMember() const;
    QString memberPill() const;
    QString memberButton() const;
    QString memberLine() const;
    QString memberRemain() const;
    QString compatDesc() const;
    QString prefsDesc() const;
    QString privacyDesc() const;
    QString realnameDesc() const;
    QString avatarVerifyDesc() const;

    // The rules behind the texts.
    static QString displayName(const Profile &user);
    // Age text, profile hint, city; MetaRow leaves the empty ones out.
    static QStringList metaItems(const Profile &user, bool hasCompatProfile);
    static QString bioText(const Profile &user);
    static QString compatStat(bool hasCompatProfile);
    static QString compatDesc(bool hasCompatProfile);
    static QString prefsDesc(const MatchPrefs &prefs);
    static QString privacyDesc(const PrivacyPrefs &privacy);
    static QString avatarVerifyDesc(const std::optional<Profile> &user);
    static QString checkinText(const Profile &user);
    static QString memberLine(const MemberInfo &member);

    // The view task, each time the page is shown: the user when there is none,
    // the likes, then the membership, each step whatever the one before gave.
    Q_INVOKABLE void appear();
    QCoro::Task<> appearNow();
    // "退出" of the logout alert; runs to its end even when the page is gone.
    Q_INVOKABLE void logout();

Q_SIGNALS:
    void changed();

private:
    std::optional<Profile> user() const;

    QPointer<AppState> m_store;
};

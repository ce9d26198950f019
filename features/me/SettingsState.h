#pragma once

#include <PageState.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppState;

// The settings page's switches, bound to the store's privacy switches: a
// flip changes the store at once and sends that one key. Also the notice
// count, the version shown and the sign-out.
class SettingsState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool notifyMatch READ notifyMatch WRITE setNotifyMatch NOTIFY changed)
    Q_PROPERTY(bool notifyMessage READ notifyMessage WRITE setNotifyMessage NOTIFY changed)
    Q_PROPERTY(bool hideActive READ hideActive WRITE setHideActive NOTIFY changed)
    Q_PROPERTY(int noticeUnread READ noticeUnread NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
public:
    explicit SettingsState(QObject *parent = nullptr);

    bool notifyMatch() const;
    void setNotifyMatch(bool on);
    bool notifyMessage() const;
    void setNotifyMessage(bool on);
    bool hideActive() const;
    void setHideActive(bool on);
    int noticeUnread() const;

    // The application's version; "1.0.6" when it has none.
    QString versionText() const;
    static QString versionText(const QString &appVersion);

    // "退出" of the sign-out alert.
    Q_INVOKABLE void logout();

Q_SIGNALS:
    void changed();

private:
    void flip(const QString &key, bool current, bool on);

    QPointer<AppState> m_store;
};

#pragma once

#include <PageState.h>

#include <PrivacyPrefs.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AppState;

// "隐私与安全": the page's own copies of the three switches. They take no
// change until the first load has finished (the page reads as loading till
// then); then every change, the load's
// copy included, goes through the same rule: all three are sent together,
// one request at a time, and a change made while one runs is sent when it
// ends if the switches then differ from what it sent.
class PrivacyState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hideActive READ hideActive WRITE setHideActive NOTIFY changed)
    Q_PROPERTY(bool notifyMatch READ notifyMatch WRITE setNotifyMatch NOTIFY changed)
    Q_PROPERTY(bool notifyMessage READ notifyMessage WRITE setNotifyMessage NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
public:
    explicit PrivacyState(QObject *parent = nullptr);

    bool hideActive() const { return m_shared->switches.hideActive; }
    void setHideActive(bool on);
    bool notifyMatch() const { return m_shared->switches.notifyMatch; }
    void setNotifyMatch(bool on);
    bool notifyMessage() const { return m_shared->switches.notifyMessage; }
    void setNotifyMessage(bool on);
    bool loaded() const { return m_loaded; }
    bool saving() const { return m_shared->saving; }

    // The view task: the store's switches from the service, then copied in.
    Q_INVOKABLE void appear();
    QCoro::Task<> load();

Q_SIGNALS:
    void changed();

private:
    // What a save still needs once the page has gone: the last positions the
    // user chose and whether a save is running.
    struct Shared
    {
        PrivacyPrefs switches;
        bool saving = false;
    };

    void switched();
    QCoro::Task<> sendUntilSettled();

    QPointer<AppState> m_store;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    bool m_loaded = false;
};

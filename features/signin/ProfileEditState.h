#pragma once

#include "ProfileFields.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class API;

// The full profile editor ("资料与出生信息"): basic profile, birth data and
// three privacy switches, loaded once from the service and saved card by card.
// Nothing can be saved before the first load has succeeded, so a failed load
// can never write an empty profile over the user's real one.
class ProfileEditState : public ProfileFields
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString ok READ ok NOTIFY changed)
    Q_PROPERTY(bool savingSocial READ savingSocial NOTIFY changed)
    Q_PROPERTY(bool savingBirth READ savingBirth NOTIFY changed)
    Q_PROPERTY(bool hideHour READ hideHour NOTIFY changed)
    Q_PROPERTY(bool notifyMatch READ notifyMatch NOTIFY changed)
    Q_PROPERTY(bool notifyMessage READ notifyMessage NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool socialButtonEnabled READ socialButtonEnabled NOTIFY changed)
    Q_PROPERTY(bool birthButtonEnabled READ birthButtonEnabled NOTIFY changed)
    Q_PROPERTY(QString socialButtonTitle READ socialButtonTitle NOTIFY changed)
    Q_PROPERTY(QString birthButtonTitle READ birthButtonTitle NOTIFY changed)
public:
    explicit ProfileEditState(QObject *parent = nullptr);

    QString ok() const { return m_ok; }
    bool savingSocial() const { return m_savingSocial; }
    bool savingBirth() const { return m_savingBirth; }
    bool hideHour() const { return m_hideHour; }
    bool notifyMatch() const { return m_notifyMatch; }
    bool notifyMessage() const { return m_notifyMessage; }
    bool loaded() const { return m_loaded; }

    bool socialButtonEnabled() const { return m_loaded && !m_savingSocial; }
    bool birthButtonEnabled() const { return m_loaded && !m_savingBirth; }
    QString socialButtonTitle() const;
    QString birthButtonTitle() const;

    // The chip rows: "男" and "女".
    Q_INVOKABLE void tapGender(const QString &chip);
    Q_INVOKABLE void tapSeekGender(const QString &chip);
    // A privacy switch flipped by the user ("hide_hour", "notify_match", "notify_message").
    Q_INVOKABLE void flipSwitch(const QString &key, bool on);

    // The view task: loads unless a load has already succeeded.
    Q_INVOKABLE void appear();
    QCoro::Task<> load();
    void apply(const QJsonObject &user);
    Q_INVOKABLE void saveSocial();
    Q_INVOKABLE void saveBirth();
    void savePrivacy(QJsonObject body);

    // Awaitable forms for callers that need the end of a save.
    QCoro::Task<> saveSocialNow();
    QCoro::Task<> saveBirthNow();
    QCoro::Task<> savePrivacyNow(QJsonObject body);

    // The client to talk through; the shared one unless replaced.
    void setApi(API *api) { m_api = api; }

signals:

private:
    API &api() const;
    QCoro::Task<> saveCard(bool &saving, QString path, QJsonObject body, QString okText);

    QString m_ok;
    bool m_savingSocial = false;
    bool m_savingBirth = false;
    bool m_hideHour = false;
    bool m_notifyMatch = false;
    bool m_notifyMessage = false;
    bool m_loaded = false;
    API *m_api = nullptr;
};

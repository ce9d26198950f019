#pragma once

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
class ProfileEditState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString err READ err NOTIFY changed)
    Q_PROPERTY(QString ok READ ok NOTIFY changed)
    Q_PROPERTY(bool savingSocial READ savingSocial NOTIFY changed)
    Q_PROPERTY(bool savingBirth READ savingBirth NOTIFY changed)
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY changed)
    Q_PROPERTY(QString gender READ gender NOTIFY changed)
    Q_PROPERTY(QString seekGender READ seekGender NOTIFY changed)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY changed)
    Q_PROPERTY(QString bio READ bio WRITE setBio NOTIFY changed)
    Q_PROPERTY(QString birthDate READ birthDate WRITE setBirthDate NOTIFY changed)
    Q_PROPERTY(QString birthTime READ birthTime WRITE setBirthTime NOTIFY changed)
    Q_PROPERTY(QString birthCity READ birthCity WRITE setBirthCity NOTIFY changed)
    Q_PROPERTY(bool hideHour READ hideHour NOTIFY changed)
    Q_PROPERTY(bool notifyMatch READ notifyMatch NOTIFY changed)
    Q_PROPERTY(bool notifyMessage READ notifyMessage NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool socialButtonEnabled READ socialButtonEnabled NOTIFY changed)
    Q_PROPERTY(bool birthButtonEnabled READ birthButtonEnabled NOTIFY changed)
    Q_PROPERTY(QString socialButtonTitle READ socialButtonTitle NOTIFY changed)
    Q_PROPERTY(QString birthButtonTitle READ birthButtonTitle NOTIFY changed)
    Q_PROPERTY(QVariantMap limits READ limits CONSTANT)
public:
    explicit ProfileEditState(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QString err() const { return m_err; }
    QString ok() const { return m_ok; }
    bool savingSocial() const { return m_savingSocial; }
    bool savingBirth() const { return m_savingBirth; }
    QString nickname() const { return m_nickname; }
    void setNickname(const QString &v);
    QString gender() const { return m_gender; }
    QString seekGender() const { return m_seekGender; }
    QString city() const { return m_city; }
    void setCity(const QString &v);
    QString bio() const { return m_bio; }
    void setBio(const QString &v);
    QString birthDate() const { return m_birthDate; }
    void setBirthDate(const QString &v);
    QString birthTime() const { return m_birthTime; }
    void setBirthTime(const QString &v);
    QString birthCity() const { return m_birthCity; }
    void setBirthCity(const QString &v);
    bool hideHour() const { return m_hideHour; }
    bool notifyMatch() const { return m_notifyMatch; }
    bool notifyMessage() const { return m_notifyMessage; }
    bool loaded() const { return m_loaded; }

    bool socialButtonEnabled() const { return m_loaded && !m_savingSocial; }
    bool birthButtonEnabled() const { return m_loaded && !m_savingBirth; }
    QString socialButtonTitle() const;
    QString birthButtonTitle() const;
    // Each capped text field's limit by field name, for the view's own cut of what is typed.
    QVariantMap limits() const;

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
    void changed();

private:
    API &api() const;
    void setText(QString &field, const QString &v, int limit);
    QCoro::Task<> saveCard(bool &saving, QString path, QJsonObject body, QString okText);

    bool m_loading = true;
    QString m_err;
    QString m_ok;
    bool m_savingSocial = false;
    bool m_savingBirth = false;
    QString m_nickname;
    QString m_gender;
    QString m_seekGender;
    QString m_city;
    QString m_bio;
    QString m_birthDate;
    QString m_birthTime;
    QString m_birthCity;
    bool m_hideHour = false;
    bool m_notifyMatch = false;
    bool m_notifyMessage = false;
    bool m_loaded = false;
    API *m_api = nullptr;
};

#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The fields of the profile editing page ("编辑资料"), filled from the store's
// user and saved through the store's profile operations.
class ProfileEditPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY changed)
    Q_PROPERTY(QString gender READ gender WRITE setGender NOTIFY changed)
    Q_PROPERTY(QString seekGender READ seekGender WRITE setSeekGender NOTIFY changed)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY changed)
    Q_PROPERTY(QString bio READ bio WRITE setBio NOTIFY changed)
    Q_PROPERTY(QString birthDate READ birthDate WRITE setBirthDate NOTIFY changed)
    Q_PROPERTY(QString birthTime READ birthTime WRITE setBirthTime NOTIFY changed)
    Q_PROPERTY(QString birthCity READ birthCity WRITE setBirthCity NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QVariantList genderOptions READ genderOptions CONSTANT)
    Q_PROPERTY(QVariantList seekOptions READ seekOptions CONSTANT)
    Q_PROPERTY(int bioLimit READ bioLimit CONSTANT)
public:
    static constexpr int kBioLimit = 200;

    explicit ProfileEditPageState(QObject *parent = nullptr);

    QString nickname() const { return m_nickname; }
    void setNickname(const QString &v) { assign(m_nickname, v); }
    QString gender() const { return m_gender; }
    void setGender(const QString &v) { assign(m_gender, v); }
    QString seekGender() const { return m_seekGender; }
    void setSeekGender(const QString &v) { assign(m_seekGender, v); }
    QString city() const { return m_city; }
    void setCity(const QString &v) { assign(m_city, v); }
    QString bio() const { return m_bio; }
    // Keeps the first 200 characters.
    void setBio(const QString &v);
    QString birthDate() const { return m_birthDate; }
    void setBirthDate(const QString &v) { assign(m_birthDate, v); }
    QString birthTime() const { return m_birthTime; }
    void setBirthTime(const QString &v) { assign(m_birthTime, v); }
    QString birthCity() const { return m_birthCity; }
    void setBirthCity(const QString &v) { assign(m_birthCity, v); }
    bool saving() const { return m_saving; }
    int bioLimit() const { return kBioLimit; }

    // [{value, label}] in the order shown.
    QVariantList genderOptions() const;
    QVariantList seekOptions() const;

    // Copies the store's user into the form; no request.
    Q_INVOKABLE void fill();
    // "不透露": empties the three birth fields on the page only.
    Q_INVOKABLE void clearBirth();
    Q_INVOKABLE void save();
    // Awaitable form of save() for callers that need its end.
    QCoro::Task<> saveNow();

signals:
    void changed();
    void savingChanged();

private:
    void assign(QString &field, const QString &v);
    void setSaving(bool v);

    QString m_nickname;
    QString m_gender;
    QString m_seekGender;
    QString m_city;
    QString m_bio;
    QString m_birthDate;
    QString m_birthTime;
    QString m_birthCity;
    bool m_saving = false;
};

#pragma once

#include <PageState.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "FieldLimits.h"

// The eight fields of a profile form as every profile page binds them:
// nickname, gender, sought gender, city, introduction and the birth date,
// time and city. Each page fixes its own limits (user-perceived characters,
// -1 for none) and derives its state from this one.
class ProfileFields : public PageState
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY changed)
    Q_PROPERTY(QString gender READ gender WRITE setGender NOTIFY changed)
    Q_PROPERTY(QString seekGender READ seekGender WRITE setSeekGender NOTIFY changed)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY changed)
    Q_PROPERTY(QString bio READ bio WRITE setBio NOTIFY changed)
    Q_PROPERTY(QString birthDate READ birthDate WRITE setBirthDate NOTIFY changed)
    Q_PROPERTY(QString birthTime READ birthTime WRITE setBirthTime NOTIFY changed)
    Q_PROPERTY(QString birthCity READ birthCity WRITE setBirthCity NOTIFY changed)
    // Each capped field's limit, for the view's own cut of what is typed.
    Q_PROPERTY(FieldLimits limits READ fieldLimits CONSTANT)
public:
    using Limits = FieldLimits;

    explicit ProfileFields(Limits limits, QObject *parent = nullptr, bool loadingAtStart = false);

    const Limits &fieldLimits() const { return m_limits; }

    QString nickname() const { return m_nickname; }
    void setNickname(const QString &v) { assign(m_nickname, v, m_limits.nickname); }
    QString gender() const { return m_gender; }
    void setGender(const QString &v) { assign(m_gender, v, -1); }
    QString seekGender() const { return m_seekGender; }
    void setSeekGender(const QString &v) { assign(m_seekGender, v, -1); }
    QString city() const { return m_city; }
    void setCity(const QString &v) { assign(m_city, v, m_limits.city); }
    QString bio() const { return m_bio; }
    void setBio(const QString &v) { assign(m_bio, v, m_limits.bio); }
    QString birthDate() const { return m_birthDate; }
    void setBirthDate(const QString &v) { assign(m_birthDate, v, m_limits.birthDate); }
    QString birthTime() const { return m_birthTime; }
    void setBirthTime(const QString &v) { assign(m_birthTime, v, m_limits.birthTime); }
    QString birthCity() const { return m_birthCity; }
    void setBirthCity(const QString &v) { assign(m_birthCity, v, m_limits.birthCity); }

signals:
    // Any field changed (pages deriving from this one use it for their other
    // properties too).
    void changed();

protected:
    QString m_nickname;
    QString m_gender;
    QString m_seekGender;
    QString m_city;
    QString m_bio;
    QString m_birthDate;
    QString m_birthTime;
    QString m_birthCity;

private:
    // Keeps the first `limit` characters of an edit. When a cut leaves the
    // stored value as it was the signal still fires, so the field shows the
    // kept text instead of what was typed.
    void assign(QString &field, const QString &v, int limit);

    Limits m_limits;
};

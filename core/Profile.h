#pragma once

#include "IdText.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A user as the service returns it.
struct Profile
{
    Q_GADGET
    QML_VALUE_TYPE(profile)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString nickname MEMBER nickname)
    Q_PROPERTY(QString gender MEMBER gender)
    Q_PROPERTY(QString city MEMBER city)
    Q_PROPERTY(QString bio MEMBER bio)
    Q_PROPERTY(QString avatar MEMBER avatar)
    Q_PROPERTY(qint64 age MEMBER age)
    Q_PROPERTY(QString active MEMBER active)
    Q_PROPERTY(bool verified MEMBER verified)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(qint64 points MEMBER points)
    Q_PROPERTY(bool checkedInToday MEMBER checkedInToday)
    Q_PROPERTY(qint64 streak MEMBER streak)
    Q_PROPERTY(bool liked MEMBER liked)
    Q_PROPERTY(QString seekGender MEMBER seekGender)
    Q_PROPERTY(QString avatarURL READ avatarURL)
public:
    qint64 id = 0;
    QString idText() const { return IdText::of(id); }
    QString nickname;
    QString gender;
    QString city;
    QString bio;
    QString avatar;           // an avatar key or a complete URL
    qint64 age = 0;
    QString active;           // last-active text as the service renders it
    bool verified = false;
    QString phone;
    qint64 points = 0;
    bool checkedInToday = false;
    qint64 streak = 0;
    bool liked = false;
    // Kept so the profile editor can start from the user's choice instead of erasing it.
    QString seekGender;

    QString avatarURL() const;

    bool operator==(const Profile &) const = default;
};

size_t qHash(const Profile &p, size_t seed = 0);

Profile toProfile(const QJsonObject &object);

Q_DECLARE_METATYPE(Profile)

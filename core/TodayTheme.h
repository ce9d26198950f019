/*
 * A plain value that carries the day's card from toToday() to QML. Its members are exposed
 * directly, except the directions, which are kept as pairs and converted by directionList() when
 * read.
 */
#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The theme card of the day. No identity and no equality: it is replaced whole.
struct TodayTheme
{
    // A gadget has properties without being a QObject, so the card can be copied. The MEMBER
    // properties can be written as well; `directions` has only a getter.
    Q_GADGET
    QML_VALUE_TYPE(todayTheme)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString tone MEMBER tone)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString accent MEMBER accent)
    Q_PROPERTY(QString soft MEMBER soft)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QStringList tips MEMBER tips)
    Q_PROPERTY(QString luckyName MEMBER luckyName)
    Q_PROPERTY(QString luckyHex MEMBER luckyHex)
    Q_PROPERTY(QStringList outfit MEMBER outfit)
    // Each entry a map {name, action}.
    Q_PROPERTY(QVariantList directions READ directionList)
public:
    QString date;
    QString tone;
    QString name;
    // This colour and the two other preset ones remain when the answer lacks the object they come
    // from.
    QString accent = QStringLiteral("#A9694A");
    QString soft = QStringLiteral("#F3EAE4");
    QString title;
    QString note;
    QStringList tips;
    QString luckyName;
    QString luckyHex = QStringLiteral("#212121");
    QStringList outfit;
    QList<QPair<QString, QString>> directions;   // (name, action)

    QVariantList directionList() const;
};

// Has no failure result: an object without the expected keys still yields a card.
TodayTheme toToday(const QJsonObject &object);

Q_DECLARE_METATYPE(TodayTheme)

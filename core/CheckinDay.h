/*
 * Holds one check-in day as three strings from the service and derives its key and its flags from
 * them on each read, so the flags cannot drift from the state.
 */
#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One day of the check-in week.
struct CheckinDay
{
    Q_GADGET
    QML_VALUE_TYPE(checkinDay)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString state MEMBER state)
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(bool done READ done)
    Q_PROPERTY(bool isToday READ isToday)
public:
    QString label;
    QString date;
    QString state;

    // Date and label together form the key, as in "05-01|Mon".
    QString id() const { return date + QLatin1Char('|') + label; }
    // The service names past states loosely ("done", "checked_today", "filled").
    bool done() const;
    // A day can be both today and done, as "checked_today" shows.
    bool isToday() const { return state.contains(QLatin1String("today")); }

    bool operator==(const CheckinDay &) const = default;
};

size_t qHash(const CheckinDay &d, size_t seed = 0);

CheckinDay toCheckinDay(const QJsonObject &object);

Q_DECLARE_METATYPE(CheckinDay)

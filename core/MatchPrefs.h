#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The user's matching preferences. No identity and no equality.
struct MatchPrefs
{
    Q_GADGET
    QML_VALUE_TYPE(matchPrefs)
    Q_PROPERTY(qint64 ageMin MEMBER ageMin)
    Q_PROPERTY(qint64 ageMax MEMBER ageMax)
    Q_PROPERTY(bool cityPriority MEMBER cityPriority)
    Q_PROPERTY(bool useBazi MEMBER useBazi)
public:
    qint64 ageMin = 22;
    qint64 ageMax = 38;
    bool cityPriority = true;  // people of the same city first
    bool useBazi = true;       // compatibility from birth data is used in matching
};

// Reads from the answer's `user` object when there is one, else from the answer itself.
MatchPrefs toPrefs(const QJsonObject &object);

Q_DECLARE_METATYPE(MatchPrefs)

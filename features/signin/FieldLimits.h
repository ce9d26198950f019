#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// How many user-perceived characters each capped text field of a profile form
// keeps; -1 for no cap. A typed value, so a page binding `limits.nickname`
// names a field that exists.
struct FieldLimits
{
    Q_GADGET
    QML_VALUE_TYPE(fieldLimits)
    Q_PROPERTY(int nickname MEMBER nickname CONSTANT)
    Q_PROPERTY(int city MEMBER city CONSTANT)
    Q_PROPERTY(int bio MEMBER bio CONSTANT)
    Q_PROPERTY(int birthDate MEMBER birthDate CONSTANT)
    Q_PROPERTY(int birthTime MEMBER birthTime CONSTANT)
    Q_PROPERTY(int birthCity MEMBER birthCity CONSTANT)
public:
    int nickname = -1;
    int city = -1;
    int bio = -1;
    int birthDate = -1;
    int birthTime = -1;
    int birthCity = -1;
};

#pragma once

#include "IdText.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A mutual match waiting to be announced. Every value gets its own id, so
// announcing the same peer twice still shows the dialog twice.
class MatchPeek
{
    Q_GADGET
    QML_VALUE_TYPE(matchPeek)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString sid READ sidText CONSTANT)
public:
    MatchPeek();
    MatchPeek(QString name, qint64 sid);

    QString id;
    QString name;
    qint64 sid = 0;   // the conversation the service opened for the pair
    QString sidText() const { return IdText::of(sid); }

    friend bool operator==(const MatchPeek &, const MatchPeek &) = default;
};
Q_DECLARE_METATYPE(MatchPeek)

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// One offered update. Every value gets its own id, so the alert can tell two
// offers of the same version apart.
struct AvailableUpdate
{
    Q_GADGET
    QML_VALUE_TYPE(availableUpdate)
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString versionName MEMBER versionName)
    Q_PROPERTY(int versionCode MEMBER versionCode)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(QStringList notes MEMBER notes)
    Q_PROPERTY(bool force MEMBER force)
public:
    QUuid id = QUuid::createUuid();
    QString versionName;
    int versionCode = 0;
    QString url;
    QStringList notes;
    bool force = false;

    QString idText() const { return id.toString(QUuid::WithoutBraces); }
    bool operator==(const AvailableUpdate &o) const { return id == o.id; }
};
Q_DECLARE_METATYPE(AvailableUpdate)

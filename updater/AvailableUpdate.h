#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// One offered update. Every value gets its own id, so the alert can tell two
// offers of the same version apart. Besides what the alert shows it carries
// the signed length and hash the download must match.
struct AvailableUpdate
{
    Q_GADGET
    QML_VALUE_TYPE(availableUpdate)
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString versionName MEMBER versionName)
    Q_PROPERTY(qint64 versionCode MEMBER versionCode)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(QString size MEMBER size)
    Q_PROPERTY(QStringList notes MEMBER notes)
    Q_PROPERTY(bool force MEMBER force)
    Q_PROPERTY(bool inPlace MEMBER inPlace)
public:
    QUuid id = QUuid::createUuid();
    qint64 versionCode = 0;
    QString versionName;
    QString url;
    QString size;
    QStringList notes;
    bool force = false;
    // Whether "立即更新" installs it here; else it opens the download address.
    bool inPlace = true;
    // The archive's exact length and SHA-256 (lowercase hex), as signed.
    qint64 bytes = 0;
    QString sha256;

    QString idText() const { return id.toString(QUuid::WithoutBraces); }
    bool operator==(const AvailableUpdate &o) const { return id == o.id; }
};
Q_DECLARE_METATYPE(AvailableUpdate)

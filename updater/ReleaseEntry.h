#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// The release object of the version manifest, read leniently: a key that is
// missing or of another JSON type takes its default.
struct ReleaseEntry
{
    QString versionName;          // "" when absent
    qint64 versionCode = 0;
    QString url;                  // the service's default archive when absent
    QString size;
    QStringList notes;
    bool force = false;
    // What the signature covers besides the version, and the signature itself.
    qint64 bytes = 0;
    QString sha256;
    QString keyId;
    QString sig;

    // Reads `platforms.linux` when that is an object (and then nothing of the
    // root), else the root itself.
    static ReleaseEntry read(const QJsonObject &manifest, const QString &baseUrl);
    // A JSON number with an integral value that fits 64 bits; 0 for anything else.
    static qint64 integral(const QJsonValue &value);
    // The text the release key signs, rebuilt from the fields as read.
    QByteArray signedText() const;
    // The notes as the signed text holds them: a compact JSON array.
    static QByteArray notesText(const QStringList &notes);
    // The archive the manifest names when it gives no url.
    static QString defaultUrl(const QString &baseUrl);
};

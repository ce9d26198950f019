#pragma once

#include <QByteArray>
#include <QString>

// What a release directory's vorn-app.json says of itself.
struct ReleaseFacts
{
    QString id;             // "vorn" for this app; empty when the file is missing or unreadable
    qint64 versionCode = 0;
    QString versionName;

    static ReleaseFacts read(const QString &releaseDir);
    // The same from the file's bytes (at most kMaxBytes are looked at).
    static ReleaseFacts parse(const QByteArray &json);
    static constexpr qint64 kMaxBytes = 64 * 1024;
};

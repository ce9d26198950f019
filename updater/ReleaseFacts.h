#pragma once

#include <QString>

// What a release directory's vorn-app.json says of itself.
struct ReleaseFacts
{
    QString id;             // "vorn" for this app; empty when the file is missing or unreadable
    qint64 versionCode = 0;
    QString versionName;

    static ReleaseFacts read(const QString &releaseDir);
};

#pragma once

#include "UpdateSignature.h"

#include <QString>

#include <functional>

class Clock;

// What the update service knows of the running application and where it may
// work. running() describes this process; tests build their own.
struct UpdateEnvironment
{
    QString localVersion = QStringLiteral("0");
    qint64 localBuild = 0;
    // The service's base URL; empty: API::host() at the time of each check.
    QString baseUrl;
    UpdateSignature::Keys publicKeys;
    // The release directory the app runs from (holding AppRun and
    // vorn-app.json); empty when it runs from a build tree.
    QString installDir;
    // Private download folders are made inside it.
    QString cacheDir;
    // The process the install script waits for.
    qint64 pid = 0;
    Clock *clock = nullptr;        // the system clock when null
    std::function<void()> quit;    // ends the application
    // For tests: runs after the download was checked, before it is unpacked,
    // with the path it was downloaded to.
    std::function<void(const QString &archive)> beforeUnpack;

    static UpdateEnvironment running();
    // The release directory holding the app binary's folder, when its
    // vorn-app.json names this app; else empty.
    static QString releaseDirOf(const QString &binaryDir);
};

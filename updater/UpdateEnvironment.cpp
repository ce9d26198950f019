/*
 * Collects what the update service needs to know of this process. Version and public keys are
 * fixed at build time, with fallbacks when the build defines none; folders and pid are asked of
 * the running application, so its object must exist before running() is called.
 */
#include "UpdateEnvironment.h"

#include "ReleaseFacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#ifndef VORN_VERSION_NAME
#define VORN_VERSION_NAME "0"
#endif
#ifndef VORN_VERSION_CODE
#define VORN_VERSION_CODE 0
#endif
#ifndef VORN_UPDATE_KEYS
#define VORN_UPDATE_KEYS ""
#endif

QString UpdateEnvironment::releaseDirOf(const QString &binaryDir)
{
    // For a binary in /opt/vorn/bin this gives /opt/vorn; cleanPath works on the text alone and
    // follows no links.
    const QString dir = QDir::cleanPath(binaryDir + QStringLiteral("/.."));
    return ReleaseFacts::read(dir).id == QLatin1String("vorn") ? dir : QString();
}

UpdateEnvironment UpdateEnvironment::running()
{
    UpdateEnvironment env;
    env.localVersion = QStringLiteral(VORN_VERSION_NAME);
    env.localBuild = VORN_VERSION_CODE;
    env.publicKeys = UpdateSignature::parseKeys(QStringLiteral(VORN_UPDATE_KEYS));
    env.installDir = releaseDirOf(QCoreApplication::applicationDirPath());
    env.cacheDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/updates");
    env.pid = QCoreApplication::applicationPid();
    env.quit = [] { QCoreApplication::quit(); };
    return env;
}

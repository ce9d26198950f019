/*
 * Serves the version manifest and the archive it points to, either from an update folder on disk
 * or from files held in the store. Both routes are registered with open access and a raw body.
 * When store.updateDir is set, the manifest comes from that folder alone, while the archive route
 * tries the folder first and then falls back to store.files.
 */
#include "UpdateRoutes.h"

#include "Router.h"
#include "ServiceStore.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {
using Status = QHttpServerResponse::StatusCode;

// A file that can't be opened reads the same as an empty one, so callers that care check for the
// file first.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file name of the archive the update folder's manifest names.
QString archiveNamed(const QString &dir)
{
    // A missing or malformed manifest parses to an empty object, which ends as an empty name. The
    // download route tests for that before comparing.
    const QJsonObject root = QJsonDocument::fromJson(readFile(dir + QStringLiteral("/vorn-version.json"))).object();
    QJsonObject release = root;
    const QJsonObject platforms = root.value(QLatin1String("platforms")).toObject();
    // A "linux" object under "platforms" takes precedence; without one the url is read from the
    // top level of the manifest.
    if (platforms.value(QLatin1String("linux")).isObject())
        release = platforms.value(QLatin1String("linux")).toObject();
    // Keeps just the last path segment: a url ending in "/files/app.tar.xz?v=2" gives
    // "app.tar.xz", which can then be compared with the one-segment route name.
    return QUrl(release.value(QLatin1String("url")).toString()).fileName();
}
} // namespace

void UpdateRoutes::install(Router &router, ServiceStore &store)
{
    // Served without a session, like any download. The manifest's default offers
    // nothing newer than the first release.
    router.add("GET", QStringLiteral("/vorn-version.json"), [&store](const ServiceRequest &) {
        if (!store.updateDir.isEmpty()) {
            const QString path = store.updateDir + QStringLiteral("/vorn-version.json");
            // With an update folder set, a missing manifest is refused here and neither
            // store.files nor the built-in default is consulted.
            if (!QFileInfo(path).isFile())
                return ServiceRequest::refuse(Status::NotFound, QStringLiteral("文件不存在"));
            return QHttpServerResponse(QByteArrayLiteral("application/json"), readFile(path));
        }
        const auto it = store.files.constFind(QStringLiteral("/vorn-version.json"));
        if (it != store.files.constEnd())
            return QHttpServerResponse(it->first, it->second);
        const QJsonObject release{{QStringLiteral("versionName"), QStringLiteral("1.0.0")},
                                  {QStringLiteral("versionCode"), 1},
                                  {QStringLiteral("url"), store.baseUrl + QStringLiteral("/Vorn-linux-x86_64.tar.xz")},
                                  {QStringLiteral("size"), QString()},
                                  {QStringLiteral("notes"), QJsonArray()},
                                  {QStringLiteral("force"), false}};
        return QHttpServerResponse(QJsonObject{{QStringLiteral("platforms"), QJsonObject{{QStringLiteral("linux"), release}}}});
    }, Router::Access::Open, Router::Body::Raw);

    router.add("GET", QStringLiteral("/{name}"), [&store](const ServiceRequest &r) {
        const QString name = r.names.value(0);
        // From the update folder only the archive its manifest names.
        if (!store.updateDir.isEmpty() && !name.isEmpty() && name == archiveNamed(store.updateDir)) {
            const QString path = store.updateDir + QLatin1Char('/') + name;
            if (QFileInfo(path).isFile())
                return QHttpServerResponse(QByteArrayLiteral("application/x-xz"), readFile(path));
        }
        // Keys in store.files begin with a slash, which the route's name lacks. Each value pairs
        // the content type with the body.
        const auto it = store.files.constFind(QLatin1Char('/') + name);
        if (it == store.files.constEnd())
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("文件不存在"));
        return QHttpServerResponse(it->first, it->second);
    }, Router::Access::Open, Router::Body::Raw);
}

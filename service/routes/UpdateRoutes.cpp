#include "UpdateRoutes.h"

#include "Router.h"
#include "ServiceStore.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
using Status = QHttpServerResponse::StatusCode;
}

void UpdateRoutes::install(Router &router, ServiceStore &store)
{
    // Served without a session, like any download. The manifest's default offers
    // nothing newer than the first release.
    router.add("GET", QStringLiteral("/vorn-version.json"), [&store](const ServiceRequest &) {
        const auto it = store.files.constFind(QStringLiteral("/vorn-version.json"));
        if (it != store.files.constEnd())
            return QHttpServerResponse(it->first, it->second);
        const QJsonObject release{{QStringLiteral("versionName"), QStringLiteral("1.0.0")},
                                  {QStringLiteral("versionCode"), 1},
                                  {QStringLiteral("url"), store.baseUrl + QStringLiteral("/Vorn-linux.tar.gz")},
                                  {QStringLiteral("size"), QString()},
                                  {QStringLiteral("notes"), QJsonArray()},
                                  {QStringLiteral("force"), false}};
        return QHttpServerResponse(QJsonObject{{QStringLiteral("platforms"), QJsonObject{{QStringLiteral("linux"), release}}}});
    }, Router::Access::Open, Router::Body::Raw);

    router.add("GET", QStringLiteral("/{name}"), [&store](const ServiceRequest &r) {
        const auto it = store.files.constFind(QLatin1Char('/') + r.names.value(0));
        if (it == store.files.constEnd())
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("文件不存在"));
        return QHttpServerResponse(it->first, it->second);
    }, Router::Access::Open, Router::Body::Raw);
}

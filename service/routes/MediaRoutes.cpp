/*
 * Accepts JPEG uploads into the store's in-memory media map and serves pictures back. An upload is
 * taken out of its multipart body, checked, and stored under its full URL path, the same string
 * the static handlers rebuild to find it. Avatars skip the map and are drawn on request from the
 * key in the URL.
 */
#include "MediaRoutes.h"

#include "DemoPictures.h"
#include "MultipartParser.h"
#include "Router.h"
#include "ServiceStore.h"

#include <QRandomGenerator>

namespace {
using Status = QHttpServerResponse::StatusCode;
// 10,485,760 bytes; a file of exactly this size is accepted.
constexpr qsizetype kMaxUpload = 10 * 1024 * 1024;

QHttpServerResponse picture(const QByteArray &mime, const QByteArray &bytes)
{
    QHttpServerResponse response(mime, bytes);
    // Lets browsers and shared caches reuse a picture for an hour without asking again.
    response.addHeader("Cache-Control", "public, max-age=3600");
    return response;
}
}

void MediaRoutes::install(Router &router, ServiceStore &store)
{
    router.add("POST", QStringLiteral("/api/upload"), [&store](const ServiceRequest &r) {
        const QByteArray boundary = MultipartParser::boundary(r.header("Content-Type"));
        if (boundary.isEmpty())
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("请以表单方式上传图片"));
        bool wellFormed = false;
        const QList<MultipartParser::Part> parts = MultipartParser::parse(r.body, boundary, &wellFormed);
        if (!wellFormed)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("上传内容不完整"));
        // Points into the parts list, which therefore has to stay alive and unchanged until the
        // data is copied into the store. The first part named "file" wins and later ones are
        // ignored.
        const MultipartParser::Part *file = nullptr;
        for (const auto &part : parts) {
            if (part.name == QLatin1String("file")) {
                file = &part;
                break;
            }
        }
        if (!file || file->data.isEmpty())
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("没有收到图片"));
        if (file->data.size() > kMaxUpload)
            return ServiceRequest::refuse(Status::PayloadTooLarge, QStringLiteral("图片过大，请选择 10MB 以内的图片"));
        // Judges the bytes themselves, not the type the client declared for the part.
        if (!DemoPictures::isJpeg(file->data))
            return ServiceRequest::refuse(Status::UnsupportedMediaType, QStringLiteral("仅支持 JPEG 图片"));
        // Our own name: two uploads in the same second share the client's file name.
        QString name;
        do {
            // A random 64-bit number in hex, padded so names have a fixed length: 255 becomes
            // 00000000000000ff. The loop draws again if that path is already taken, so an existing
            // picture is never overwritten.
            name = QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, QLatin1Char('0'));
        } while (store.media.contains(QStringLiteral("/static/uploads/%1.jpg").arg(name)));
        const QString path = QStringLiteral("/static/uploads/%1.jpg").arg(name);
        store.media.insert(path, file->data);
        // Keeps the uploader's id under the same path, so the two maps must be filled together.
        store.uploadOwner.insert(path, r.userId);
        return ServiceRequest::ok({{QStringLiteral("url"), store.baseUrl + path}, {QStringLiteral("path"), path}});
    }, Router::Access::Session, Router::Body::Raw);

    // Avatars are drawn for any well-formed key, so every seeded or new user has one.
    router.add("GET", QStringLiteral("/static/v3/avatars/{name}"), [](const ServiceRequest &r) {
        QString key = r.names.value(0);
        // The length test turns away a bare ".png", which would leave an empty key after the
        // suffix is cut.
        if (!key.endsWith(QLatin1String(".png")) || key.size() <= 4)
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("图片不存在"));
        key.chop(4);
        return picture("image/png", DemoPictures::avatarPng(key));
    }, Router::Access::Open, Router::Body::Raw);

    // Builds one handler per folder. The folder is captured by value because the argument is gone
    // once this returns, while the store is held by reference and must outlive the router.
    auto stored = [&store](const QString &folder) {
        return [&store, folder](const ServiceRequest &r) {
            // Only exact keys of the map are found, so the name from the URL never reaches a file
            // system.
            const auto it = store.media.constFind(folder + r.names.value(0));
            if (it == store.media.constEnd())
                return ServiceRequest::refuse(Status::NotFound, QStringLiteral("图片不存在"));
            return picture("image/jpeg", *it);
        };
    };
    router.add("GET", QStringLiteral("/static/uploads/{name}"), stored(QStringLiteral("/static/uploads/")),
               Router::Access::Open, Router::Body::Raw);
    router.add("GET", QStringLiteral("/static/media/{name}"), stored(QStringLiteral("/static/media/")),
               Router::Access::Open, Router::Body::Raw);
}

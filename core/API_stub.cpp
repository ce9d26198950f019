/*
 * Satisfies the API interface without any network: each request coroutine completes with a fixed
 * failure, and the cookie and session calls do nothing or return empty values.
 */
#include "API.h"

#include <QNetworkCookieJar>

API &API::shared()
{
    // Allocated once and not deleted here, so the reference stays usable while other statics are
    // destroyed at exit.
    static API *instance = new API();
    return *instance;
}

API::API(const QString &, QObject *parent) : QObject(parent) {}
API::~API() = default;

QCoro::Task<JsonResult> API::getObject(QString) { co_return JsonResult::failure(QStringLiteral("网络连接失败，请检查网络")); }
QCoro::Task<JsonResult> API::post(QString, std::optional<QJsonObject>) { co_return JsonResult::failure(QStringLiteral("网络连接失败，请检查网络")); }
QCoro::Task<JsonResult> API::put(QString, QJsonObject) { co_return JsonResult::failure(QStringLiteral("网络连接失败，请检查网络")); }
QCoro::Task<JsonResult> API::del(QString) { co_return JsonResult::failure(QStringLiteral("网络连接失败，请检查网络")); }
QCoro::Task<Result<QString>> API::upload(QByteArray, QString) { co_return Result<QString>::failure(QStringLiteral("上传失败")); }
QCoro::Task<> API::restoreCookies() { co_return; }
void API::persistCookies() {}
QString API::cookieHeaderValue() const { return {}; }
void API::clearSession() {}
// Null, so a caller has to check before using the jar.
QNetworkCookieJar *API::cookieJar() const { return nullptr; }

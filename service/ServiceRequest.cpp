/*
 * Gives route handlers tolerant lookups of headers and query numbers, and builds their JSON
 * answers.
 */
#include "ServiceRequest.h"

// The first header of that name wins; a missing one reads like an empty one.
QByteArray ServiceRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

int ServiceRequest::queryInt(const QString &key, int fallback) const
{
    bool ok = false;
    // A missing key, non-numeric text and a number beyond int all end in the fallback.
    const int value = query.queryItemValue(key).toInt(&ok);
    return ok ? value : fallback;
}

QHttpServerResponse ServiceRequest::ok(const QJsonObject &object)
{
    return QHttpServerResponse(object);
}

QHttpServerResponse ServiceRequest::refuse(QHttpServerResponse::StatusCode status, const QString &detail)
{
    return QHttpServerResponse(QJsonObject{{QStringLiteral("detail"), detail}}, status);
}

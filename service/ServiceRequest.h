#pragma once

#include <QByteArray>
#include <QHttpServerResponse>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

// What a route handler sees of a request: the session's user (0 when signed out),
// the numbers captured from the path and the JSON body already checked.
struct ServiceRequest
{
    QByteArray method;
    QString path;
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QJsonObject json;
    QList<qint64> ids;
    QStringList names;
    qint64 userId = 0;
    QByteArray sessionToken;

    QByteArray header(const QByteArray &name) const;
    qint64 id(int index = 0) const { return ids.value(index); }
    int queryInt(const QString &key, int fallback) const;

    // Answers: a JSON object, or a refusal carrying the text the client shows as is.
    static QHttpServerResponse ok(const QJsonObject &object = {});
    static QHttpServerResponse refuse(QHttpServerResponse::StatusCode status, const QString &detail);
};

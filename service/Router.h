#pragma once

#include "ServiceRequest.h"

#include <QHttpServerResponse>
#include <QList>
#include <QRegularExpression>

#include <functional>
#include <optional>

// Routes by method and path pattern. "{id}" in a pattern captures a decimal id;
// "{name}" captures one path segment of safe characters.
class Router
{
public:
    using Handler = std::function<QHttpServerResponse(const ServiceRequest &)>;
    enum class Access { Session, Open };
    enum class Body { Json, Raw };

    void add(const QByteArray &method, const QString &pattern, Handler handler,
             Access access = Access::Session, Body body = Body::Json);

    struct Match
    {
        const Handler *handler = nullptr;
        Access access = Access::Session;
        Body body = Body::Json;
        QList<qint64> ids;
        QStringList names;
        bool pathKnown = false;     // the path matched some route, maybe not for this method
    };
    Match match(const QByteArray &method, const QString &path) const;

private:
    struct Route
    {
        QByteArray method;
        QRegularExpression pattern;
        QList<bool> isId;           // per capture: id or name
        Handler handler;
        Access access;
        Body body;
    };
    QList<Route> m_routes;
};

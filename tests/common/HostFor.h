#pragma once

#include <API.h>

#include <QByteArray>

// Points every client at another host (a route server, a dead port) for one
// scope, and back to the stand-in after it.
struct HostFor
{
    QString before = API::host();
    explicit HostFor(const QString &host) { API::setHost(host); }
    ~HostFor() { API::setHost(before); }
    HostFor(const HostFor &) = delete;
    HostFor &operator=(const HostFor &) = delete;
};

// JSON written with single quotes, which read more easily inside C++ strings
// (and keep moc away from raw string literals).
inline QByteArray quoted(const char *json)
{
    return QByteArray(json).replace('\'', '"');
}

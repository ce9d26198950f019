#pragma once

#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// Fetches that leave the API session: pictures from other hosts, update
// manifests and packages. They carry no session cookies and keep none, and
// follow only redirects that don't weaken the scheme.
class CookielessNetwork
{
public:
    // A new manager without a cookie jar of the session; the caller owns it.
    static QNetworkAccessManager *create();
    // https anywhere; plain http only while the service itself is a loopback
    // http host (the local stand-in), so nothing else is fetched in the clear.
    static bool isAllowed(const QUrl &url, const QString &apiHost);
};

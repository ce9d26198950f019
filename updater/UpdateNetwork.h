#pragma once

#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// The updater's own network manager: it shares no cookies with the API
// session, and it fetches only https addresses, or http ones while the
// service itself is a loopback http host (the local stand-in).
class UpdateNetwork
{
public:
    static QNetworkAccessManager *manager();
    static bool isAllowed(const QUrl &url, const QString &apiHost);
};

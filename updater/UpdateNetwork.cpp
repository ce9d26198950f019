#include "UpdateNetwork.h"

#include <CookielessNetwork.h>

QNetworkAccessManager *UpdateNetwork::manager()
{
    // Lives as long as the process, like the update service that uses it.
    static QNetworkAccessManager *nam = CookielessNetwork::create();
    return nam;
}

bool UpdateNetwork::isAllowed(const QUrl &url, const QString &apiHost)
{
    return CookielessNetwork::isAllowed(url, apiHost);
}

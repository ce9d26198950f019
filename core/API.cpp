#include "API.h"

#include <QHostAddress>
#include <QNetworkCookieJar>
#include <QReadWriteLock>
#include <QUrl>

#include <optional>

#ifndef VORN_DEFAULT_API_HOST
#define VORN_DEFAULT_API_HOST "http://127.0.0.1:8787"
#endif

namespace {

QReadWriteLock &hostLock()
{
    static QReadWriteLock lock;
    return lock;
}

std::optional<QString> &hostOverride()
{
    static std::optional<QString> value;
    return value;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    return address.isLoopback();
}

} // namespace

QString API::host()
{
    {
        QReadLocker locker(&hostLock());
        if (hostOverride())
            return *hostOverride();
    }
    const QByteArray env = qgetenv("VORN_API_HOST");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    return QStringLiteral(VORN_DEFAULT_API_HOST);
}

void API::setHost(const QString &host)
{
    QWriteLocker locker(&hostLock());
    hostOverride() = host;
}

QString API::checkHost(const QString &host)
{
    if (host.isEmpty())
        return QStringLiteral("the service address is empty");
    if (host.endsWith(QLatin1Char('/')))
        return QStringLiteral("the service address must not end with \"/\": %1").arg(host);
    const QUrl url(host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("the service address is not an absolute URL: %1").arg(host);
    if (!url.path().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return QStringLiteral("the service address must be scheme and host only (no path, query or user): %1").arg(host);
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https"))
        return QString();
    if (scheme == QLatin1String("http")) {
        if (isLoopbackHost(url.host()))
            return QString();
        return QStringLiteral("plain http is accepted only for a loopback host (127.0.0.1, [::1], localhost): %1").arg(host);
    }
    return QStringLiteral("the service address must use https: %1").arg(host);
}

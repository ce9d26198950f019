/*
 * Creates network managers that neither send nor store cookies, and decides which addresses may be
 * fetched.
 */
#include "CookielessNetwork.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace {

class NoCookies : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QNetworkAccessManager *CookielessNetwork::create()
{
    auto *m = new QNetworkAccessManager;
    // The manager takes ownership of the jar, which replaces its default one.
    m->setCookieJar(new NoCookies(m));
    m->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    return m;
}

bool CookielessNetwork::isAllowed(const QUrl &url, const QString &apiHost)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QUrl host(apiHost);
    // Plain http depends on the service's own address, not on the host in url.
    return host.scheme().toLower() == QLatin1String("http") && isLoopbackHost(host.host());
}

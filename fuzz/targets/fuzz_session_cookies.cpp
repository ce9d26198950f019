// The saved session as the keychain hands it back: any bytes through the record
// list reader into a cookie jar, as a restart does, and the jar's cookies saved
// again must read back.
#include "SessionCookies.h"

#include <QNetworkCookieJar>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::optional<QJsonArray> records = SessionCookies::parse(bytes);
    if (!records)
        records = SessionCookies::parseLegacy(QVariant(QString::fromUtf8(bytes)));
    if (!records)
        return 0;
    QNetworkCookieJar jar;
    for (const QNetworkCookie &cookie : SessionCookies::decode(*records, QStringLiteral("127.0.0.1")))
        jar.insertCookie(cookie);
    const QList<QNetworkCookie> kept = jar.cookiesForUrl(QUrl(QStringLiteral("http://127.0.0.1:8787/")));
    const QByteArray saved = SessionCookies::encode(kept);
    const std::optional<QJsonArray> again = SessionCookies::parse(saved);
    if (!again || again->size() != kept.size())
        std::abort();
    const QList<QNetworkCookie> restored = SessionCookies::decode(*again, QStringLiteral("127.0.0.1"));
    for (qsizetype i = 0; i < restored.size(); ++i) {
        if (restored[i].name() != kept[i].name() || restored[i].value() != kept[i].value())
            std::abort();
    }
    return 0;
}

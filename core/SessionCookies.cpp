/*
 * Converts cookies to compact JSON records and back, for keeping a session between runs. Loading
 * takes two steps: parse or parseLegacy checks the overall shape and yields an array of objects,
 * then decode builds cookies from it. A wrong shape rejects the whole input, while a bad single
 * record is only skipped.
 */
#include "SessionCookies.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace SessionCookies {

QByteArray encode(const QList<QNetworkCookie> &cookies)
{
    QJsonArray records;
    for (const QNetworkCookie &c : cookies) {
        // These five fields are all that is kept. An expiry date is not among them, so a decoded
        // cookie is a session cookie to Qt.
        records.append(QJsonObject{
            {QStringLiteral("n"), QString::fromUtf8(c.name())},
            {QStringLiteral("v"), QString::fromUtf8(c.value())},
            {QStringLiteral("d"), c.domain()},
            {QStringLiteral("p"), c.path()},
            {QStringLiteral("s"), c.isSecure()},
        });
    }
    return QJsonDocument(records).toJson(QJsonDocument::Compact);
}

namespace {

std::optional<QJsonArray> onlyMaps(const QJsonArray &array)
{
    for (const QJsonValue &v : array) {
        if (!v.isObject())
            return std::nullopt;
    }
    return array;
}

} // namespace

// Nothing for invalid JSON, a top level that is not an array, or any element that is not an
// object. "[]" is valid and gives an empty array, which differs from nothing.
std::optional<QJsonArray> parse(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    return onlyMaps(doc.array());
}

std::optional<QJsonArray> parseLegacy(const QVariant &value)
{
    if (!value.isValid())
        return std::nullopt;
    // Text or bytes hold JSON and take the same path as parse; other values must be a list of
    // maps.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        return parse(value.toByteArray());
    if (!value.canConvert<QVariantList>())
        return std::nullopt;
    const QVariantList list = value.toList();
    for (const QVariant &item : list) {
        // Checked before the conversion, so the result meets the same rule as onlyMaps: objects
        // only.
        if (item.typeId() != QMetaType::QVariantMap && item.typeId() != QMetaType::QVariantHash)
            return std::nullopt;
    }
    return QJsonArray::fromVariantList(list);
}

QList<QNetworkCookie> decode(const QJsonArray &records, const QString &defaultHost)
{
    QList<QNetworkCookie> out;
    for (const QJsonValue &item : records) {
        const QJsonObject r = item.toObject();
        const QJsonValue n = r.value(QStringLiteral("n"));
        const QJsonValue v = r.value(QStringLiteral("v"));
        const QJsonValue d = r.value(QStringLiteral("d"));
        const QJsonValue p = r.value(QStringLiteral("p"));
        const QString name = n.isString() ? n.toString() : QString();
        // The default host stands in only when the domain is missing or not text; an empty domain
        // text stays empty and the record is skipped.
        const QString domain = d.isString() ? d.toString() : defaultHost;
        if (name.isEmpty() || domain.isEmpty())
            continue;
        QNetworkCookie cookie(name.toUtf8(), v.isString() ? v.toString().toUtf8() : QByteArray());
        cookie.setDomain(domain);
        cookie.setPath(p.isString() ? p.toString() : QStringLiteral("/"));
        // Only the flag true counts: "1" or "true" as text does not.
        cookie.setSecure(r.value(QStringLiteral("s")).isBool() && r.value(QStringLiteral("s")).toBool());
        out.append(cookie);
    }
    return out;
}

} // namespace SessionCookies

#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QVariant>

#include <optional>

// The saved form of the session: a list of records {n, v, d, p, s}, one per cookie,
// stored as compact JSON. Nothing else of a cookie (expiry, HttpOnly) is kept.
namespace SessionCookies {

inline constexpr char itemKey[] = "vorn.session.cookies";

QByteArray encode(const QList<QNetworkCookie> &cookies);

// The record list, or nothing when the data is not a list of key-value maps.
std::optional<QJsonArray> parse(const QByteArray &data);
// The same for an entry that earlier versions left in the preferences: a list of
// maps, or that list as JSON text.
std::optional<QJsonArray> parseLegacy(const QVariant &value);

// Cookies from records; defaultHost stands in for a record without a domain.
// Records that make no usable cookie (no name) are skipped.
QList<QNetworkCookie> decode(const QJsonArray &records, const QString &defaultHost);

} // namespace SessionCookies

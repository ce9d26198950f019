/*
 * Reads typed values out of JSON objects whose values may arrive in another type. dStr, dInt,
 * dBool and dDouble look the key up and switch on the type found, giving the caller's fallback for
 * null, a missing key, arrays and objects. Integers are taken through exactInteger where digits
 * matter, so large ones are not rounded through a double. Ids follow a stricter path without a
 * fallback, and the list readers skip elements that are not objects. The remaining functions build
 * URLs on the service's host and shorten text for display.
 */
#include "JsonRead.h"

#include "API.h"
#include "IdText.h"
#include "TextRules.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The JSON parser keeps integer literals as 64-bit integers and everything else
// as doubles; booleans are told apart by the caller.
std::optional<qint64> exactInteger(const QJsonValue &value)
{
    const QVariant v = value.toVariant();
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    return std::nullopt;
}

// The upper bound is strict because 2^63 is one past the largest qint64, and casting a double
// outside the range is undefined behaviour.
bool fitsInt64(double d)
{
    // 2^63 is exactly representable; every double below it (and >= -2^63) fits.
    return std::isfinite(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0;
}

} // namespace

// An integer such as 9007199254740993 keeps all its digits; a double gets the fewest digits that
// read back as the same value. An empty JSON string is returned as it is, not replaced by the
// fallback.
QString dStr(const QJsonObject &object, const QString &key, const QString &fallback)
{
    const QJsonValue value = object.value(key);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double:
        if (const auto i = exactInteger(value))
            return QString::number(*i);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return fallback;
    }
}

qint64 dInt(const QJsonObject &object, const QString &key, qint64 fallback)
{
    const QJsonValue value = object.value(key);
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double: {
        if (const auto i = exactInteger(value))
            return *i;
        const double d = value.toDouble();
        if (!fitsInt64(d))
            return fallback;
        // Cuts toward zero: 2.7 gives 2 and -2.7 gives -2.
        return static_cast<qint64>(std::trunc(d));
    }
    case QJsonValue::String: {
        // Refuses blanks around the number, which toLongLong would skip; \z, unlike $, also
        // refuses a trailing newline.
        static const QRegularExpression digits(QStringLiteral("\\A[+-]?[0-9]+\\z"));
        const QString text = value.toString();
        if (!digits.match(text).hasMatch())
            return fallback;
        bool ok = false;
        // toLongLong does not accept a leading "+".
        const qint64 n = (text.startsWith(QLatin1Char('+')) ? text.mid(1) : text).toLongLong(&ok);
        return ok ? n : fallback;
    }
    default:
        return fallback;
    }
}

bool dBool(const QJsonObject &object, const QString &key, bool fallback)
{
    const QJsonValue value = object.value(key);
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0.0;
    case QJsonValue::String: {
        const QString text = value.toString();
        // Other text, even "" or "yes", is false rather than the fallback.
        return text == QLatin1String("true") || text == QLatin1String("1");
    }
    default:
        return fallback;
    }
}

double dDouble(const QJsonObject &object, const QString &key, double fallback)
{
    const QJsonValue value = object.value(key);
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QJsonValue::Double:
        if (const auto i = exactInteger(value))
            return static_cast<double>(*i);
        return value.toDouble();
    case QJsonValue::String: {
        static const QRegularExpression decimal(
            QStringLiteral("\\A[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
        const QString text = value.toString();
        if (!decimal.match(text).hasMatch())
            return fallback;
        bool ok = false;
        const double d = text.toDouble(&ok);
        // Text such as "1e999" fits the pattern but overflows a double, so it ends as the
        // fallback.
        return ok ? d : fallback;
    }
    default:
        return fallback;
    }
}

std::optional<qint64> dId(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // Stays 0, and so none, for booleans and other types. Text like "+5", which dInt accepts, also
    // ends as 0.
    qint64 id = 0;
    if (value.isDouble()) {
        // Only what the parser kept as an integer: a fraction, or an integer
        // past 64 bits that it could keep only as a double, names nothing.
        id = exactInteger(value).value_or(0);
    } else if (value.isString()) {
        id = IdText::read(value.toString());
    }
    if (id < 1)
        return std::nullopt;
    return id;
}

Rows<QJsonObject> dRowsWithId(const QJsonObject &object, const QString &key, const QString &idKey)
{
    // A row without a readable id is dropped but still counted in held: three rows with one bad id
    // give two items and held 3.
    return dRows(object, key, [&idKey](const QJsonObject &row) {
        return dId(row, idKey) ? std::optional<QJsonObject>(row) : std::nullopt;
    });
}

std::optional<QJsonObject> dObj(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isObject())
        return value.toObject();
    return std::nullopt;
}

QList<QJsonObject> dArr(const QJsonObject &object, const QString &key)
{
    QList<QJsonObject> out;
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return out;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        if (element.isObject())
            out.append(element.toObject());
    }
    return out;
}

QString avatarFull(const QString &key)
{
    if (key.isEmpty())
        return QString();
    if (key.startsWith(QLatin1String("http")))
        return key;
    return API::host() + QLatin1String("/static/v3/avatars/") + key + QLatin1String(".png");
}

QString mediaFull(const QString &path)
{
    if (path.isEmpty())
        return QString();
    if (path.startsWith(QLatin1String("http")))
        return path;
    // "a/b.jpg" and "/a/b.jpg" lead to the same URL, with one slash after the host.
    if (path.startsWith(QLatin1Char('/')))
        return API::host() + path;
    return API::host() + QLatin1Char('/') + path;
}

QString leadingChars(const QString &text, int n) { return TextRules::left(text, std::max(n, 0)); }

QString displayTime(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1Char('T'), QLatin1Char(' '));
    // An ISO timestamp keeps its 10-character date, the blank and 5 characters of hours and
    // minutes, which makes 16.
    return leadingChars(shown, 16);
}

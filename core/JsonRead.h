#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

// Lenient readers: the service's answers are loose about types (numbers sent as
// text, text sent as numbers, null for "nothing"), so every value is read with a
// default instead of failing. Pure functions, safe on any thread.

QString dStr(const QJsonObject &object, const QString &key, const QString &fallback = QString());
qint64 dInt(const QJsonObject &object, const QString &key, qint64 fallback = 0);
bool dBool(const QJsonObject &object, const QString &key, bool fallback = false);
double dDouble(const QJsonObject &object, const QString &key, double fallback = 0.0);
std::optional<QJsonObject> dObj(const QJsonObject &object, const QString &key);
// Only the elements that are objects, in order.
QList<QJsonObject> dArr(const QJsonObject &object, const QString &key);
// The elements that are objects, each made into a record by convert, in order.
template<typename Convert>
auto dList(const QJsonObject &object, const QString &key, Convert convert)
{
    QList<std::invoke_result_t<Convert, const QJsonObject &>> out;
    for (const QJsonObject &element : dArr(object, key))
        out.append(convert(element));
    return out;
}

// Avatar key or complete URL -> URL on the service's host.
QString avatarFull(const QString &key);
// Media path or complete URL -> URL on the service's host.
QString mediaFull(const QString &path);

// A server timestamp as shown in lists: "T" becomes a blank, cut to 16 characters.
QString displayTime(const QString &text);
// The first n user-perceived characters (grapheme clusters) of text.
QString leadingChars(const QString &text, int n);

#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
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
// An id the client can act on: an integer from 1 to 2^63-1, written as a JSON
// integer or as a string of decimal digits. Anything else (0, negative, past
// 64 bits, a fraction, other text, missing) is none: such an id would act on
// something the service never named.
std::optional<qint64> dId(const QJsonObject &object, const QString &key);

// The rows of one list of an answer that could be read, and how many the
// list held. A list that held rows and gave none tells nothing: the answer
// is unreadable, not empty.
template<typename T>
struct Rows
{
    QList<T> items;
    qsizetype held = 0;
    bool unreadable() const { return held > 0 && items.isEmpty(); }
};
// Each element of the list, made into a record by convert (which gives none
// for a row it cannot read), in order. Elements that are not objects are
// rows that could not be read.
template<typename Convert>
auto dRows(const QJsonObject &object, const QString &key, Convert convert)
{
    using Record = typename std::invoke_result_t<Convert, const QJsonObject &>::value_type;
    Rows<Record> out;
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return out;
    const QJsonArray array = value.toArray();
    out.held = array.size();
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            continue;
        if (auto record = convert(element.toObject()))
            out.items.append(std::move(*record));
    }
    return out;
}
// The elements that are objects with a readable id under `idKey`, in order.
Rows<QJsonObject> dRowsWithId(const QJsonObject &object, const QString &key,
                              const QString &idKey = QStringLiteral("id"));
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

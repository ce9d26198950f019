/*
 * Converts between routes and their names by searching one constant table, which also supplies the
 * full lists. As every function reads that table, a route and its text cannot differ between
 * directions.
 */
#include "MeSheetKind.h"

#include <QStringList>

#include <iterator>

namespace {
using Value = MeSheetKind::Value;

struct Route
{
    // Pairs a route with its name; the pointer refers to a string literal, which lives as long as
    // the program.
    Value value;
    const char16_t *name;
};

// The one table of route names.
constexpr Route kRoutes[] = {
    {Value::notices, u"notices"},
    {Value::likes, u"likes"},
    {Value::prefs, u"prefs"},
    {Value::compat, u"compat"},
    {Value::privacy, u"privacy"},
    {Value::settings, u"settings"},
    {Value::giftShop, u"giftShop"},
    {Value::cabinet, u"cabinet"},
    {Value::lottery, u"lottery"},
    {Value::rank, u"rank"},
    {Value::skins, u"skins"},
    {Value::birthday, u"birthday"},
    {Value::blocks, u"blocks"},
    {Value::realname, u"realname"},
    {Value::avatarVerify, u"avatarVerify"},
    {Value::member, u"member"},
    {Value::invite, u"invite"},
    {Value::feedback, u"feedback"},
    {Value::legal, u"legal"},
    {Value::deactivate, u"deactivate"},
    {Value::editProfile, u"editProfile"},
};
// Counts rows only: a new route needs its enum value, a row above and this number raised.
static_assert(std::size(kRoutes) == 21);
} // namespace

QList<MeSheetKind::Value> MeSheetKind::all()
{
    QList<Value> out;
    for (const Route &r : kRoutes)
        out.append(r.value);
    return out;
}

QStringList MeSheetKind::names()
{
    QStringList out;
    for (const Route &r : kRoutes)
        out.append(QString::fromUtf16(r.name));
    return out;
}

QString MeSheetKind::rawValue(Value route)
{
    for (const Route &r : kRoutes) {
        if (r.value == route)
            return QString::fromUtf16(r.name);
    }
    // Reached only by a value without a row; the result is a null string.
    return QString();
}

std::optional<MeSheetKind::Value> MeSheetKind::fromRawValue(const QString &text)
{
    for (const Route &r : kRoutes) {
        // The view compares without building a QString for each row. Case counts: "giftShop"
        // matches, "giftshop" does not.
        if (text == QStringView(r.name))
            return r.value;
    }
    return std::nullopt;
}

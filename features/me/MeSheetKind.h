#pragma once

#include <QList>
#include <QString>

#include <optional>

// The routes of the pages that the me tab and the settings page show as
// sheets. A route's name (its raw value and its id) is the case name letter
// for letter; QML names routes by these texts.
class MeSheetKind
{
public:
    enum class Value {
        notices,
        likes,
        prefs,
        compat,
        privacy,
        settings,
        giftShop,
        cabinet,
        lottery,
        rank,
        skins,
        birthday,
        blocks,
        realname,
        avatarVerify,
        member,
        invite,
        feedback,
        legal,
        deactivate,
        editProfile,
    };

    // Every route, in declaration order.
    static QList<Value> all();
    static QStringList names();
    static QString rawValue(Value route);
    // Exactly one of the route names, case-sensitively; nothing for any other text.
    static std::optional<Value> fromRawValue(const QString &text);
};

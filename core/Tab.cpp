/*
 * Fixed tables for the four tabs: their order, titles and symbol names. fromTitle() compares
 * against title() for the entries of allCases(), so a tab left out of that list could not be found
 * by its title.
 */
#include "Tab.h"

namespace Tab {

QList<Value> allCases()
{
    return {Discover, Chats, Feed, Profile};
}

QString title(Value tab)
{
    switch (tab) {
    case Discover: return QStringLiteral("遇见");
    case Chats: return QStringLiteral("消息");
    case Feed: return QStringLiteral("动态");
    case Profile: return QStringLiteral("我的");
    }
    // Reached only by a number outside the enum.
    return {};
}

QString icon(Value tab)
{
    switch (tab) {
    case Discover: return QStringLiteral("sparkles");
    case Chats: return QStringLiteral("bubble.left.and.bubble.right");
    case Feed: return QStringLiteral("square.grid.2x2");
    case Profile: return QStringLiteral("person.crop.circle");
    }
    return {};
}

std::optional<Value> fromTitle(const QString &text)
{
    for (Value tab : allCases()) {
        if (title(tab) == text)
            return tab;
    }
    return std::nullopt;
}

}

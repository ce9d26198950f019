/*
 * Gives an empty nickname a fixed label; other text passes unchanged.
 */
#include "PeopleText.h"

QString PeopleText::name(const QString &nickname)
{
    return nickname.isEmpty() ? QStringLiteral("Vorn 用户") : nickname;
}

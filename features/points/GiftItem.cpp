/*
 * Copies a gift's four fields out of JSON through the shared readers; nothing is rejected here.
 */
#include "GiftItem.h"

#include <JsonRead.h>

using namespace Qt::StringLiterals;

GiftItem GiftItem::from(const QJsonObject &gift)
{
    GiftItem g;
    g.key = dStr(gift, u"key"_s);
    g.name = dStr(gift, u"name"_s);
    g.price = dInt(gift, u"price"_s);
    g.birthday = dBool(gift, u"birthday"_s);
    return g;
}

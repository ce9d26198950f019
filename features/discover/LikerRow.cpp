#include "LikerRow.h"

#include <IdText.h>

using namespace Qt::StringLiterals;

namespace LikerRow {

QString displayName(const Profile &user)
{
    return user.nickname.isEmpty() ? u"Vorn 用户"_s : user.nickname;
}

QString ageText(qint64 age)
{
    return age >= 1 ? QString::number(age) + u" 岁"_s : QString();
}

QVariantMap row(const DiscoverCard &card)
{
    const Profile &u = card.user;
    return {{u"uid"_s, IdText::of(u.id)},
            {u"name"_s, displayName(u)},
            {u"avatarUrl"_s, u.avatarURL()},
            {u"verified"_s, u.verified},
            {u"pillText"_s, card.score >= 1 ? u"契合 "_s + QString::number(card.score) : QString()},
            {u"metaItems"_s, QStringList{ageText(u.age), u.city, u.active}}};
}

QStringList compactMeta(const DiscoverCard &card)
{
    const QString score = card.score >= 1 ? QString::number(card.score) + u" "_s + card.label : QString();
    return {ageText(card.user.age), card.user.city, score};
}

} // namespace LikerRow

/*
 * Builds the texts of one person in a likes list, as a full map for the large row or as three meta
 * items for the compact one. Both leave an empty string for an unknown age or score, so every item
 * keeps its place.
 */
#include "LikerRow.h"

#include <IdText.h>
#include <KitText.h>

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
    // This u is the profile, while the u before a quote marks a UTF-16 literal.
    const Profile &u = card.user;
    const QString name = displayName(u);
    return {{u"uid"_s, IdText::of(u.id)},
            {u"name"_s, name},
            // Every row has the same buttons: a reader hears whose each is.
            {u"answerName"_s, KitText::whose(u"回应"_s, name)},
            {u"skipName"_s, KitText::whose(u"跳过"_s, name)},
            {u"chatName"_s, KitText::whose(u"去聊天"_s, name)},
            {u"avatarUrl"_s, u.avatarURL()},
            {u"verified"_s, u.verified},
            {u"pillText"_s, card.score >= 1 ? u"契合 "_s + QString::number(card.score) : QString()},
            {u"metaItems"_s, QStringList{ageText(u.age), u.city, u.active}}};
}

QStringList compactMeta(const DiscoverCard &card)
{
    // A score of 88 gives "88 " and the label; below 1 the label is left out too.
    const QString score = card.score >= 1 ? QString::number(card.score) + u" "_s + card.label : QString();
    return {ageText(card.user.age), card.user.city, score};
}

} // namespace LikerRow

#pragma once

#include <DiscoverCard.h>

#include <QVariantMap>

// One person of a likes list as the likes pages draw it.
namespace LikerRow {

// {uid, name, answerName, skipName, chatName, avatarUrl, verified, pillText,
// metaItems}: the buttons' names say whose they are ("回应 许知远"); the name falls back
// to "Vorn 用户", the pill reads "契合 N" from a score of 1 on (else empty),
// the meta items are the age with " 岁" (from 1 on), the city and the
// last-active text.
QVariantMap row(const DiscoverCard &card);

// The compact list's meta items: the age, the city and, from a score of 1 on,
// the score and the label.
QStringList compactMeta(const DiscoverCard &card);

QString displayName(const Profile &user);
QString ageText(qint64 age);

} // namespace LikerRow

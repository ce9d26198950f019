/*
 * Turns a JSON object into a post scene and hashes scenes.
 */
#include "SceneItem.h"

#include "JsonRead.h"

size_t qHash(const SceneItem &s, size_t seed)
{
    return qHashMulti(seed, s.key, s.name);
}

SceneItem toScene(const QJsonObject &o)
{
    return SceneItem{dStr(o, QStringLiteral("key")), dStr(o, QStringLiteral("name"))};
}

#include "DemoSeed.h"

#include "ServiceStore.h"

void DemoSeed::seed(ServiceStore &store, const QString &demoPhone)
{
    ServiceUser &me = store.createUser(demoPhone);
    me.nickname = QStringLiteral("小满");
    me.gender = QStringLiteral("f");
    me.seekGender = QStringLiteral("m");
    me.city = QStringLiteral("杭州");
    me.bio = QStringLiteral("喜欢西湖边散步，周末爱做饭。");
    me.age = 27;
    me.avatar = QStringLiteral("demo_me");
    me.onboarding = QStringLiteral("done");
    me.points = 120;
    store.demoUserId = me.id;
}

#pragma once

#include <QString>

class ServiceStore;

// The demo world every start begins with: the demo account, people, likes,
// conversations, posts and notices.
class DemoSeed
{
public:
    static void seed(ServiceStore &store, const QString &demoPhone);
};

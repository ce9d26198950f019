#pragma once

// A page of the me area in a window of its own, over the store of a
// StoreFixture.

#include <QmlPageHost.h>

struct MeQml : QmlPageHost
{
    MeQml()
        : QmlPageHost({{QStringLiteral("Vorn.Core"), QStringLiteral("Vorn.UI"), QStringLiteral("Vorn.Me")},
                       QSize(1100, 760), false, false})
    {
    }
};

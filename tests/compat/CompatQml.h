#pragma once

// A compatibility page in a window of its own, over the current store. Any
// QML warning fails the test.

#include <QmlPageHost.h>

struct CompatQml : QmlPageHost
{
    CompatQml()
        : QmlPageHost({{QStringLiteral("Vorn.Core"), QStringLiteral("Vorn.UI"), QStringLiteral("Vorn.Compat")},
                       QSize(1100, 760), true, true})
    {
    }
};

#pragma once

// Points pages in a window of their own, the kit and the points module imported.

#include <QmlPageHost.h>

struct PointsPageHost : QmlPageHost
{
    PointsPageHost()
        : QmlPageHost({{QStringLiteral("Vorn.UI"), QStringLiteral("Vorn.Points")}, QSize(1000, 760), false, true})
    {
    }
};

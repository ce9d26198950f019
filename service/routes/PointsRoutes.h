#pragma once

class Router;
class ServiceStore;

// Points, gifts and skins: the gift shop and cabinet, skins, the lottery, the daily
// gift ranking and birthday reminders.
class PointsRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

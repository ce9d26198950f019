#pragma once

class Router;
class ServiceStore;

// Notices, the check-in week and today's theme.
class ExtrasRoutes
{
public:
    static void install(Router &router, ServiceStore &store);

    // Points of one check-in and the streak bonus it earns, for a streak that includes it.
    static int checkinPoints();
    static int streakBonus(int streak);
};

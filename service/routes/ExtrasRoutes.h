#pragma once

class Router;
class ServiceStore;

// Notices, the check-in week, applied skins, today's theme and the gift shop.
class ExtrasRoutes
{
public:
    static void install(Router &router, ServiceStore &store);

    // Points of one check-in and the streak bonus it earns, for a streak that includes it.
    static int checkinPoints();
    static int streakBonus(int streak);
};

#pragma once

class Router;
class ServiceStore;

// The own compatibility profile from birth data, its matches, and pairwise reports.
class CompatRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

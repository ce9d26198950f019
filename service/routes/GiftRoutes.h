#pragma once

class Router;
class ServiceStore;

// The gift shop, the gift cabinet with redemption into skins, and the daily gift ranking.
class GiftRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

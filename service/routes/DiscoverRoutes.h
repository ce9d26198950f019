#pragma once

class Router;
class ServiceStore;

class DiscoverRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

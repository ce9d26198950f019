#pragma once

class Router;
class ServiceStore;

// The meet deck, likes and passes, other people's profiles and compatibility.
class DiscoverRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

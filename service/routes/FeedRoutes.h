#pragma once

class Router;
class ServiceStore;

class FeedRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

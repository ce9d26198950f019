#pragma once

class Router;
class ServiceStore;

class ExtrasRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

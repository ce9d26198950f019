#pragma once

class Router;
class ServiceStore;

// The version manifest and whatever files a test puts up for download.
class UpdateRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

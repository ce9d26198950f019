#pragma once

class Router;
class ServiceStore;

// The signed-in user's own record: profile, birth data, matching preferences, privacy.
class MeRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

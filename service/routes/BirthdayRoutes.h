#pragma once

class Router;
class ServiceStore;

// Birthday reminders of the people one has matched with.
class BirthdayRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

#pragma once

class Router;
class ServiceStore;

// Blocking people and reporting people, conversations and posts.
class SafetyRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

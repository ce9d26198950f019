#pragma once

class Router;
class ServiceStore;

class ChatRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

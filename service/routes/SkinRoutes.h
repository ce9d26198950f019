#pragma once

class Router;
class ServiceStore;

// Chat skins: the catalogue with what the user has unlocked, and applying one per slot.
class SkinRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

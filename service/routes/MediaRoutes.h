#pragma once

class Router;
class ServiceStore;

// Picture upload and the static pictures: avatars, post pictures, uploads.
class MediaRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

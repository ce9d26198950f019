#pragma once

class Router;
class ServiceStore;

// Moments: the feed and its scenes, likes, comments, publishing, gifts on posts.
class FeedRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

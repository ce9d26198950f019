#pragma once

class Router;
class ServiceStore;

// The points lottery: its state, the user's records and a draw.
class LotteryRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

#pragma once

#include <QString>

class Router;
class ServiceStore;

// Sign-in by SMS code, and sign-out.
class AuthRoutes
{
public:
    static void install(Router &router, ServiceStore &store, const QString &demoPhone, const QString &demoCode);
};

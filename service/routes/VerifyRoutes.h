#pragma once

#include <QString>

class Router;
class ServiceStore;

// Identity checks the service reviews: real name and avatar photo.
class VerifyRoutes
{
public:
    static void install(Router &router, ServiceStore &store);

    // The reviewer's decision on a pending submission.
    static void review(ServiceStore &store, qint64 userId, bool realName, bool approved, const QString &note);
};

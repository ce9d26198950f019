#pragma once

class Router;
class ServiceStore;

// Membership status, customer-service tickets, legal documents, invitations and
// account deletion.
class AccountRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

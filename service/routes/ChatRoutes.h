#pragma once

class Router;
class ServiceStore;

// Conversations: the list, unread counts, messages, read marks, deleting, gifts.
class ChatRoutes
{
public:
    static void install(Router &router, ServiceStore &store);
};

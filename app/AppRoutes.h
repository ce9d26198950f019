#pragma once

class Routes;

// The application's pages by route: the one place that knows every area.
// Filled into the shared table before the first window is built; the areas
// ask the table for each other's pages by name.
class AppRoutes
{
public:
    // Adds every route to `routes` (the shared table by default); filling
    // twice leaves the same table.
    static void fill(Routes &routes);
    static void fill();
};

#include "DiscoverRoutes.h"

#include "Router.h"
#include "ServiceStore.h"

void DiscoverRoutes::install(Router &, ServiceStore &)
{
}

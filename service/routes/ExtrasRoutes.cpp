#include "ExtrasRoutes.h"

#include "Router.h"
#include "ServiceStore.h"

void ExtrasRoutes::install(Router &, ServiceStore &)
{
}

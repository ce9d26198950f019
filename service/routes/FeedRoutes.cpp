#include "FeedRoutes.h"

#include "Router.h"
#include "ServiceStore.h"

void FeedRoutes::install(Router &, ServiceStore &)
{
}

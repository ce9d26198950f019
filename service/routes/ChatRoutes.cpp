#include "ChatRoutes.h"

#include "Router.h"
#include "ServiceStore.h"

void ChatRoutes::install(Router &, ServiceStore &)
{
}

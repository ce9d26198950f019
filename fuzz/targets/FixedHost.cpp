#include "API.h"

// The readers build picture addresses on the service's host; the targets need
// only a fixed one, not the HTTP client behind it.
QString API::host()
{
    return QStringLiteral("http://127.0.0.1:8787");
}

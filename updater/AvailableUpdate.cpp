#include "AvailableUpdate.h"

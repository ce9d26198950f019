#include "KeyedListModel.h"

#include "app/core/json_value.h"

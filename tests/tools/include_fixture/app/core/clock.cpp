#include "app/core/clock.h"
#include "app/boats/boat_rules.h"

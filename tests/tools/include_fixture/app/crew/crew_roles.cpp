#include "crew_roles.h"
#include "../boats/boat_rules.h"
#include "../boats/boat_screen.h"
#include "../core/clock.h"

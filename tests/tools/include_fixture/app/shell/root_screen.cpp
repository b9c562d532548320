#include "app/shell/root_screen.h"
#include "app/account/account_screen.h"
#include "app/boats/boat_rules.h"

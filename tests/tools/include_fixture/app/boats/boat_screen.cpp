#include "app/boats/boat_screen.h"
#include "app/account/account_rules.h"
#include "app/account/account_screen.h"
#include "app/shell/root_screen.h"

#include "app/core/clock.h"
#include "app/account/account_rules.h"

#include "app/ui/wave_bar.h"
#include "app/core/clock.h"
#include "app/account/account_rules.h"

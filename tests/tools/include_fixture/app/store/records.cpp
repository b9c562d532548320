#include "app/account/account_rules.h"

#pragma once
#include "app/account/account_rules.h"

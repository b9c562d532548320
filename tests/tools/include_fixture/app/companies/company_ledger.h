#pragma once
#include "app/charters/charter_rules.h"

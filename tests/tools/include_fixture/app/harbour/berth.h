#pragma once
#include "app/core/clock.h"

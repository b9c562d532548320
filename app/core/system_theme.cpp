#include "app/core/system_theme.h"

#include "app/ui/screen_guard.h"

#include "app/ui/root_navigator.h"

#include "app/ui/transient_bar.h"

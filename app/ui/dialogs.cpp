#include "app/ui/dialogs.h"

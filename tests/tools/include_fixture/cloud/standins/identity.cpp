#include "cloud/server.h"
#include "cloud/functions/board.h"

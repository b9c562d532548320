#include "cloud/standins/identity.h"
#include "cloud/server.h"

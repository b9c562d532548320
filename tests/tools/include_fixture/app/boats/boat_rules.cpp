#include "app/boats/boat_rules.h"
#include "app/boats/boat_screen.h"
#include "pelorin_version.h"
#include <QString>
#include <app/maintenance/service_log.h>

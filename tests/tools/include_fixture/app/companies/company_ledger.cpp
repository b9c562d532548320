#include "app/companies/company_ledger.h"
#include <app/boats/boat_rules.h>

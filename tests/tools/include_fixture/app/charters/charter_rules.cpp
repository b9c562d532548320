#include "app/charters/charter_rules.h"
#include "app/companies/company_ledger.h"

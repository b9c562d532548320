/*
 * Takes a backup request and returns without touching the service.
 */
#include "app/finance/finance_backup.h"

#include "app/store/database_service.h"

namespace pelorin {

void FinanceBackup::request(DatabaseService& service)
{
    (void)service;
}

} // namespace pelorin

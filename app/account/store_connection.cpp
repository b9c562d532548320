/*
 * Hands the store two callbacks for the current account and the Drive identity. Each reads its
 * values when it is called, so a later sign-in or account change shows without connecting again.
 */
#include "app/account/store_connection.h"

#include "app/account/account_storage.h"
#include "app/account/web_auth_token_store.h"
#include "app/store/database_account_port.h"
#include "app/store/drive_backup_port.h"

namespace pelorin {

void StoreConnection::connect()
{
    DatabaseAccountPort::instance().connect([] {
        const AccountStorage account = AccountStorage::current();
        return DatabaseAccount{account.uid(), account.databaseName()};
    });
    DriveBackupPort::instance().connectIdentity([] {
        const WebAuthTokenStore& tokens = WebAuthTokenStore::instance();
        return DriveIdentity{tokens.email(), tokens.hasToken()};
    });
}

} // namespace pelorin

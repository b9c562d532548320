#pragma once

namespace pelorin {

// Tells the store who is signed in: the account's database file for the account database, the
// token store's drive identity for the backups; and sends the account database's backup
// requests to the automatic backup. Called once at start (and by each test's set-up).
class StoreConnection {
public:
    static void connect();
};

} // namespace pelorin

#pragma once

namespace pelorin {

// Tells the store who is signed in: the account's database file for the account database, the
// token store's drive identity for the backups. Called once at start, through the shell's
// AreaPorts (and by each test's set-up).
class StoreConnection {
public:
    static void connect();
};

} // namespace pelorin

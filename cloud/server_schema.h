#pragma once

namespace pelorin {
class Database;
}

namespace pelorin::cloud {

// The layout of the server's store: numbered steps, each run once, in order, and the number of
// the last one kept in PRAGMA user_version. A data folder from before the numbering (version 0)
// already holds some or all of the tables in some earlier form, so every step checks before it
// acts (IF NOT EXISTS, a column before ALTER) and is safe on whatever such a folder holds.
class ServerSchema {
public:
    // The version a store has once upgrade() returns.
    static int currentVersion();

    // Runs every step after the store's version in one transaction and records the new version:
    // a step that fails leaves the file as it was. Throws StateError for a store written by a
    // newer server, which this one would misread, and DatabaseError when a step fails.
    static void upgrade(Database& db);
};

} // namespace pelorin::cloud

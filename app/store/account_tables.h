#pragma once

#include <span>

namespace pelorin {

// What "Delete all operational data" does with a table of the account database.
enum class AccountTableRole {
    Operational, // the user's records: emptied
    Kept, // catalogues and settings the program provides: left as they are
};

struct AccountTable {
    const char* name;
    AccountTableRole role;
};

// Every table the account database may hold, whichever area creates it, children before their
// parents. A table added to the schema must be placed here; a test holds the two together.
std::span<const AccountTable> accountTables();

} // namespace pelorin

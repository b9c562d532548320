#pragma once

namespace pelorin {

class DatabaseService;

// The one place where a finance write that succeeded asks for the automatic backup.
class FinanceBackup {
public:
    static void request(DatabaseService& service);
};

} // namespace pelorin

#pragma once

#include <functional>

namespace pelorin {

class Database;

// The rows a backup does not carry, which stay on this device through a restore, hang on rows
// the restore may replace: the tax settings and assessments on a company (by its local id),
// the charter VAT settings, extra receipts and log on a charter, the receipt links on a boat
// expense (by uuid). Such a row stays only when the row it hangs on is the same record after the
// restore as before: the same uuid; for a company the same tax ID, or the same name when neither
// has one. Any other goes, in the restore's own transaction.
struct RestoreLocalRowsStore {
    // Runs restore (the restore's writes, inside the caller's transaction) between noting what
    // each of these rows hangs on and removing those whose record changed; gives how many went.
    static int keepMatching(Database& db, const std::function<void()>& restore);
};

} // namespace pelorin

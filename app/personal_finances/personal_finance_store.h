#pragma once

#include "app/core/row.h"
#include "app/personal_finances/personal_finance_rules.h"

namespace pelorin {

class Database;

// The owner's personal income and expense entries (personal_finance_entries) over the executor
// given. Every call first creates the table when missing. The table's is_paid column, where it
// exists, is neither read nor written here.
class PersonalFinanceStore {
public:
    // Every row, newest entry_date first and, within a date, the latest insert first.
    static Rows list(Database& db);
    // createdAt: local ISO-8601 without a zone. Gives the new row's id.
    static qint64 insert(Database& db, const PersonalEntry& entry, const QString& createdAt);
    // Writes the five values of the entry; id and created_at stay.
    static void update(Database& db, qint64 id, const PersonalEntry& entry);
    static void remove(Database& db, qint64 id);
};

} // namespace pelorin

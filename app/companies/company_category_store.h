#pragma once

#include "app/core/row.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace pelorin {

class Database;

// One category as the expense screens read it; NULL texts read empty.
struct CompanyCategory {
    qint64 id = 0;
    QString code;
    QString nameEl;
    QString nameEn;
    bool custom = false; // flagged custom
    bool active = false;
    bool deletable = false; // as CompanyCategoryStore::isDeletable says of its row

    static CompanyCategory fromRow(const Row& row);
    static std::vector<CompanyCategory> fromRows(const Rows& rows);
};

// What adding a custom category came to.
enum class CompanyCategoryAddition { Added, Duplicate };

// The user's own company expense categories in company_expense_categories, over the executor
// given. Custom codes begin with "custom_".
class CompanyCategoryStore {
public:
    // Every category row, default and custom, active or not, by Greek name.
    static Rows all(Database& db);
    // True when another row's Greek or English name matches the name once both are lower-cased.
    static bool nameTaken(Database& db, const QString& name);
    // Adds the trimmed name (both languages) under "custom_" and the microseconds since 1970 at
    // now, unless the name is taken.
    static CompanyCategoryAddition add(Database& db, const QString& name, const QDateTime& now);
    // A row that may be deleted: flagged custom, with an integer id and a "custom_" code.
    static bool isDeletable(const Row& category);
    // Deletes that custom row by id and code; gives the rows deleted.
    static int remove(Database& db, const CompanyCategory& category);
};

} // namespace pelorin

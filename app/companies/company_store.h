#pragma once

#include "app/companies/company_fields.h"
#include "app/core/row.h"

#include <optional>

namespace pelorin {

class Database;

// What keeps a company from being deleted, in the order the guards are asked.
enum class CompanyDeleteGuard { Vehicles, FinancialEntries, Boats, Expenses };

// The owner's companies (owner_companies) over the executor given. Every call first creates the
// table when missing and adds the later detail columns.
class CompanyStore {
public:
    // Every company, case-insensitively by name.
    static Rows list(Database& db);
    static int count(Database& db);
    // Gives the new company's id.
    static qint64 insert(Database& db, const CompanyTexts& company);
    static void update(Database& db, qint64 id, const CompanyTexts& company);
    // True when a company holds exactly this tax ID.
    static bool taxIdTaken(Database& db, const QString& taxId);
    // The first guard that holds the company, or none. A guard whose table or column does not
    // exist passes; any other database error reaches the caller.
    static std::optional<CompanyDeleteGuard> deleteGuard(Database& db, qint64 id);
    static void remove(Database& db, qint64 id);
};

} // namespace pelorin

/*
 * Reads and writes the owner_companies table and checks which other tables still refer to a
 * company. Insert and update build their column lists from companyColumns(), so a column added
 * there is stored without a change here. Values are bound as parameters; only names fixed in the
 * code are placed in the SQL text.
 */
#include "app/companies/company_store.h"

#include "app/store/database.h"

namespace pelorin {

namespace {

struct CompanyGuardQuery {
    CompanyDeleteGuard guard;
    const char* table;
    const char* column;
};

// Tables of other features name companies; their own screens create them, so any may be missing.
constexpr CompanyGuardQuery kCompanyGuards[] = {
    {CompanyDeleteGuard::Vehicles, "personal_vehicles", "owner_company_id"},
    {CompanyDeleteGuard::FinancialEntries, "owner_company_finances", "company_id"},
    {CompanyDeleteGuard::Boats, "owner_company_boats", "company_id"},
    {CompanyDeleteGuard::Expenses, "company_expense_assignments", "company_id"},
};

// Follows the same column order as the placeholders in insert and update. An absent text still
// takes its place, so later values don't shift into the wrong column.
std::vector<SqlValue> companyValues(const CompanyTexts& company)
{
    std::vector<SqlValue> values;
    for (const CompanyColumn& column : companyColumns())
        values.emplace_back(company.value(QLatin1String(column.column)));
    return values;
}

} // namespace

Rows CompanyStore::list(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM owner_companies ORDER BY name COLLATE NOCASE"));
}

int CompanyStore::count(Database& db)
{
    return int(db.scalar(QStringLiteral("SELECT COUNT(*) FROM owner_companies")).toInt());
}

qint64 CompanyStore::insert(Database& db, const CompanyTexts& company)
{
    QStringList columns;
    QStringList marks;
    for (const CompanyColumn& column : companyColumns()) {
        columns << QLatin1String(column.column);
        marks << QStringLiteral("?");
    }
    db.execute(QStringLiteral("INSERT INTO owner_companies (%1) VALUES (%2)")
                   .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               companyValues(company));
    // Must directly follow the insert, since another insert on this connection would change the id
    // returned.
    return db.lastInsertRowId();
}

void CompanyStore::update(Database& db, qint64 id, const CompanyTexts& company)
{
    QStringList assignments;
    // Every column is assigned, not just the changed ones, so the caller must pass the full set of
    // texts.
    for (const CompanyColumn& column : companyColumns())
        assignments << QLatin1String(column.column) + QStringLiteral(" = ?");
    std::vector<SqlValue> values = companyValues(company);
    // The id goes last because the WHERE placeholder comes after all the assignments.
    values.emplace_back(id);
    db.execute(QStringLiteral("UPDATE owner_companies SET %1 WHERE id = ?").arg(assignments.join(QStringLiteral(", "))),
               values);
}

bool CompanyStore::taxIdTaken(Database& db, const QString& taxId)
{
    // The text is compared as given, without trimming. No company is left out, so one being edited
    // finds its own tax ID taken.
    return !db.query(QStringLiteral("SELECT id FROM owner_companies WHERE tax_id = ? LIMIT 1"), {taxId}).empty();
}

std::optional<CompanyDeleteGuard> CompanyStore::deleteGuard(Database& db, qint64 id)
{
    // The table's order sets the answer: a company with both vehicles and expenses reports
    // Vehicles, and the later tables are not queried.
    for (const CompanyGuardQuery& query : kCompanyGuards) {
        const QString table = QLatin1String(query.table);
        const QString column = QLatin1String(query.column);
        // Checked before the count, because a query naming a missing table or column would fail
        // instead of letting the guard pass.
        if (!db.tableExists(table) || !db.tableColumns(table).contains(column))
            continue;
        const SqlValue n = db.scalar(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2 = ?").arg(table, column),
                                     {id});
        if (n.isNumber() && n.toInt() > 0)
            return query.guard;
    }
    return std::nullopt;
}

void CompanyStore::remove(Database& db, qint64 id)
{
    db.execute(QStringLiteral("DELETE FROM owner_companies WHERE id = ?"), {id});
}

} // namespace pelorin

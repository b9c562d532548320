/*
 * Reads, adds and deletes rows of company_expense_categories and turns them into CompanyCategory
 * records. add relies on nameTaken to refuse duplicates before it inserts. fromRow asks
 * isDeletable about the raw row, so a record carries the answer with it.
 */
#include "app/companies/company_category_store.h"

#include "app/core/iso_timestamp.h"
#include "app/core/records_from_rows.h"
#include "app/store/database.h"

namespace pelorin {

// NOCASE folds only A to Z, so Greek names sort by character code, with unaccented capitals ahead
// of small letters.
Rows CompanyCategoryStore::all(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM company_expense_categories ORDER BY name_el COLLATE NOCASE ASC"));
}

bool CompanyCategoryStore::nameTaken(Database& db, const QString& name)
{
    // Lower-cased here, not in SQL: SQLite's LOWER folds only A to Z, and the names are Greek.
    const QString wanted = name.toLower();
    // Inactive and default categories count too. Accents are kept, so "καφές" and "καφες" are
    // different names. The name is compared as given; add trims it first.
    for (const Row& row : db.query(QStringLiteral("SELECT name_el, name_en FROM company_expense_categories"))) {
        if (row.value(QStringLiteral("name_el")).toText().toLower() == wanted
            || row.value(QStringLiteral("name_en")).toText().toLower() == wanted)
            return true;
    }
    return false;
}

CompanyCategoryAddition CompanyCategoryStore::add(Database& db, const QString& name, const QDateTime& now)
{
    const QString trimmed = name.trimmed();
    if (nameTaken(db, trimmed))
        return CompanyCategoryAddition::Duplicate;
    const QDateTime utc = now.toUTC();
    const QString stamp = IsoTimestamp(utc).toIsoString();
    // The time has millisecond precision, so the code ends in three zeros: 1700000000000 ms gives
    // custom_1700000000000000.
    const qint64 micros = utc.toMSecsSinceEpoch() * 1000;
    db.execute(QStringLiteral(
                   "INSERT INTO company_expense_categories (code, name_el, name_en, is_custom, is_active, created_at, "
                   "updated_at) VALUES (?, ?, ?, 1, 1, ?, ?)"),
               {QStringLiteral("custom_") + QString::number(micros), trimmed, trimmed, stamp, stamp});
    return CompanyCategoryAddition::Added;
}

bool CompanyCategoryStore::isDeletable(const Row& category)
{
    const SqlValue custom = category.value(QStringLiteral("is_custom"));
    const SqlValue code = category.value(QStringLiteral("code"));
    // The type tests come first, so a NULL or text flag, id or code makes the row not deletable.
    return custom.isInteger() && custom.toInt() == 1 && category.value(QStringLiteral("id")).isInteger()
        && code.isText() && code.toText().startsWith(QLatin1String("custom_"));
}

// The id, the code and the flag must all match, so a record that no longer fits its row deletes
// nothing and gives 0. The deletable field is not consulted here; that test belongs to the caller.
int CompanyCategoryStore::remove(Database& db, const CompanyCategory& category)
{
    return db.execute(
        QStringLiteral("DELETE FROM company_expense_categories WHERE id = ? AND code = ? AND is_custom = 1"),
        {category.id, category.code});
}

CompanyCategory CompanyCategory::fromRow(const Row& row)
{
    // The values are matched to the members by position, so this order must follow the declaration
    // in CompanyCategory.
    return {row.value(QStringLiteral("id")).toInt(),
            row.value(QStringLiteral("code")).toText(),
            row.value(QStringLiteral("name_el")).toText(),
            row.value(QStringLiteral("name_en")).toText(),
            row.value(QStringLiteral("is_custom")).toInt() == 1,
            row.value(QStringLiteral("is_active")).toInt() == 1,
            CompanyCategoryStore::isDeletable(row)};
}

std::vector<CompanyCategory> CompanyCategory::fromRows(const Rows& rows)
{
    return recordsFromRows<CompanyCategory>(rows);
}

} // namespace pelorin

#include "app/backup/restore_local_rows_store.h"

#include "app/core/diagnostics.h"
#include "app/store/database.h"

#include <QHash>
#include <optional>

namespace pelorin {

namespace {

// One table the backup does not carry, and the record each of its rows hangs on: a company by
// its local id, or a record by uuid.
struct LocalRowLink {
    const char* table;
    const char* column;
    const char* parent; // null: the company
};

const LocalRowLink kLocalRowLinks[] = {
    {"company_tax_estimates", "company_id", nullptr},
    {"company_tax_actuals", "company_id", nullptr},
    {"charter_vat_settings", "charter_uuid", "boat_charters"},
    {"charter_extra_receipts", "charter_uuid", "boat_charters"},
    {"charter_log_entries", "charter_uuid", "boat_charters"},
    {"boat_expense_receipts", "expense_uuid", "boat_finance_expenses"},
};

using LocalRowIdentities = QHash<QString, std::optional<QString>>; // key text -> identity

// A company is the same record when it has the same tax ID, or the same name when neither has one.
std::optional<QString> localRowCompany(Database& db, const SqlValue& id)
{
    const Rows found = db.query(QStringLiteral("SELECT * FROM owner_companies WHERE id = ?"), {id});
    if (found.empty())
        return std::nullopt;
    const QString taxId = found.front().value(QStringLiteral("tax_id")).toText().trimmed();
    if (!taxId.isEmpty())
        return QStringLiteral("tax:") + taxId;
    return QStringLiteral("name:") + found.front().value(QStringLiteral("name")).toText().trimmed();
}

// The identity of the record behind each key the table holds; none for a missing record.
LocalRowIdentities localRowIdentities(Database& db, const LocalRowLink& link)
{
    LocalRowIdentities identities;
    const QString parent = link.parent ? QLatin1String(link.parent) : QStringLiteral("owner_companies");
    const bool parentExists = db.tableExists(parent);
    const QString byUuid = QStringLiteral("SELECT uuid FROM %1 WHERE uuid = ?").arg(Database::quoteIdentifier(parent));
    const Rows keys = db.query(QStringLiteral("SELECT DISTINCT %1 AS k FROM %2")
                                   .arg(Database::quoteIdentifier(QLatin1String(link.column)),
                                        Database::quoteIdentifier(QLatin1String(link.table))));
    for (const Row& row : keys) {
        const SqlValue key = row.value(QStringLiteral("k"));
        std::optional<QString> identity;
        if (parentExists && !link.parent)
            identity = localRowCompany(db, key);
        else if (parentExists && !db.query(byUuid, {key}).empty())
            identity = key.toText();
        identities.insert(key.toText(), identity);
    }
    return identities;
}

bool localRowStays(const LocalRowLink& link, const std::optional<QString>& before, const std::optional<QString>& after)
{
    // A uuid names its record wherever it lives: a row whose uuid appears only after the restore
    // hangs on the record it was made for. A company's local id may name another company.
    if (link.parent)
        return after || !before;
    return before == after;
}

} // namespace

int RestoreLocalRowsStore::keepMatching(Database& db, const std::function<void()>& restore)
{
    std::vector<std::pair<const LocalRowLink*, LocalRowIdentities>> noted;
    for (const LocalRowLink& link : kLocalRowLinks) {
        if (db.tableExists(QLatin1String(link.table)))
            noted.emplace_back(&link, localRowIdentities(db, link));
    }
    restore();
    int removed = 0;
    for (const auto& [link, before] : noted) {
        const LocalRowIdentities after = localRowIdentities(db, *link);
        const QString remove = QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                   .arg(Database::quoteIdentifier(QLatin1String(link->table)),
                                        Database::quoteIdentifier(QLatin1String(link->column)));
        int fromTable = 0;
        for (auto key = before.constBegin(); key != before.constEnd(); ++key) {
            if (!localRowStays(*link, key.value(), after.value(key.key())))
                fromTable += db.execute(remove, {key.key()});
        }
        if (fromTable > 0)
            debugLine(QStringLiteral("RESTORE: removed %1 rows of %2 whose record is no longer the same")
                          .arg(fromTable)
                          .arg(QLatin1String(link->table)));
        removed += fromTable;
    }
    return removed;
}

} // namespace pelorin

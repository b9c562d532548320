/*
 * Reads and writes the side rows of a charter, keyed by charter_uuid, on the Database it is handed
 * and so inside whatever transaction the caller has open. The save methods insert with REPLACE, so
 * one call serves a first save and a later one. REPLACE drops the old row that shares a unique key
 * and writes a whole new one, which is why saveBareboatSkippers first reads the stored row through
 * readOptionalRows.
 */
#include "app/charters/charter_side_store.h"

#include "app/charters/charter_editor_fields.h"
#include "app/core/errors.h"
#include "app/store/database.h"

namespace pelorin {

Rows CharterSideStore::readOptionalRows(Database& db, const QString& table, const QString& column,
                                        const SqlValue& value)
{
    if (!db.tableExists(table))
        return {};
    // SQL can bind the value but not a name, so the names are checked and quoted before they enter
    // the statement.
    db.requireColumn(table, column);
    return db.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                        .arg(Database::quoteIdentifier(table), Database::quoteIdentifier(column)),
                    {value});
}

// An amount of 0 is written like any other, so it overwrites an earlier receipt instead of leaving
// it in force.
void CharterSideStore::saveExtraReceipt(Database& db, const QString& charterUuid, qint64 amountCents)
{
    db.insert(QStringLiteral("charter_extra_receipts"),
              Row{{QStringLiteral("charter_uuid"), charterUuid}, {QStringLiteral("amount_cents"), amountCents}},
              QStringLiteral("REPLACE"));
}

void CharterSideStore::saveVatSettings(Database& db, const QString& charterUuid, double vatRate, double taxablePercent,
                                       bool reviewed)
{
    // The review flag is stored as 1 or 0, matching CharterVatSetting::fromRow, which accepts 1
    // alone as true.
    db.insert(QStringLiteral("charter_vat_settings"),
              Row{{QStringLiteral("charter_uuid"), charterUuid},
                  {QStringLiteral("vat_rate"), vatRate},
                  {QStringLiteral("taxable_percent"), taxablePercent},
                  {QStringLiteral("reviewed"), qint64(reviewed ? 1 : 0)},
                  {QStringLiteral("notes"), QString()}},
              QStringLiteral("REPLACE"));
}

void CharterSideStore::saveOperatingMode(Database& db, const QString& charterUuid, const QString& mode)
{
    db.insert(QStringLiteral("charter_operating_modes"),
              Row{{QStringLiteral("charter_uuid"), charterUuid}, {QStringLiteral("mode"), mode}},
              QStringLiteral("REPLACE"));
}

void CharterSideStore::saveBareboatSkippers(Database& db, const QString& charterUuid,
                                            const QHash<QString, QString>& skippers, const QString& updatedAt)
{
    const QString table = QStringLiteral("bareboat_charter_details");
    Row details;
    // Starting from the stored row carries its other columns through the REPLACE below; without
    // this they would be lost. A first save starts from an empty row. A skipper key absent from
    // the map is written as empty text.
    const Rows existing = readOptionalRows(db, table, QStringLiteral("charter_uuid"), charterUuid);
    if (!existing.empty())
        details = existing.front();
    details.set(QStringLiteral("charter_uuid"), charterUuid);
    // The editor's skipper keys are all columns of the schema's table.
    for (const CharterEditorField& field : CharterEditorFields::skipperFields())
        details.set(field.key, skippers.value(field.key));
    details.set(QStringLiteral("updated_at"), updatedAt);
    db.insert(table, details, QStringLiteral("REPLACE"));
}

Rows CharterSideStore::extraReceiptsOf(Database& db, const QString& charterUuidsJson)
{
    // json_each turns the array into rows, so one bound parameter serves any number of charters.
    // An array of "[]" finds nothing, and a charter without a receipt has no row in the result.
    return db.query(QStringLiteral("SELECT charter_uuid, amount_cents FROM charter_extra_receipts "
                                   "WHERE charter_uuid IN (SELECT value FROM json_each(?1))"),
                    {SqlValue(charterUuidsJson)});
}

Rows CharterSideStore::allExtraReceipts(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM charter_extra_receipts"));
}

Rows CharterSideStore::operatingModes(Database& db)
{
    return db.query(QStringLiteral("SELECT charter_uuid, mode FROM charter_operating_modes"));
}

} // namespace pelorin

#pragma once

#include "app/core/row.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace pelorin {

class Database;

// The charter's rows that live beside boat_charters in the account database only: the direct
// cash receipt, the VAT settings, the operating mode and the bareboat skipper details. Nothing
// here deletes a row; the schema makes the tables at open.
class CharterSideStore {
public:
    CharterSideStore() = delete;

    // Every row of the table whose column equals the value; none when the table is missing.
    // Both names come from callers, so the table must be one sqlite_master lists and the
    // column one of its columns (ArgumentError otherwise); the value is always bound.
    static Rows readOptionalRows(Database& db, const QString& table, const QString& column, const SqlValue& value);

    static void saveExtraReceipt(Database& db, const QString& charterUuid, qint64 amountCents);
    // charter_uuid and amount_cents of the receipts of the charters given (a JSON array of
    // their uuids, bound whole).
    static Rows extraReceiptsOf(Database& db, const QString& charterUuidsJson);
    static Rows allExtraReceipts(Database& db);
    // charter_uuid and mode of every charter with an operating mode, in table order.
    static Rows operatingModes(Database& db);
    static void saveVatSettings(Database& db, const QString& charterUuid, double vatRate, double taxablePercent,
                                bool reviewed);
    static void saveOperatingMode(Database& db, const QString& charterUuid, const QString& mode);
    // The skipper values (key → text, keys from the editor's skipper list only) over the
    // charter's existing row, whose other columns (check-in and check-out) stay as they were.
    static void saveBareboatSkippers(Database& db, const QString& charterUuid, const QHash<QString, QString>& skippers,
                                     const QString& updatedAt);
};

} // namespace pelorin

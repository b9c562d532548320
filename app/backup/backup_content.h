#pragma once

#include "app/core/json_value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace pelorin {

// Rows of a backup as its document holds them: JSON objects from column name to value. They stay
// JSON until the restore writes them, so a value SQLite cannot hold (an array, an object) is
// refused there with the table and column named, instead of being turned into text on the way.
using BackupRows = std::vector<JsonValue>;

// The side tables of a whole-account backup, by table name, in the document's order.
using AdditionalTables = std::vector<std::pair<QString, BackupRows>>;

// An attachment kept in the database rather than as a file; the drive restore passes none.
struct RestoreWebAttachment {
    QString boatUuid;
    QString documentKey;
    QString name;
    QString mime;
    QByteArray bytes;
};

// What BackupRestore::restoreBackup writes: every table of a whole-account backup. An optional
// input that is none means the backup does not carry that table, which then stays as it is.
struct BackupContent {
    static constexpr int kOldestSchema = 4;
    static constexpr int kNewestSchema = 13;

    // Boats in their backup form (Boat::toJson).
    BackupRows boats;
    // attachment_path already points at the restored file ("documents/" + name); no bytes.
    BackupRows documentRecords;
    BackupRows medicalItems;
    BackupRows serviceRecords;
    BackupRows serviceHistory;
    BackupRows engineHours;
    BackupRows maintenanceTasks;
    BackupRows maintenanceLog;
    BackupRows boatConfigs;
    BackupRows fuelRecords;
    BackupRows hydraulicEquipment;
    BackupRows serviceChecklists;
    std::optional<BackupRows> engineMeterHistory;
    std::optional<BackupRows> companyExpenseCategories;
    std::optional<BackupRows> companyExpenses;
    std::optional<BackupRows> companyExpensePayments;
    std::optional<BackupRows> companyPaymentAudit;
    std::optional<BackupRows> boatCharters;
    std::optional<BackupRows> boatFinanceExpenses;
    std::optional<BackupRows> inventoryItems;
    std::optional<BackupRows> inventoryMovements;
    std::optional<BackupRows> marineServices;
    std::optional<BackupRows> personalVehicles;
    std::optional<BackupRows> personalVehicleServices;
    std::optional<BackupRows> personalVehicleObligations;
    std::optional<BackupRows> ownerCompanies;
    std::optional<AdditionalTables> additionalMenuTables;
    std::vector<RestoreWebAttachment> webAttachments;

    // The eight tables of "additionalMenuTables", in the document's order.
    static const QStringList& additionalTableNames();

    // The integer part of the document's "schemaVersion" when it is 4 to 13; otherwise
    // FormatError "Unsupported backup schema: " + the value ("null" when absent). A value that
    // is not a number fails with a FormatError of its own.
    static int schemaVersion(const JsonValue& document);
    // A charter of a version 11 or later backup: its four payment columns there and its
    // payments adding up (FormatError otherwise).
    static void checkCharterPayments(const JsonValue& charter);

    // Takes a decoded backup document apart: the schema version, the twelve lists every version
    // holds, the lists and charter payment rules each later version adds (FormatError with the
    // restore's messages), every entry an object, every boat readable as a Boat. Lists that the
    // version does not carry are none even when present; "engineMeterHistory" is taken whenever
    // it is there. Document records keep their "attachment_data": the caller writes the files and
    // rewrites the paths before restoring. Writes nothing. The lists are moved out of the
    // document, not copied: pass it with std::move when it is not needed again.
    static BackupContent fromDocument(JsonValue document);
};

} // namespace pelorin

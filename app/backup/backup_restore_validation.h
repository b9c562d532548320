#pragma once

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

class JsonValue;
struct BackupContent;

// The checks a whole-account backup must pass: boat identities, references between the tables
// and the shape of the finance, inventory and vehicle rows. The first failure is raised
// (StateError or FormatError with the restore's own messages). check() runs them over a whole
// content before anything is written; an object runs them row by row in the document's order,
// each row checked against the rows before it, for a restore that writes as it reads.
class BackupRestoreValidation {
public:
    static void check(const BackupContent& content);

    void checkBoats(const std::vector<JsonValue>& boats);
    // A row of a per-boat table (document_records, fuel_records, ...) names a backup boat.
    void checkBoatReference(const char* table, const JsonValue& row) const;
    void checkInventoryItem(const JsonValue& item);
    void checkInventoryMovement(const JsonValue& movement);
    void checkExpenseCategory(const JsonValue& row);
    void checkExpense(const JsonValue& row);
    void checkPayment(const JsonValue& row);
    void checkPaymentAudit(const JsonValue& row);
    void checkVehicle(const JsonValue& vehicle);
    // A vehicle's service or obligation names a vehicle before it.
    void checkVehicleRecord(const JsonValue& row) const;
    // What the side tables may name: the backup's companies and charters.
    void noteCompany(const JsonValue& company);
    void noteCharter(const JsonValue& charter);
    // A side table of "additionalMenuTables": one of the eight, once.
    void checkAdditionalTable(const QString& table);
    void checkAdditionalTablesComplete() const;
    void checkAdditionalRow(const QString& table, const JsonValue& row) const;

    // An identifying number (id, boat_id, company_id): an integer, or a real cut to its integer
    // part; anything else, or a missing value, is none and never matches.
    static std::optional<qint64> identifier(const JsonValue& value);
    // A value as text for the uuid and code comparisons; null reads as empty.
    static QString text(const JsonValue& value);
    // A value as the messages show it; null reads as "null".
    static QString display(const JsonValue& value);

private:
    using Ids = QSet<qint64>;
    using Keys = QSet<QString>;

    Ids m_boatIds;
    Ids m_itemIds;
    Keys m_itemUuids;
    Keys m_movementUuids;
    Keys m_categoryCodes;
    Keys m_expenseUuids;
    Keys m_paymentUuids;
    Keys m_auditUuids;
    Ids m_vehicleIds;
    Ids m_companyIds;
    Keys m_charterUuids;
    Keys m_additionalTables;
};

} // namespace pelorin

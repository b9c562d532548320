#pragma once

#include "app/boats/boat.h"
#include "app/store/account_database.h"
#include "app/core/row.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

class QObject;

namespace pelorin {

struct BackupContent;
class Database;
struct CompanyExpenseFields;
struct CompanyPaymentEdit;
struct CompanyPaymentFields;

// The expiry report of one boat: its enabled document records and every catalogue item the
// medical kit must hold, with what the boat has of it.
struct ExpiryReport {
    Rows documents;
    Rows medical; // with is_missing 1 where the boat has no item of the code
};

// The record operations not yet moved to their areas, over the account database gateway.
// Each area moves its operations to <thing>_records and deletes them here; see AccountDatabase
// for the connection and the write path.
class DatabaseService : public AccountDatabase {
public:
    // The gateways as DatabaseService (every gateway is made as one while this class exists).
    static DatabaseService& instance();
    // Also resets the automatic backup.
    static void resetForTesting();
    static std::unique_ptr<DatabaseService> forProjection(Database& projection, SharedBoatHooks hooks);
    static DatabaseService& forContext(const QObject* context);

    template <typename Body>
    using AtomicResult = typename std::invoke_result_t<Body&, Database&>::value_type;

    // The operations not yet moved run their writes here; moved ones use write. Runs
    // body(executor) so that, on a shared boat, all of its reads and writes form one
    // transaction of the projection and one change set. Work inside the body uses the executor
    // it was given; to join it from nested code, call the overload with that executor. On the
    // account database no transaction is opened: operations that need one open their own.
    template <typename Body>
    QCoro::Task<AtomicResult<Body>> atomic(Body body);
    // Runs body on an enclosing body's executor: it joins that transaction.
    template <typename Body>
    QCoro::Task<AtomicResult<Body>> atomic(Database& enclosing, Body body);

    // Automatic backup (backup_scheduling.cpp). A shared boat's instance backs nothing up.
    // Returns at once; the backup follows two seconds after the last request.
    void triggerBackup() { requestBackup(); }
    // Backs up now and gives the verified drive file's id.
    QCoro::Task<QString> triggerBackupAndWait();
    QCoro::Task<> pauseAutoBackupForSignOut();
    QCoro::Task<QString> backupBeforeSignOut();
    void resumeAutoBackup();

    // The record operations take their arguments by value: they run on after the caller's
    // temporaries are gone.

    // Boats (boat_operations.cpp), ordered by name with SQLite's NOCASE collation.
    QCoro::Task<std::vector<Boat>> getBoats();
    QCoro::Task<std::optional<Boat>> getBoat(qint64 id);
    // Account instance only; the boat gets a new uuid whatever it held.
    QCoro::Task<qint64> insertBoat(Boat boat);
    // On a shared boat the boat goes to the shared layer's hook; the uuid never changes.
    QCoro::Task<int> updateBoat(Boat boat);
    // Account instance only; removes the boat with every row that names it, in one transaction.
    QCoro::Task<int> deleteBoat(qint64 id);

    // Document records (document_operations.cpp).
    QCoro::Task<std::optional<Row>> getDocumentRecord(qint64 boatId, QString documentKey);
    // Upsert by boat_id and document_key; columns the map leaves out keep their values.
    QCoro::Task<> saveDocumentRecord(Row record);
    QCoro::Task<> saveDocumentAttachment(qint64 boatId, QString documentKey, QString attachmentName,
                                         QString attachmentPath, QString attachmentType);
    QCoro::Task<> removeDocumentAttachment(qint64 boatId, QString documentKey);
    // The existing file a stored attachment path names, inside the restored documents folder or
    // the account's documents folder; none for anything else.
    static QCoro::Task<std::optional<QString>> resolveAttachmentPath(std::optional<QString> storedPath);
    QCoro::Task<ExpiryReport> getExpiryReport(qint64 boatId);

    // Medical kit and catalogue (medical_operations.cpp).
    QCoro::Task<Rows> getMedicalItemsForBoat(qint64 boatId);
    QCoro::Task<std::optional<Row>> getMedicalItem(qint64 boatId, QString code);
    QCoro::Task<std::optional<Row>> getMedicalCatalogItem(QString code);
    QCoro::Task<Rows> getAntidotesCatalog();
    QCoro::Task<Rows> getMedicalCatalogForSearch(qint64 boatId);
    QCoro::Task<> saveMedicalQuantity(qint64 boatId, QString code, QString category, QString name,
                                      qint64 quantity);
    // Every column is written: an omitted location or note clears the stored one.
    QCoro::Task<> saveMedicalItem(qint64 boatId, QString code, QString category,
                                  std::optional<QString> expiryDate, QString name,
                                  std::optional<QString> productName, qint64 quantity,
                                  std::optional<QString> location = std::nullopt,
                                  std::optional<QString> notes = std::nullopt);
    QCoro::Task<> updateMedicalProductName(qint64 boatId, QString code, std::optional<QString> productName);

    // Loads a whole-account backup (backup_restore_operations.cpp); account instance only. The
    // whole content is checked in memory first and nothing is written unless it passes; then
    // everything is written in one transaction, so the restore lands completely or not at all.
    // Local boats the backup does not carry keep their data. Schedules no backup.
    QCoro::Task<> restoreBackup(BackupContent content);

    // Empties every operational table of the account (operational_reset.cpp); account only.
    QCoro::Task<> clearOperationalDataForTesting();

    // Whole tables for all boats (bulk_readers.cpp).
    QCoro::Task<Rows> getDocumentRecords();
    QCoro::Task<Rows> getAllMedicalItems();
    QCoro::Task<Rows> getAllServiceRecords();
    QCoro::Task<Rows> getAllServiceHistory();
    QCoro::Task<Rows> getAllEngineHours();
    QCoro::Task<Rows> getAllEngineMeterHistory();
    QCoro::Task<Rows> getAllMaintenanceTasks();
    QCoro::Task<Rows> getAllMaintenanceLog();
    QCoro::Task<Rows> getAllBoatConfigs();
    QCoro::Task<Rows> getAllFuelRecords();
    QCoro::Task<Rows> getAllHydraulicEquipment();
    QCoro::Task<Rows> getAllServiceChecklists();
    QCoro::Task<Rows> getAllCompanyExpenseCategories();
    QCoro::Task<Rows> getAllCompanyExpenses();
    QCoro::Task<Rows> getAllCompanyExpensePayments();
    QCoro::Task<Rows> getAllCompanyPaymentAudit();
    QCoro::Task<Rows> getAllBoatCharters();
    QCoro::Task<Rows> getAllBoatFinanceExpenses();

    // Boat income and expense rows and the yearly charter-days target
    // (finance/boat_finance_operations.cpp), charters with their APA and passengers
    // (finance/charter_operations.cpp). Writes ask for the automatic backup after success.
    // `table` is "boat_charters" or "boat_finance_expenses". Given an executor, the save joins
    // the caller's transaction and the caller asks for the backup.
    QCoro::Task<> saveBoatFinanceRow(QString table, Row row, Database* executor = nullptr);
    QCoro::Task<> deleteBoatFinanceExpense(QString uuid, qint64 boatId);
    QCoro::Task<> deleteBoatCharter(QString uuid, qint64 boatId);
    QCoro::Task<> saveAnnualCharterTargetForYear(qint64 boatId, int year, int days);
    QCoro::Task<Rows> getCharterPassengers(QString charterUuid);
    QCoro::Task<> saveCharterPassenger(Row passenger);
    QCoro::Task<> deleteCharterPassenger(QString uuid, QString charterUuid);
    QCoro::Task<Rows> getCharterApaEntries(QString charterUuid);
    QCoro::Task<> addCharterApaEntry(Row entry);
    QCoro::Task<> deleteCharterApaEntry(QString uuid, QString charterUuid);
    QCoro::Task<> setCharterInitialApa(QString charterUuid, qint64 amountCents);

    // The company ledger (finance/company_ledger_operations.cpp): the active payments of an
    // expense never exceed its amount. No backup is requested; the company screens decide.
    QCoro::Task<QString> createCompanyExpense(CompanyExpenseFields fields);
    QCoro::Task<> updateCompanyExpense(QString expenseUuid, CompanyExpenseFields fields);
    QCoro::Task<QString> addCompanyExpensePayment(CompanyPaymentFields payment);
    QCoro::Task<> updateCompanyExpensePayment(CompanyPaymentEdit edit);
    QCoro::Task<> cancelCompanyExpensePayment(QString paymentUuid, QString reason);

private:
    friend class AccountDatabase;
    DatabaseService() = default;
    DatabaseService(Database& projection, SharedBoatHooks hooks) : AccountDatabase(projection, std::move(hooks)) {}

    template <typename T>
    static QCoro::Task<> keepResult(QCoro::Task<T> task, std::optional<T>& into)
    {
        into.emplace(co_await std::move(task));
    }

    // table and order are fixed texts of the readers, never data.
    QCoro::Task<Rows> readWholeTable(const char* table, const char* order);
    // Runs body as one atomic write once the earlier writes of the same key have ended.
    QCoro::Task<> chainedWrite(QString key, std::function<QCoro::Task<>(Database&)> body);

};

template <typename Body>
QCoro::Task<DatabaseService::AtomicResult<Body>> DatabaseService::atomic(Body body)
{
    using T = AtomicResult<Body>;
    if (!sharedProjection()) {
        Database& db = *co_await database();
        co_return co_await body(db);
    }
    if constexpr (std::is_void_v<T>) {
        co_await sharedBoatHooks().transaction([&body](Database& executor) { return body(executor); });
    } else {
        std::optional<T> result;
        co_await sharedBoatHooks().transaction(
            [&body, &result](Database& executor) { return keepResult(body(executor), result); });
        co_return std::move(*result);
    }
}

template <typename Body>
QCoro::Task<DatabaseService::AtomicResult<Body>> DatabaseService::atomic(Database& enclosing, Body body)
{
    co_return co_await body(enclosing);
}

} // namespace pelorin

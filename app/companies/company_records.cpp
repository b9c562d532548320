#include "app/companies/company_records.h"

#include "app/backup/auto_backup_scheduler.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

RecordsChanged companyChange()
{
    return {{QStringLiteral("owner_companies")}, std::nullopt, nullptr};
}

} // namespace

QCoro::Task<Rows> CompanyRecords::list()
{
    return AccountDatabase::instance().read([](Database& db) { return CompanyStore::list(db); });
}

QCoro::Task<bool> CompanyRecords::taxIdTaken(QString taxId)
{
    return AccountDatabase::instance().read([taxId](Database& db) { return CompanyStore::taxIdTaken(db, taxId); });
}

QCoro::Task<qint64> CompanyRecords::insert(CompanyTexts company)
{
    return AccountDatabase::instance().write(companyChange(), BackupPolicy::NoBackup,
                                             [company](Database& db) { return CompanyStore::insert(db, company); });
}

QCoro::Task<> CompanyRecords::update(qint64 id, CompanyTexts company)
{
    return AccountDatabase::instance().write(companyChange(), BackupPolicy::NoBackup,
                                             [id, company](Database& db) { CompanyStore::update(db, id, company); });
}

QCoro::Task<std::optional<CompanyDeleteGuard>> CompanyRecords::deleteGuard(qint64 id)
{
    return AccountDatabase::instance().read([id](Database& db) { return CompanyStore::deleteGuard(db, id); });
}

QCoro::Task<> CompanyRecords::remove(qint64 id)
{
    return AccountDatabase::instance().write(companyChange(), BackupPolicy::NoBackup,
                                             [id](Database& db) { CompanyStore::remove(db, id); });
}

QCoro::Task<bool> CompanyRecords::backUp()
{
    try {
        QCoro::Task<QString> backup = AutoBackupScheduler::instance().backupAndWait();
        co_await std::move(backup);
        co_return true;
    } catch (const AppError& error) {
        debugLine(QStringLiteral("Company backup failed: ") + error.text());
    }
    co_return false;
}

} // namespace pelorin

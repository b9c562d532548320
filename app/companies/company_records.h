#pragma once

#include "app/companies/company_store.h"
#include "app/core/row.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// What a failed backup after a company change names in its diagnostic line.
inline constexpr QLatin1String kCompanyBackupSubject("Company");

// The companies as the screens reach them, over the gateway given: always the signed-in
// account's own, never a shared boat's. Each change is one write whose verified backup the page
// then awaits (BackupPolicy::AwaitedByPage).
class CompanyRecords {
public:
    static QCoro::Task<Rows> list(AccountDatabase& records);
    static QCoro::Task<bool> taxIdTaken(AccountDatabase& records, QString taxId);
    static QCoro::Task<qint64> insert(AccountDatabase& records, CompanyTexts company);
    static QCoro::Task<> update(AccountDatabase& records, qint64 id, CompanyTexts company);
    static QCoro::Task<std::optional<CompanyDeleteGuard>> deleteGuard(AccountDatabase& records, qint64 id);
    static QCoro::Task<> remove(AccountDatabase& records, qint64 id);
};

} // namespace pelorin

#pragma once

#include "app/companies/company_store.h"
#include "app/core/row.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The companies as the screens reach them: always the signed-in account's own database, never a
// shared boat's. Each change is one write that asks for no automatic backup; the screen then
// waits for the verified backup through backUp.
class CompanyRecords {
public:
    static QCoro::Task<Rows> list();
    static QCoro::Task<bool> taxIdTaken(QString taxId);
    static QCoro::Task<qint64> insert(CompanyTexts company);
    static QCoro::Task<> update(qint64 id, CompanyTexts company);
    static QCoro::Task<std::optional<CompanyDeleteGuard>> deleteGuard(qint64 id);
    static QCoro::Task<> remove(qint64 id);
    // Waits for the verified drive backup. False when it failed: the failure is written as a
    // diagnostic line and the change stays.
    static QCoro::Task<bool> backUp();
};

} // namespace pelorin

#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// Crew and maintenance tasks, their completions and due state, and the solo-outing state, over
// the gateway given.
class MaintenanceTaskRecords {
public:
    // The name a boat's solo-outing state is announced under: a preference, not a table, that
    // decides which outing checks the boat's pages list.
    static constexpr const char* kSoloOutingNotice = "solo_outing";

    static QCoro::Task<Rows> getMaintenanceTasks(AccountDatabase& records, qint64 boatId);
    static QCoro::Task<std::optional<Row>> getLastCompletion(AccountDatabase& records, qint64 boatId, QString taskKey);
    // On the account, brings in the defaults first.
    static QCoro::Task<Rows> getTasksWithStatus(AccountDatabase& records, qint64 boatId);
    // Account only; asks for no backup.
    static QCoro::Task<> ensureDefaultMaintenanceTasks(AccountDatabase& records, qint64 boatId);
    static QCoro::Task<qint64> addCustomMaintenanceTask(AccountDatabase& records, qint64 boatId, QString category,
                                                        QString description, QString name, QString role);
    static QCoro::Task<> updateCrewMaintenanceTask(AccountDatabase& records, qint64 boatId, QString category,
                                                   QString description, QString name, QString roleEl, QString roleEn,
                                                   QString taskKey);
    static QCoro::Task<> deleteCustomMaintenanceTask(AccountDatabase& records, qint64 boatId, QString taskKey);
    // Asks for no backup.
    static QCoro::Task<> logMaintenanceTask(AccountDatabase& records, qint64 boatId, QString taskKey);
    static QCoro::Task<> deleteLastCompletion(AccountDatabase& records, qint64 boatId, QString taskKey);
    // 0 not operated solo, 1 solo mode, 2 a solo outing under way.
    static QCoro::Task<qint64> getSoloOuting(AccountDatabase& records, qint64 boatId);
    // Announced as kSoloOutingNotice of the boat once stored.
    static QCoro::Task<> setSoloOuting(AccountDatabase& records, qint64 boatId, qint64 state);
    // Asks for the backup only when rows changed.
    static QCoro::Task<int> resolveOrphanMaintenanceTasks(AccountDatabase& records, std::optional<qint64> destination,
                                                          qint64 orphan);
};

} // namespace pelorin

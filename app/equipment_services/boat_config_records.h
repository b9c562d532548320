#pragma once

#include "app/core/json_value.h"
#include "app/core/row.h"
#include "app/equipment_services/equipment_flags.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// A boat's configuration and equipment identities over the gateway given. The two saves of
// one boat run one after another, so neither loses the other's write; both ask for the
// automatic backup.
class BoatConfigRecords {
public:
    static QCoro::Task<std::optional<Row>> getBoatConfig(AccountDatabase& records, qint64 boatId);
    // Then brings the boat's default services up to the new configuration, apart from the save:
    // a failure there only leaves a diagnostic line.
    static QCoro::Task<> saveBoatConfig(AccountDatabase& records, qint64 boatId, qint64 engineCount,
                                        qint64 generatorCount, EquipmentFlags flags);
    // Always an object; an unreadable text reads as an empty one.
    static QCoro::Task<JsonValue> getEquipmentIdentities(AccountDatabase& records, qint64 boatId);
    static QCoro::Task<> saveEquipmentIdentity(AccountDatabase& records, qint64 boatId, QString equipmentKey,
                                               std::vector<std::pair<QString, QString>> identity);
    // The chain key that every write of the boat's configuration row joins (writeInOrder).
    static QString writeChain(qint64 boatId);
};

} // namespace pelorin

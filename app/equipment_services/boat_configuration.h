#pragma once

#include "app/core/json_value.h"
#include "app/core/row.h"
#include "app/equipment_services/equipment_flags.h"
#include "app/equipment_services/equipment_identities.h"

#include <QString>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// What the configuration screen edits for one boat: machinery counts, the auxiliary systems
// and the equipment identities, with the equipment keys they give and their reads and writes.
struct BoatConfiguration {
    int engineCount = 2;
    int generatorCount = 1;
    int tenderCount = 0;
    int outboardCount = 0;
    EquipmentFlags flags;
    // The identities as stored: always an object.
    JsonValue identities = JsonValue::object();

    // Without a row: two engines, one generator, nothing else. Counts are kept to what the
    // screen offers (engines 1..5, generators, tenders and outboards 0..2).
    static BoatConfiguration fromStored(const std::optional<Row>& row, JsonValue identities);

    // `center`; `port`, `starboard`; then `center`, `engine_4`, … up to the count.
    QStringList engineKeys() const;
    QStringList generatorKeys() const;
    // Engines then generators: the units whose engine hours a save keeps.
    QStringList equipmentKeys() const;
    QStringList tenderKeys() const;
    QStringList outboardKeys() const;
    // The systems switched on, in the order their cards and services use.
    QStringList auxiliaryEquipmentKeys() const;

    // A unit's entry: an object, empty when missing or not an object.
    JsonValue identity(const QString& key) const;
    // Whether the unit's entry holds "has_" + kind as the text "true".
    bool present(const QString& unitKey, const QString& kind) const;
    // A generator has a battery unless its entry says "false".
    bool generatorHasBattery(const QString& generatorKey) const;

    static QCoro::Task<BoatConfiguration> load(AccountDatabase& records, qint64 boatId);

    // Tender settings, counts and flags, default services and, when cleanEngineHours, removal of
    // the current engine hours of units no longer configured, all in one write (on a shared
    // boat one change set) in the boat's configuration chain; asks for the automatic backup.
    static QCoro::Task<> save(AccountDatabase& records, qint64 boatId, BoatConfiguration configuration,
                              bool cleanEngineHours);

    // Stores the unit's entry with "has_" + kind set; returns the stored entry. Adding the
    // default services the new presence calls for is left to the caller.
    static QCoro::Task<JsonValue> writePresence(AccountDatabase& records, qint64 boatId, JsonValue entry,
                                                QString unitKey, QString kind, bool on);
    // Stores the editor's fields over the stored entry (see EquipmentUnit::edited); returns the
    // stored entry.
    static QCoro::Task<JsonValue> writeIdentity(AccountDatabase& records, qint64 boatId, JsonValue stored,
                                                QString unitKey, EquipmentIdentities::Fields form);
};

} // namespace pelorin

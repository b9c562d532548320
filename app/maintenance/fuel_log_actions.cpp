/*
 * Finds the main engine's current hours for a new refuelling and stores the given hours as a new
 * reading when they are higher. Both public methods go through one helper, which takes the engine
 * key from the boat's configuration and then looks up that engine's hours. Without a configuration
 * the helper yields nothing, and each method ends early with an empty or false result.
 */
#include "app/maintenance/fuel_log_actions.h"

#include "app/core/row.h"
#include "app/equipment_services/boat_config_records.h"
#include "app/equipment_services/engine_meter_records.h"
#include "app/equipment_services/equipment_labels.h"
#include "app/maintenance/fuel_entry.h"

namespace pelorin {

namespace {

// The main engine's key and current hours (0 without a reading); none without a configuration.
QCoro::Task<std::optional<std::pair<QString, qint64>>> fuelLogMainEngine(AccountDatabase& records, qint64 boatId)
{
    QCoro::Task<std::optional<Row>> configReading = BoatConfigRecords::getBoatConfig(records, boatId);
    const std::optional<Row> config = co_await std::move(configReading);
    if (!config)
        co_return std::nullopt;
    const QString key = FuelEntry::mainEngineKey(*config);
    QCoro::Task<std::optional<Row>> hoursReading = EngineMeterRecords::getCurrentEngineHours(records, boatId, key);
    const std::optional<Row> current = co_await std::move(hoursReading);
    // A missing reading becomes 0 with the key still set, so a caller can tell it from a missing
    // configuration, which gives no pair at all.
    co_return std::make_pair(key, current ? current->value(QStringLiteral("hours")).toInt() : qint64(0));
}

} // namespace

QCoro::Task<std::optional<qint64>> FuelLogActions::prefillHours(AccountDatabase& records, qint64 boatId)
{
    QCoro::Task<std::optional<std::pair<QString, qint64>>> reading = fuelLogMainEngine(records, boatId);
    const std::optional<std::pair<QString, qint64>> engine = co_await std::move(reading);
    // The 0 that stands for no reading is dropped here as well.
    if (!engine || engine->second <= 0)
        co_return std::nullopt;
    co_return engine->second;
}

QCoro::Task<bool> FuelLogActions::raiseMainEngineHours(AccountDatabase& records, qint64 boatId, qint64 hours,
                                                       QString language)
{
    if (hours <= 0)
        co_return false;
    QCoro::Task<std::optional<std::pair<QString, qint64>>> reading = fuelLogMainEngine(records, boatId);
    const std::optional<std::pair<QString, qint64>> engine = co_await std::move(reading);
    // Equal hours are not saved again: with 120 current, 120 returns false and 125 goes on to the
    // save.
    if (!engine || engine->second >= hours)
        co_return false;
    QCoro::Task<> saving = EngineMeterRecords::saveEngineHours(
        records, boatId, engine->first, EquipmentLabels::engineLabel(engine->first, language), hours);
    co_await std::move(saving);
    co_return true;
}

} // namespace pelorin

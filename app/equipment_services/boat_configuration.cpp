/*
 * Turns a boat's stored configuration row and equipment identities into bounded counts, flags and
 * equipment keys, and writes edits of them back. Reading goes from load through fromStored, which
 * clamps the four counts, so the key lists of a loaded configuration stay within the limits of
 * EquipmentKeys. The key lists and presence checks work on the struct's own fields and need no
 * database. A save puts counts, flags, default services and the engine hours clean-up into one
 * callback, while the two identity writers each store a single unit's entry and return it.
 */
#include "app/equipment_services/boat_configuration.h"

#include "app/core/clock.h"
#include "app/core/iso_timestamp.h"
#include "app/equipment_services/boat_config_records.h"
#include "app/equipment_services/boat_config_store.h"
#include "app/equipment_services/engine_meter_store.h"
#include "app/equipment_services/equipment_keys.h"
#include "app/equipment_services/equipment_unit.h"
#include "app/equipment_services/service_record_store.h"
#include "app/store/account_database.h"
#include "app/store/database.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace pelorin {

namespace {

// A stored count truncated to a whole number; the fallback when it holds none.
qint64 configurationCount(const SqlValue& value, qint64 fallback)
{
    if (value.isInteger())
        return value.toInt();
    // A real is cut toward zero, so 2.9 counts as 2. NaN and the infinities are turned away first,
    // and the clamp comes before the cast because converting a double outside the range of qint64
    // is undefined.
    if (value.isReal() && std::isfinite(value.toReal()))
        return qint64(std::clamp(std::trunc(value.toReal()), -1e9, 1e9));
    return fallback;
}

// Calls the key function for 1 up to count; a count of zero or less gives an empty list.
QStringList configurationNumbered(int count, QString (*key)(int))
{
    QStringList keys;
    for (int n = 1; n <= count; ++n)
        keys << key(n);
    return keys;
}

} // namespace

BoatConfiguration BoatConfiguration::fromStored(const std::optional<Row>& row, JsonValue identities)
{
    BoatConfiguration configuration;
    if (row) {
        // A value that holds no number falls back to 2, and the clamp then bounds what was stored:
        // 0 gives 1 and 9 gives 5. Clamping as qint64 before the cast to int keeps a huge stored
        // value from being cut to a wrong one.
        configuration.engineCount = int(
            std::clamp<qint64>(configurationCount(row->value(QStringLiteral("engine_count")), 2),
                               EquipmentKeys::minEngines, EquipmentKeys::maxEngines));
        // Having no generator is valid, so the lower bound is 0, yet a value that holds no number
        // still counts as 1.
        configuration.generatorCount = int(std::clamp<qint64>(
            configurationCount(row->value(QStringLiteral("generator_count")), 1), 0, EquipmentKeys::maxGenerators));
        configuration.flags = EquipmentFlags::fromConfigRow(*row);
    }
    // Anything but an object, such as an array or null, is replaced by an empty object. This has
    // to come before the tender and outboard counts, which are read from the member because the
    // parameter may have been moved from.
    configuration.identities = identities.isObject() ? std::move(identities) : JsonValue::object();
    configuration.tenderCount = int(
        std::clamp<qint64>(EquipmentIdentities::tenderCount(configuration.identities), 0, EquipmentKeys::maxTenders));
    configuration.outboardCount = int(std::clamp<qint64>(EquipmentIdentities::outboardCount(configuration.identities),
                                                         0, EquipmentKeys::maxOutboards));
    return configuration;
}

QStringList BoatConfiguration::engineKeys() const
{
    QStringList keys;
    for (const EngineUnit& unit : EquipmentKeys::engineUnits(engineCount))
        keys << unit.key;
    return keys;
}

QStringList BoatConfiguration::generatorKeys() const
{
    return configurationNumbered(generatorCount, &EquipmentKeys::generatorKey);
}

QStringList BoatConfiguration::equipmentKeys() const
{
    return engineKeys() + generatorKeys();
}

QStringList BoatConfiguration::tenderKeys() const
{
    return configurationNumbered(tenderCount, &EquipmentKeys::tenderKey);
}

QStringList BoatConfiguration::outboardKeys() const
{
    return configurationNumbered(outboardCount, &EquipmentKeys::outboardKey);
}

QStringList BoatConfiguration::auxiliaryEquipmentKeys() const
{
    // This table alone sets the order of the result. A flag left out of it would not be returned
    // even when switched on.
    static const EquipmentFlags::Flag order[] = {
        EquipmentFlags::BowThruster,        EquipmentFlags::SternThruster,       EquipmentFlags::AnchorWindlass,
        EquipmentFlags::Watermaker,         EquipmentFlags::AirConditioning,     EquipmentFlags::HydraulicGangway,
        EquipmentFlags::HydraulicPlatform,  EquipmentFlags::TenderCrane,         EquipmentFlags::TenderDavits,
        EquipmentFlags::HydraulicPowerUnit, EquipmentFlags::HydraulicSteering,   EquipmentFlags::TrimTabs,
        EquipmentFlags::Stabilizers,        EquipmentFlags::HydraulicWindlasses, EquipmentFlags::PoweredWinches,
        EquipmentFlags::TenderGarageDoor,   EquipmentFlags::FoldingBalconies,
    };
    QStringList keys;
    for (const EquipmentFlags::Flag flag : order) {
        if (flags.has(flag))
            keys << EquipmentFlags::key(flag);
    }
    return keys;
}

JsonValue BoatConfiguration::identity(const QString& key) const
{
    const JsonValue* entry = identities.find(key);
    return entry && entry->isObject() ? *entry : JsonValue::object();
}

bool BoatConfiguration::present(const QString& unitKey, const QString& kind) const
{
    // The entry is kept in a local because value points into it; searching the temporary directly
    // would leave the pointer dangling.
    const JsonValue entry = identity(unitKey);
    const JsonValue* value = entry.find(QStringLiteral("has_") + kind);
    return value && EquipmentUnit::text(*value) == QLatin1String("true");
}

bool BoatConfiguration::generatorHasBattery(const QString& generatorKey) const
{
    const JsonValue entry = identity(generatorKey);
    const JsonValue* value = entry.find(QStringLiteral("has_battery"));
    // The default is the reverse of present: a missing field counts as a battery, and so does
    // every text other than "false".
    return !value || EquipmentUnit::text(*value) != QLatin1String("false");
}

QCoro::Task<BoatConfiguration> BoatConfiguration::load(AccountDatabase& records, qint64 boatId)
{
    std::optional<Row> row = co_await BoatConfigRecords::getBoatConfig(records, boatId);
    JsonValue identities = co_await BoatConfigRecords::getEquipmentIdentities(records, boatId);
    co_return fromStored(row, std::move(identities));
}

QCoro::Task<> BoatConfiguration::save(AccountDatabase& records, qint64 boatId, BoatConfiguration configuration,
                                      bool cleanEngineHours)
{
    const QStringList tables{QStringLiteral("boat_config"), QStringLiteral("service_records"),
                             QStringLiteral("engine_hours")};
    // The lambda holds its own copies, as it may run after this function has returned; the
    // function is no coroutine and only hands on the task.
    return records.writeInOrder(BoatConfigRecords::writeChain(boatId), {tables, boatId}, BackupPolicy::RequestBackup,
                                [boatId, configuration, cleanEngineHours](Database& db) {
        // One instant serves the whole save, so the stamps of all its parts agree and the current
        // readings are taken for the same moment.
        const QDateTime now = Clock::instance().now();
        const QString stamp = IsoTimestamp(now).toIsoString();
        BoatConfigStore::saveIdentity(
            db, boatId, QStringLiteral("tender_settings"),
            {{QStringLiteral("tender_count"), QString::number(configuration.tenderCount)},
             {QStringLiteral("outboard_count"), QString::number(configuration.outboardCount)}},
            stamp);
        BoatConfigStore::save(db, boatId, configuration.engineCount, configuration.generatorCount, configuration.flags,
                              stamp);
        // It is given no configuration, so whatever it takes from the new counts and flags can
        // only come from the database; both saves therefore have to precede it.
        ServiceRecordStore::ensureDefaults(db, boatId, stamp);
        if (cleanEngineHours) {
            // Only the current readings go; the meter history stays.
            const QStringList kept = configuration.equipmentKeys();
            // Going from two engines to one changes the engine keys from port and starboard to
            // center, so the current readings of both old keys are removed.
            for (const Row& reading : EngineMeterStore::currentReadings(db, boatId, {}, now)) {
                const QString key = reading.value(QStringLiteral("engine_key")).toText();
                if (!kept.contains(key))
                    EngineMeterStore::removeCurrent(db, boatId, key);
            }
        }
    });
}

QCoro::Task<JsonValue> BoatConfiguration::writePresence(AccountDatabase& records, qint64 boatId, JsonValue entry,
                                                        QString unitKey, QString kind, bool on)
{
    // The change is made on the entry the caller passes, not on a fresh read, so an outdated entry
    // would write its old values back.
    EquipmentIdentities::Fields fields = EquipmentUnit::texts(entry);
    EquipmentUnit::set(fields, QStringLiteral("has_") + kind, on ? QStringLiteral("true") : QStringLiteral("false"));
    QCoro::Task<> write = BoatConfigRecords::saveEquipmentIdentity(records, boatId, unitKey, fields);
    co_await std::move(write);
    co_return EquipmentUnit::toJson(fields);
}

QCoro::Task<JsonValue> BoatConfiguration::writeIdentity(AccountDatabase& records, qint64 boatId, JsonValue stored,
                                                        QString unitKey, EquipmentIdentities::Fields form)
{
    // The same fields are stored and returned, so the caller can replace its copy without reading
    // again. If the write fails, the exception leaves at the co_await and nothing is returned.
    const EquipmentIdentities::Fields fields = EquipmentUnit::edited(stored, form);
    QCoro::Task<> write = BoatConfigRecords::saveEquipmentIdentity(records, boatId, unitKey, fields);
    co_await std::move(write);
    co_return EquipmentUnit::toJson(fields);
}

} // namespace pelorin

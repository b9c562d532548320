#pragma once

#include <QString>
#include <vector>

namespace pelorin {

// A main engine of a boat: its equipment key and names, and its starter battery's.
struct EngineUnit {
    QString key;
    QString nameEl;
    QString nameEn;
    QString batteryKey;
    QString batteryNameEl;
    QString batteryNameEn;
};

// The equipment keys that services, inventory, engine hours and identities share.
class EquipmentKeys {
public:
    // What the configuration screen offers; stored counts outside these ranges come only from
    // damaged or foreign data.
    static constexpr int minEngines = 1;
    static constexpr int maxEngines = 5;
    static constexpr int maxGenerators = 2;
    static constexpr int maxTenders = 2;
    static constexpr int maxOutboards = 2;

    // `center` alone for one engine; `port`, `starboard` for two; with three or more `center`
    // third, then `engine_4` …; a count below 1 gives the first three as well. The caller
    // bounds the count.
    static std::vector<EngineUnit> engineUnits(int engineCount);

    static QString generatorKey(int number); // gen1
    static QString tenderKey(int number); // tender_1
    static QString outboardKey(int number); // outboard_1
    static QString starterKey(const QString& unitKey); // starter_port
    static QString alternatorKey(const QString& unitKey); // alternator_gen1
    static QString generatorBatteryKey(int number); // battery_gen1
    static QString outboardBatteryKey(int number); // battery_outboard_1

    // A charter meter key onto this scheme: engine_1 is `center` on a one-engine boat and `port`
    // otherwise, engine_2 `starboard`, engine_3 `center`, generator_N `genN`; others unchanged.
    static QString fromCharterMeterKey(const QString& meterKey, qint64 engineCount);
};

} // namespace pelorin

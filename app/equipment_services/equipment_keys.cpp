/*
 * Builds the text keys that tie a boat's equipment to its records. Main engines come as a list
 * with names and battery keys; the other units get a prefix plus a number, or a prefix plus
 * another unit's key. EquipmentUnit and EquipmentLabels recognise units by these same prefixes, so
 * a changed spelling here must be changed there too, and data stored under the old key would no
 * longer be found. Charter meter keys are translated into the same scheme.
 */
#include "app/equipment_services/equipment_keys.h"

namespace pelorin {

std::vector<EngineUnit> EquipmentKeys::engineUnits(int engineCount)
{
    // A single engine uses the key center but is named plainly "Engine"; the same key is named
    // "Center Engine" once there are three or more.
    if (engineCount == 1) {
        return {{QStringLiteral("center"), QStringLiteral("Μηχανή"), QStringLiteral("Engine"),
                 QStringLiteral("battery_engine_center"), QStringLiteral("Μπαταρία Μηχανής"),
                 QStringLiteral("Engine Battery")}};
    }
    std::vector<EngineUnit> units = {
        {QStringLiteral("port"), QStringLiteral("Αριστερή Μηχανή"), QStringLiteral("Port Engine"),
         QStringLiteral("battery_engine_port"), QStringLiteral("Μπαταρία Αριστερής Μηχανής"),
         QStringLiteral("Port Engine Battery")},
        {QStringLiteral("starboard"), QStringLiteral("Δεξιά Μηχανή"), QStringLiteral("Starboard Engine"),
         QStringLiteral("battery_engine_starboard"), QStringLiteral("Μπαταρία Δεξιάς Μηχανής"),
         QStringLiteral("Starboard Engine Battery")},
    };
    if (engineCount == 2)
        return units;
    // Center follows port and starboard, so the list order is not the physical order across the
    // boat. Counts below 1 also reach this line.
    units.push_back({QStringLiteral("center"), QStringLiteral("Κεντρική Μηχανή"), QStringLiteral("Center Engine"),
                     QStringLiteral("battery_engine_center"), QStringLiteral("Μπαταρία Κεντρικής Μηχανής"),
                     QStringLiteral("Center Engine Battery")});
    // Numbering starts at 4 because the first three engines have position names. A count of 5
    // gives port, starboard, center, engine_4 and engine_5; a count of 3 skips the loop.
    for (int k = 4; k <= engineCount; ++k) {
        const QString n = QString::number(k);
        units.push_back({QStringLiteral("engine_") + n, QStringLiteral("Μηχανή ") + n, QStringLiteral("Engine ") + n,
                         QStringLiteral("battery_engine_") + n, QStringLiteral("Μπαταρία Μηχανής ") + n,
                         QStringLiteral("Engine ") + n + QStringLiteral(" Battery")});
    }
    return units;
}

QString EquipmentKeys::generatorKey(int number)
{
    return QStringLiteral("gen") + QString::number(number);
}

QString EquipmentKeys::tenderKey(int number)
{
    return QStringLiteral("tender_") + QString::number(number);
}

QString EquipmentKeys::outboardKey(int number)
{
    return QStringLiteral("outboard_") + QString::number(number);
}

QString EquipmentKeys::starterKey(const QString& unitKey)
{
    return QStringLiteral("starter_") + unitKey;
}

QString EquipmentKeys::alternatorKey(const QString& unitKey)
{
    return QStringLiteral("alternator_") + unitKey;
}

QString EquipmentKeys::generatorBatteryKey(int number)
{
    // Built on generatorKey so that the battery follows any change to the generator's key.
    return QStringLiteral("battery_") + generatorKey(number);
}

QString EquipmentKeys::outboardBatteryKey(int number)
{
    return QStringLiteral("battery_outboard_") + QString::number(number);
}

QString EquipmentKeys::fromCharterMeterKey(const QString& meterKey, qint64 engineCount)
{
    // The first meter depends on the engine count because engineUnits calls a lone engine center
    // and the first of several port. Any count other than 1, including 0, gives port.
    if (meterKey == QLatin1String("engine_1"))
        return engineCount == 1 ? QStringLiteral("center") : QStringLiteral("port");
    if (meterKey == QLatin1String("engine_2"))
        return QStringLiteral("starboard");
    if (meterKey == QLatin1String("engine_3"))
        return QStringLiteral("center");
    QString key = meterKey;
    // Only the first occurrence is replaced, wherever it stands in the key: generator_2 becomes
    // gen2. Keys such as engine_4 already fit the scheme and pass through.
    const int at = key.indexOf(QLatin1String("generator_"));
    if (at >= 0)
        key.replace(at, int(qstrlen("generator_")), QStringLiteral("gen"));
    return key;
}

} // namespace pelorin

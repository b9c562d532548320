/*
 * Builds a meter reading from a database row, keeping NULL hours as none instead of zero.
 */
#include "app/equipment_services/engine_meter_reading.h"

namespace pelorin {

EngineMeterReading EngineMeterReading::fromRow(const Row& row)
{
    return EngineMeterReading{row.value(QStringLiteral("engine_key")).toText(),
                              row.value(QStringLiteral("hours")).intOrNull()};
}

} // namespace pelorin

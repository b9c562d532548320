#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>

namespace pelorin {

// The current reading of one engine meter of a boat.
struct EngineMeterReading {
    QString engineKey;
    std::optional<qint64> hours; // none when NULL

    static EngineMeterReading fromRow(const Row& row);
};

} // namespace pelorin

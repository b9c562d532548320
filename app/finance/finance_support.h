#pragma once

#include "app/core/errors.h"
#include "app/core/sql_value.h"

#include <QString>

namespace pelorin {

// Helpers the finance record operations share.
class FinanceSupport {
public:
    // Now in UTC as ISO-8601 text with milliseconds, as every stamp of these tables.
    static QString nowUtcText();
    // Today's local date as year-month-day.
    static QString todayLocalText();
    // A new version-4 UUID in lower case without braces.
    static QString newUuid();
    // An argument error that names the argument and carries its value:
    // "Invalid argument (name): message: value", the message left out when empty and a text
    // value quoted.
    static ArgumentError namedArgumentError(const QString& name, const SqlValue& value, const QString& message = {});
    // "Export failed: " and the failure's text, as a report's page says it.
    static QString exportFailedText(const std::exception& error, const QString& language);
};

} // namespace pelorin

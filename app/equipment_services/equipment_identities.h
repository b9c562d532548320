#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <utility>
#include <vector>

namespace pelorin {

class SqlValue;

// The equipment identities of a boat: one JSON object from equipment key to that unit's fields,
// plus the entry "tender_settings". Flags inside it are the texts "true" and "false".
class EquipmentIdentities {
public:
    // A unit's identity fields in the order the editor shows them.
    using Fields = std::vector<std::pair<QString, QString>>;

    // The stored text as an object; missing, empty, unreadable or non-object text reads as an
    // empty object.
    static JsonValue read(const SqlValue& stored);
    // As read, but text that is not a JSON object throws FormatError.
    static JsonValue readStrict(const SqlValue& stored);

    // The identities with the key's entry replaced by the fields: an existing entry keeps its
    // place, a new one goes last.
    static JsonValue withEntry(JsonValue identities, const QString& key, const Fields& fields);

    // "tender_count" / "outboard_count" of "tender_settings" read as a decimal integer, 0 when
    // missing or unreadable. Not bounded: callers clamp.
    static qint64 tenderCount(const JsonValue& identities);
    static qint64 outboardCount(const JsonValue& identities);

    // A generator has a battery unless its entry says "false".
    static bool generatorHasBattery(const JsonValue& identities, int number);
    // An outboard has a starter, alternator or battery only when its entry says "true".
    static bool outboardHasStarter(const JsonValue& identities, int number);
    static bool outboardHasAlternator(const JsonValue& identities, int number);
    static bool outboardHasBattery(const JsonValue& identities, int number);
};

} // namespace pelorin

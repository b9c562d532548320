#pragma once

#include <QString>
#include <optional>

namespace pelorin {

class JsonValue;
struct BackupContent;

// The in-memory checks a whole-account backup must pass before the restore writes anything:
// boat identities, references between the tables and the shape of the finance, inventory and
// vehicle rows. The first failure is raised (StateError or FormatError with the restore's own
// messages).
class BackupRestoreValidation {
public:
    static void check(const BackupContent& content);

    // An identifying number (id, boat_id, company_id): an integer, or a real cut to its integer
    // part; anything else, or a missing value, is none and never matches.
    static std::optional<qint64> identifier(const JsonValue& value);
    // A value as text for the uuid and code comparisons; null reads as empty.
    static QString text(const JsonValue& value);
    // A value as the messages show it; null reads as "null".
    static QString display(const JsonValue& value);
};

} // namespace pelorin

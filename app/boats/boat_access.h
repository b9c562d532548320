#pragma once

#include "app/core/crew_permission.h"
#include "app/core/json_value.h"

#include <QString>

class QObject;

namespace pelorin {

// The permission questions of a screen, answered by the nearest shared-boat scope above it.
// Outside a shared boat every question is answered yes. A `permissions` entry that is present
// but not a map throws FormatError.
class BoatAccess {
public:
    BoatAccess() = delete;

    static bool can(const QObject* context, CrewPermission permission);
    // Writing the row whose field equals value in table: the update right when the shared boat
    // already holds such a row, the create right for the first one.
    static bool rowWrite(const QObject* context, CrewPermission create, CrewPermission update, const QString& table,
                         const QString& field, const JsonValue& value);
    // Outside a shared boat everybody; inside one only its owner. What a question no permission
    // map can grant comes to.
    static bool isOwner(const QObject* context);
    // Whether the screen is shown inside a shared boat.
    static bool shared(const QObject* context);
    // Documents may be created or updated.
    static bool edit(const QObject* context);

    // The answers screens build from: can() and rowWrite(), with a damaged permission map
    // counted as "no" and written to the debug line instead of escaping from a build step.
    static bool allows(const QObject* context, CrewPermission permission);
    static bool allowsRowWrite(const QObject* context, CrewPermission create, CrewPermission update,
                               const QString& table, const QString& field, const JsonValue& value);
};

} // namespace pelorin

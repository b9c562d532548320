#pragma once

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

    static bool can(const QObject* context, const QString& module, const QString& action);
    // Writing the row whose field equals value in table: the module's "update" right when the
    // shared boat already holds such a row, its "create" right for the first one.
    static bool rowWrite(const QObject* context, const QString& module, const QString& table, const QString& field,
                         const JsonValue& value);
    // Whether the screen is shown inside a shared boat.
    static bool shared(const QObject* context);
    // Documents may be created or updated.
    static bool edit(const QObject* context);

    // The answers screens build from: can() and edit(), with a damaged permission map counted
    // as "no" and written to the debug line instead of escaping from a build step.
    static bool allows(const QObject* context, const QString& module, const QString& action);
    static bool allowsEdit(const QObject* context);
};

} // namespace pelorin

#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <vector>

namespace pelorin {

// A permission module or action key with its two labels.
struct CrewPermissionPart {
    QString key;
    QString greek;
    QString english;
};

// The nine permission modules in map order (`directory` has `read` only), and the four actions.
const std::vector<CrewPermissionPart>& crewPermissionModules();
const std::vector<CrewPermissionPart>& crewPermissionActions();

// The name of a workspace role: "owner", "captain", anything else is crew. Exact,
// case-sensitive comparison.
QString roleLabel(const QString& role, const QString& language);

// A fresh permission map with all 35 keys in map order: what a role grants by default (any
// role but captain grants maintenance's read, create and update only).
JsonValue crewRoleDefaults(const QString& role);

// A fresh permission map with all 35 keys: read, create and update of the title's modules;
// never a delete, the directory, a download or an export.
JsonValue crewTitleDefaults(const QString& titleId);

// The position shown for a member or invitation record ({"role", "crewTitle",
// "customCrewTitle"}): the owner, the custom title of `other` when it is not blank, else the
// title's label (an unknown or missing title reads as `other`).
QString crewPositionLabel(const JsonValue& record, const QString& language);

// "Module: Action" for a module key, the two extra keys by their own names, and any other text
// unchanged.
QString permissionLabel(const QString& key, const QString& language);

} // namespace pelorin

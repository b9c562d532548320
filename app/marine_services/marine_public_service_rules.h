#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace pelorin {

// The ten text fields of a public service, in the edit form's order.
inline constexpr std::array<const char*, 10> kMarinePublicServiceFields{
    "name", "category", "region", "city", "address", "phone", "email", "website", "vhf", "description"};

// What the edit form holds.
struct MarinePublicServiceForm {
    std::optional<QString> id; // only when an existing entry is edited
    std::array<QString, 10> texts;
    bool active = true;
};

// The form filled from an entry (missing values empty, "Published" on unless active is false),
// or a new one without an entry.
MarinePublicServiceForm marinePublicServiceForm(const std::optional<JsonValue>& entry);
// The item a save sends: "id" first when editing, the ten texts as typed, then "active".
JsonValue marinePublicServiceItem(const MarinePublicServiceForm& form);
// The entries listed: the published ones, or every one for an administrator; order kept.
std::vector<JsonValue> visibleMarinePublicServices(const std::vector<JsonValue>& entries, bool administrator);

} // namespace pelorin

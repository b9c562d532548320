#include "cloud/functions/crew_permission_keys.h"

#include <algorithm>
#include <iterator>

namespace pelorin::cloud {

namespace {

constexpr std::string_view kCrewPermissionKeys[] = {
    "directory.read",
    "configuration.read", "configuration.create", "configuration.update", "configuration.delete",
    "inventory.read", "inventory.create", "inventory.update", "inventory.delete",
    "maintenance.read", "maintenance.create", "maintenance.update", "maintenance.delete",
    "documents.read", "documents.create", "documents.update", "documents.delete",
    "medical.read", "medical.create", "medical.update", "medical.delete",
    "engine_fuel.read", "engine_fuel.create", "engine_fuel.update", "engine_fuel.delete",
    "expenses.read", "expenses.create", "expenses.update", "expenses.delete",
    "finances.read", "finances.create", "finances.update", "finances.delete",
    "documents.download", "data.export",
};
static_assert(std::size(kCrewPermissionKeys) == 35);

} // namespace

bool isCrewPermissionKey(std::string_view key)
{
    return std::find(std::begin(kCrewPermissionKeys), std::end(kCrewPermissionKeys), key) != std::end(kCrewPermissionKeys);
}

} // namespace pelorin::cloud

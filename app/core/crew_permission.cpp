/*
 * Translates between permissions and their text keys through one constant table. Compile-time
 * checks keep the rows in the order of the enum, which lets crewPermissionKey() use the value as
 * an index, while crewPermissionFromKey() searches the texts and crewPermissions() hands out the
 * values in row order. A new permission needs its enum value, its row at the same position and the
 * count changed together.
 */
#include "app/core/crew_permission.h"

#include <algorithm>
#include <iterator>

namespace pelorin {

namespace {

struct CrewPermissionText {
    CrewPermission permission;
    const char* key;
};

// The one table between the values and the keys the crew function and the shared boat's
// record spell, in map order.
constexpr CrewPermissionText kCrewPermissionTexts[] = {
    {CrewPermission::DirectoryRead, "directory.read"},
    {CrewPermission::ConfigurationRead, "configuration.read"},
    {CrewPermission::ConfigurationCreate, "configuration.create"},
    {CrewPermission::ConfigurationUpdate, "configuration.update"},
    {CrewPermission::ConfigurationDelete, "configuration.delete"},
    {CrewPermission::InventoryRead, "inventory.read"},
    {CrewPermission::InventoryCreate, "inventory.create"},
    {CrewPermission::InventoryUpdate, "inventory.update"},
    {CrewPermission::InventoryDelete, "inventory.delete"},
    {CrewPermission::MaintenanceRead, "maintenance.read"},
    {CrewPermission::MaintenanceCreate, "maintenance.create"},
    {CrewPermission::MaintenanceUpdate, "maintenance.update"},
    {CrewPermission::MaintenanceDelete, "maintenance.delete"},
    {CrewPermission::DocumentsRead, "documents.read"},
    {CrewPermission::DocumentsCreate, "documents.create"},
    {CrewPermission::DocumentsUpdate, "documents.update"},
    {CrewPermission::DocumentsDelete, "documents.delete"},
    {CrewPermission::MedicalRead, "medical.read"},
    {CrewPermission::MedicalCreate, "medical.create"},
    {CrewPermission::MedicalUpdate, "medical.update"},
    {CrewPermission::MedicalDelete, "medical.delete"},
    {CrewPermission::EngineFuelRead, "engine_fuel.read"},
    {CrewPermission::EngineFuelCreate, "engine_fuel.create"},
    {CrewPermission::EngineFuelUpdate, "engine_fuel.update"},
    {CrewPermission::EngineFuelDelete, "engine_fuel.delete"},
    {CrewPermission::ExpensesRead, "expenses.read"},
    {CrewPermission::ExpensesCreate, "expenses.create"},
    {CrewPermission::ExpensesUpdate, "expenses.update"},
    {CrewPermission::ExpensesDelete, "expenses.delete"},
    {CrewPermission::FinancesRead, "finances.read"},
    {CrewPermission::FinancesCreate, "finances.create"},
    {CrewPermission::FinancesUpdate, "finances.update"},
    {CrewPermission::FinancesDelete, "finances.delete"},
    {CrewPermission::DocumentsDownload, "documents.download"},
    {CrewPermission::DataExport, "data.export"},
};
// Ties the number of rows to the header's constant, which is a number written by hand and not
// derived from the enum.
static_assert(std::size(kCrewPermissionTexts) == kCrewPermissionCount);

// Compares each row's permission with the row's index while compiling: InventoryRead has the value
// 5, so moving it to row 6 would stop the build.
constexpr bool crewPermissionTableInEnumOrder()
{
    for (std::size_t i = 0; i < std::size(kCrewPermissionTexts); ++i) {
        if (static_cast<std::size_t>(kCrewPermissionTexts[i].permission) != i)
            return false;
    }
    return true;
}
static_assert(crewPermissionTableInEnumOrder(), "the table is indexed by the enum's value");

} // namespace

const std::array<CrewPermission, kCrewPermissionCount>& crewPermissions()
{
    // The lambda runs once, at the first call, and later calls return the same array, so the
    // reference stays valid while the program runs.
    static const std::array<CrewPermission, kCrewPermissionCount> all = [] {
        std::array<CrewPermission, kCrewPermissionCount> permissions{};
        // Writes one value per row without a bounds check; the size assertion above guarantees
        // that the array has room for them.
        std::transform(std::begin(kCrewPermissionTexts), std::end(kCrewPermissionTexts), permissions.begin(),
                       [](const CrewPermissionText& text) { return text.permission; });
        return permissions;
    }();
    return all;
}

QString crewPermissionKey(CrewPermission permission)
{
    // The value is the row index, with no range check: EngineFuelRead is 21, and row 21 holds
    // "engine_fuel.read". A number outside 0 to 34 cast to the enum would read past the table.
    return QString::fromLatin1(kCrewPermissionTexts[static_cast<std::size_t>(permission)].key);
}

std::optional<CrewPermission> crewPermissionFromKey(const QString& key)
{
    // A linear search, because the rows follow the enum and are not sorted by text.
    // "Inventory.read" matches no row and gives nullopt.
    const auto* found = std::find_if(std::begin(kCrewPermissionTexts), std::end(kCrewPermissionTexts),
                                     [&key](const CrewPermissionText& text) { return key == QLatin1String(text.key); });
    if (found == std::end(kCrewPermissionTexts))
        return std::nullopt;
    return found->permission;
}

} // namespace pelorin

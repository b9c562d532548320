#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pelorin {

// What a member of a shared boat may do, one value per key of the crew permission map: the
// four actions of eight modules, the marine services directory, document downloads and data
// export. The keys ("module.action") appear only where a map is read or written.
enum class CrewPermission {
    DirectoryRead,
    ConfigurationRead,
    ConfigurationCreate,
    ConfigurationUpdate,
    ConfigurationDelete,
    InventoryRead,
    InventoryCreate,
    InventoryUpdate,
    InventoryDelete,
    MaintenanceRead,
    MaintenanceCreate,
    MaintenanceUpdate,
    MaintenanceDelete,
    DocumentsRead,
    DocumentsCreate,
    DocumentsUpdate,
    DocumentsDelete,
    MedicalRead,
    MedicalCreate,
    MedicalUpdate,
    MedicalDelete,
    EngineFuelRead,
    EngineFuelCreate,
    EngineFuelUpdate,
    EngineFuelDelete,
    ExpensesRead,
    ExpensesCreate,
    ExpensesUpdate,
    ExpensesDelete,
    FinancesRead,
    FinancesCreate,
    FinancesUpdate,
    FinancesDelete,
    DocumentsDownload,
    DataExport,
};

inline constexpr std::size_t kCrewPermissionCount = 35;

// Every permission in the order of a permission map.
const std::array<CrewPermission, kCrewPermissionCount>& crewPermissions();
// The map key, for example "engine_fuel.read".
QString crewPermissionKey(CrewPermission permission);
// None for a text that is no permission key (exact, case-sensitive).
std::optional<CrewPermission> crewPermissionFromKey(const QString& key);

} // namespace pelorin

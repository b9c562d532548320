#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>

namespace pelorin {

// The built-in crew tasks every boat starts with. Rows are handed out as new maps of the texts
// `key`, `boat_types`, `category`, `role_el`, `role_en`, `name_el`, `name_en`, `desc_el`,
// `desc_en`, with the roles replaced by the titles of the task's crew title and that title's id
// added as `specialty_id`.
class MaintenanceDefaults {
public:
    // Every row, in catalogue order.
    static Rows all();
    // The rows for every vessel type plus those naming this type exactly; with no type only
    // the former.
    static Rows getTasksForVesselType(const std::optional<QString>& vesselType);
    // The crew-title id for the task's `role_el`: a title id as it stands, an older Greek role,
    // an exact Greek or English title, else "other".
    static QString specialtyId(const Row& task);
};

} // namespace pelorin

#pragma once

#include "app/boats/boat.h"
#include "app/core/json_value.h"

#include <optional>
#include <vector>

namespace pelorin {

enum class SharedManagementAction { Publish, SyncMeters, PreviewAsCrew, Export };

struct SharedManagementCard {
    SharedManagementAction action;
    bool enabled = true;

    bool operator==(const SharedManagementCard&) const = default;
};

// The action cards of the shared data page for this workspace, in order: the owner's publish
// (only with a linked boat), meter sync (with a linked boat that has a local id, not while
// busy) and preview; the export for the owner or a member whose data.export is exactly true.
std::vector<SharedManagementCard> sharedManagementCards(const JsonValue& workspace, const std::optional<Boat>& boat,
                                                        bool busy);

} // namespace pelorin

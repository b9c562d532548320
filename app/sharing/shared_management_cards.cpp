/*
 * Chooses the action cards of a shared workspace from its owner flag, its export permission and
 * the linked boat.
 */
#include "app/sharing/shared_management_cards.h"

namespace pelorin {

std::vector<SharedManagementCard> sharedManagementCards(const JsonValue& workspace, const std::optional<Boat>& boat,
                                                        bool busy)
{
    // Only the boolean true counts; a missing or otherwise typed value makes no owner.
    const bool owner = workspace.value(QStringLiteral("owner")) == JsonValue(true);
    const JsonValue permissions = workspace.value(QStringLiteral("permissions"));
    const bool exporter = permissions.isObject() && permissions.value(QStringLiteral("data.export")) == JsonValue(true);
    std::vector<SharedManagementCard> cards;
    if (owner) {
        // Without a linked boat this card stays but is disabled, while the meter card is left out,
        // so an owner then gets Publish (disabled), PreviewAsCrew and Export.
        cards.push_back({SharedManagementAction::Publish, boat.has_value()});
        if (boat && boat->id())
            cards.push_back({SharedManagementAction::SyncMeters, !busy});
        cards.push_back({SharedManagementAction::PreviewAsCrew, true});
    }
    if (owner || exporter)
        cards.push_back({SharedManagementAction::Export, true});
    return cards;
}

} // namespace pelorin

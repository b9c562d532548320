/*
 * Opens the shared boat view with neither a preview member nor a name, and takes just the
 * workspace from the route's arguments.
 */
#include "app/dashboard/shared_boat_screen.h"

#include "app/ui/route_names.h"

namespace pelorin {

SharedBoatScreen::SharedBoatScreen(JsonValue workspace, QWidget* parent)
    : UnifiedSharedBoatScreen(std::move(workspace), std::nullopt, std::nullopt, parent)
{
}

QWidget* SharedBoatScreen::fromRoute(const QVariant& arguments)
{
    return new SharedBoatScreen(SharedBoatArguments::fromMap(arguments.toMap()).workspace);
}

} // namespace pelorin

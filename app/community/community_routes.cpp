#include "app/community/community_routes.h"

#include "app/community/community_route_names.h"
#include "app/community/marine_services_screen.h"
#include "app/community/maritime_identity_screen.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"

namespace pelorin {

void registerCommunityRoutes()
{
    RootNavigator::instance().registerRoute(QLatin1String(routes::kMaritimeIdentity),
                                            [](const QVariant&) { return new MaritimeIdentityScreen; });
    RootNavigator::instance().registerRoute(QLatin1String(routes::kMarineServices), &MarineServicesScreen::fromRoute);
}

} // namespace pelorin

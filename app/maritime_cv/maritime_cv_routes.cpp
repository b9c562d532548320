/*
 * Tells the root navigator how to make the area's two screens: each factory creates a new one per
 * call, and only the CV route reads its arguments, for the availability-only flag.
 */
#include "app/maritime_cv/maritime_cv_routes.h"

#include "app/maritime_cv/maritime_cv_screen.h"
#include "app/maritime_cv/maritime_identity_screen.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"

namespace pelorin {

void registerMaritimeCvRoutes()
{
    RootNavigator::instance().registerRoute(QLatin1String(routes::kMaritimeIdentity),
                                            [](const QVariant&) { return new MaritimeIdentityScreen; });
    RootNavigator::instance().registerRoute(QLatin1String(routes::kMaritimeCv), [](const QVariant& arguments) {
        return new MaritimeCvScreen(MaritimeCvArguments::fromMap(arguments.toMap()).availabilityOnly);
    });
}

} // namespace pelorin

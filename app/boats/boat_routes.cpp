/*
 * Ties the boat route names to the functions that make their pages, then adds one section tile per
 * document category. The tiles all open the documents set-up route and differ in their texts and
 * in the categoryId they carry.
 */
#include "app/boats/boat_routes.h"

#include "app/boats/boat_route_names.h"
#include "app/boats/boat_setup_screen.h"
#include "app/boats/documents_setup_screen.h"
#include "app/boats/my_boats_screen.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"

namespace pelorin {

void registerBoatRoutes()
{
    auto& navigator = RootNavigator::instance();
    navigator.registerRoute(QLatin1String(routes::kMyBoats), [](const QVariant&) { return new MyBoatsScreen; });
    navigator.registerRoute(QLatin1String(routes::kBoatSetup), &BoatSetupScreen::fromRouteArguments);
    navigator.registerRoute(QLatin1String(routes::kDocumentsSetup), &DocumentsSetupScreen::fromRoute);

    struct Category {
        const char* id;
        const char* greek;
        const char* english;
    };
    // Ids are plain ASCII and can be read as Latin-1, but the titles need fromUtf8: as Latin-1
    // each byte of a Greek letter would become a character of its own.
    for (const Category& category : {Category{"documents", "Έγγραφα & Πιστοποιητικά", "Documents & Certificates"},
                                     Category{"life_saving", "Σωστικά μέσα", "Life saving equipment"},
                                     Category{"flares", "Φωτοβολίδες & Σήματα Κινδύνου", "Flares & Distress Signals"},
                                     Category{"fire", "Πυρασφάλεια", "Fire Safety"}, Category{"vhf", "VHF", "VHF"},
                                     Category{"epirb", "EPIRB", "EPIRB"}}) {
        // No boat is known at this point, so its arguments stay at their defaults. The "flares"
        // tile, for example, carries categoryId "flares" and no documentKey.
        SectionTable::instance().add(
            {QStringLiteral("boatManagement"),
             QLatin1String(category.id),
             QLatin1String(routes::kDocumentsSetup),
             DocumentsSetupArguments{.boat = {}, .categoryId = QLatin1String(category.id), .documentKey = std::nullopt}
                 .toMap(),
             QString::fromUtf8(category.greek),
             QString::fromUtf8(category.english),
             {CrewPermission::DocumentsRead}});
    }
}

} // namespace pelorin

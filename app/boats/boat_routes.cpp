#include "app/boats/boat_routes.h"

#include "app/boats/boat_setup_screen.h"
#include "app/boats/documents_setup_screen.h"
#include "app/boats/my_boats_screen.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"

namespace pelorin {

void registerBoatRoutes()
{
    auto& navigator = RootNavigator::instance();
    navigator.registerRoute(QString::fromLatin1(MyBoatsScreen::kRoute), [](const QVariant&) { return new MyBoatsScreen; });
    navigator.registerRoute(QString::fromLatin1(MyBoatsScreen::kBoatSetupRoute), &BoatSetupScreen::fromRouteArguments);
    navigator.registerRoute(QString::fromLatin1(DocumentsSetupScreen::kRoute), &DocumentsSetupScreen::fromRoute);

    struct Category {
        const char* id;
        const char* greek;
        const char* english;
    };
    for (const Category& category : {Category{"documents", "Έγγραφα & Πιστοποιητικά", "Documents & Certificates"},
                                     Category{"life_saving", "Σωστικά μέσα", "Life saving equipment"},
                                     Category{"flares", "Φωτοβολίδες & Σήματα Κινδύνου", "Flares & Distress Signals"},
                                     Category{"fire", "Πυρασφάλεια", "Fire Safety"}, Category{"vhf", "VHF", "VHF"},
                                     Category{"epirb", "EPIRB", "EPIRB"}}) {
        SectionTable::instance().add({QStringLiteral("boatManagement"), QLatin1String(category.id),
                                      QString::fromLatin1(DocumentsSetupScreen::kRoute),
                                      QVariantMap{{QStringLiteral("categoryId"), QLatin1String(category.id)}},
                                      QString::fromUtf8(category.greek), QString::fromUtf8(category.english),
                                      {QStringLiteral("documents.read")}});
    }
}

} // namespace pelorin

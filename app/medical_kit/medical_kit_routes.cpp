/*
 * Makes the medical kit pages reachable: ties each route name to the function that builds its
 * page, then adds the side menu entry that leads to the kit's main page. The tiles, result cards
 * and code lookups inside the area open their pages through these names, so registration has to
 * come before the first of them is used.
 */
#include "app/medical_kit/medical_kit_routes.h"

#include "app/medical_kit/antidotes_screen.h"
#include "app/medical_kit/medical_kit_route_names.h"
#include "app/medical_kit/medical_kit_screen.h"
#include "app/medical_kit/medical_supplies_categories_screen.h"
#include "app/medical_kit/medical_supplies_screen.h"
#include "app/medical_kit/medicine_details_screen.h"
#include "app/medical_kit/medicine_info_screen.h"
#include "app/medical_kit/medicines_categories_screen.h"
#include "app/medical_kit/medicines_screen.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"

namespace pelorin {

void registerMedicalKitRoutes()
{
    RootNavigator& navigator = RootNavigator::instance();
    // The factories are passed as functions and build nothing yet. Each later receives the
    // argument map of its push, so the map a caller sends has to be the one that page's fromRoute
    // reads.
    navigator.registerRoute(QLatin1String(routes::kMedicineDetails), &MedicineDetailsScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kMedicineInfo), &MedicineInfoScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kAntidotes), &AntidotesScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kMedicinesCategories), &MedicinesCategoriesScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kMedicalSuppliesCategories),
                            &MedicalSuppliesCategoriesScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kMedicines), &MedicinesScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kMedicalSupplies), &MedicalSuppliesScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kMedicalKit), &MedicalKitScreen::fromRoute);
    // The side menu's tile, after the boat's document tiles (registered before this area).
    SectionTable::instance().add({QStringLiteral("boatManagement"),
                                  QStringLiteral("medical"),
                                  QLatin1String(routes::kMedicalKit),
                                  {},
                                  QStringLiteral("Φαρμακείο"),
                                  QStringLiteral("Medical Kit"),
                                  {CrewPermission::MedicalRead}});
}

} // namespace pelorin

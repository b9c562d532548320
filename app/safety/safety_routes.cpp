#include "app/safety/safety_routes.h"

#include "app/safety/antidotes_screen.h"
#include "app/safety/boat_sos_screen.h"
#include "app/safety/colregs_screen.h"
#include "app/safety/medical_kit_screen.h"
#include "app/safety/medical_supplies_categories_screen.h"
#include "app/safety/medical_supplies_screen.h"
#include "app/safety/medicine_details_screen.h"
#include "app/safety/medicine_info_screen.h"
#include "app/safety/medicines_categories_screen.h"
#include "app/safety/medicines_screen.h"
#include "app/safety/muster_list_screen.h"
#include "app/safety/safety_route_names.h"
#include "app/safety/vhf_channels_screen.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"

namespace pelorin {

void registerSafetyRoutes()
{
    RootNavigator& navigator = RootNavigator::instance();
    navigator.registerRoute(QLatin1String(routes::kMusterList), &MusterListScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kMedicineDetails), &MedicineDetailsScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kMedicineInfo), &MedicineInfoScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kAntidotes), &AntidotesScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kVhfChannels), &VhfChannelsScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kColregs), &ColregsScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kMedicinesCategories), &MedicinesCategoriesScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kMedicalSuppliesCategories), &MedicalSuppliesCategoriesScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kMedicines), &MedicinesScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kMedicalSupplies), &MedicalSuppliesScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kMedicalKit), &MedicalKitScreen::fromRoute);
    navigator.registerRoute(QLatin1String(routes::kBoatSos), &BoatSosScreen::fromRoute);
    // The side menu's tile, after the boat's document tiles (registered before this area).
    SectionTable::instance().add({QStringLiteral("boatManagement"), QStringLiteral("medical"),
                                  QLatin1String(routes::kMedicalKit), {}, QStringLiteral("Φαρμακείο"),
                                  QStringLiteral("Medical Kit"), {CrewPermission::MedicalRead}});
}

} // namespace pelorin

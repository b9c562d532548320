/*
 * Builds the page from which a medicine category is chosen. fromRoute unpacks the language and
 * boat id, and the constructor hands them to buildMedicalCategoryPage with the tile table and the
 * medicines route, so the page itself is put together by that shared builder. The table is fixed,
 * carries both languages and does not depend on the boat.
 */
#include "app/medical_kit/medicines_categories_screen.h"

#include "app/core/texts.h"
#include "app/medical_kit/medical_category_page.h"
#include "app/medical_kit/medical_kit_route_names.h"

namespace pelorin {

QWidget* MedicinesCategoriesScreen::fromRoute(const QVariant& arguments)
{
    // toMap on a variant that holds no map gives an empty map, so fromMap still runs when the
    // route carries no arguments.
    const BoatPageArguments page = BoatPageArguments::fromMap(arguments.toMap());
    return new MedicinesCategoriesScreen(page.language, page.boatId);
}

const std::vector<MedicalCategoryTileEntry>& MedicinesCategoriesScreen::medicineCategoryTiles()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The entries give no category index or code, so a tile that is added or moved has to
    // keep step with the medicines composition.
    static const std::vector<MedicalCategoryTileEntry> tiles{
        {QStringLiteral("Καρδιαγγειακά"), QStringLiteral("Cardiovascular"), MedicalTileSign::Heart},
        {QStringLiteral("Γαστρεντερικού Συστήματος"), QStringLiteral("Gastrointestinal System"),
         MedicalTileSign::Hospital},
        {QStringLiteral("Αναλγητικά - Αντισπασμωδικά - Μυοχαλαρωτικά"),
         QStringLiteral("Analgesics - Antispasmodics - Muscle Relaxants"), MedicalTileSign::Healing},
        {QStringLiteral("Νευρικού Συστήματος"), QStringLiteral("Nervous System"), MedicalTileSign::Psychology},
        {QStringLiteral("Αντιαλλεργικά - Αντιαναφυλακτικά"), QStringLiteral("Antiallergics - Antianaphylactics"),
         MedicalTileSign::Emergency},
        {QStringLiteral("Αναπνευστικό Σύστημα"), QStringLiteral("Respiratory System"), MedicalTileSign::Air},
        {QStringLiteral("Φάρμακα κατά των Λοιμώξεων"), QStringLiteral("Anti-infective Medicines"),
         MedicalTileSign::Shield},
        {QStringLiteral("Ενυδάτωση - Θρέψη - Αναπλήρωση Όγκου"),
         QStringLiteral("Hydration - Nutrition - Volume Replacement"), MedicalTileSign::WaterDrop},
        {QStringLiteral("Φάρμακα Εξωτερικής Χρήσης"), QStringLiteral("Medicines for External Use"),
         MedicalTileSign::LiquidMedication},
    };
    return tiles;
}

MedicinesCategoriesScreen::MedicinesCategoriesScreen(QString language, qint64 boatId, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("medicinesCategoriesScreen"));
    buildMedicalCategoryPage(this, pickText(language, "Φάρμακα", "Medicines"), medicineCategoryTiles(), language,
                             boatId, routes::kMedicines, 168, 0);
}

} // namespace pelorin

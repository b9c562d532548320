/*
 * Builds the page where a boat's supply category is chosen. The route factory unpacks the language
 * and boat id, and the constructor hands both, with the fixed tile table, to
 * buildMedicalCategoryPage, which lays out the page under the given title. The class keeps no
 * state of its own.
 */
#include "app/medical_kit/medical_supplies_categories_screen.h"

#include "app/core/texts.h"
#include "app/medical_kit/medical_category_page.h"
#include "app/medical_kit/medical_kit_route_names.h"

namespace pelorin {

QWidget* MedicalSuppliesCategoriesScreen::fromRoute(const QVariant& arguments)
{
    const BoatPageArguments page = BoatPageArguments::fromMap(arguments.toMap());
    return new MedicalSuppliesCategoriesScreen(page.language, page.boatId);
}

// The order of the entries carries meaning: it follows the supplies composition, and the list page
// picks its category by index. Moving an entry here alone would pair a tile with another
// category's list. Each entry holds the Greek wording, the English wording and the sign.
const std::vector<MedicalCategoryTileEntry>& MedicalSuppliesCategoriesScreen::supplyCategoryTiles()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const std::vector<MedicalCategoryTileEntry> tiles{
        {QStringLiteral("Υλικό Ανάνηψης"), QStringLiteral("Resuscitation Equipment"), MedicalTileSign::Air},
        {QStringLiteral("Επίδεσμοι και Υλικά Ραφής"), QStringLiteral("Dressings and Suturing Materials"),
         MedicalTileSign::Healing},
        {QStringLiteral("Εργαλεία"), QStringLiteral("Instruments"), MedicalTileSign::MedicalServices},
        {QStringLiteral("Υλικό Εξέτασης και Παρακολούθησης"), QStringLiteral("Examination and Monitoring Equipment"),
         MedicalTileSign::HeartMonitor},
        {QStringLiteral("Υλικά Ένεσης, Παροχής Ορού και Καθετηριασμού"),
         QStringLiteral("Injection, Infusion and Catheterisation Equipment"), MedicalTileSign::Vaccines},
        {QStringLiteral("Γενικό Ιατρικό Υλικό"), QStringLiteral("General Medical Equipment"),
         MedicalTileSign::MedicalInformation},
        {QStringLiteral("Υλικό Ακινητοποίησης και Συγκράτησης"),
         QStringLiteral("Immobilisation and Restraint Equipment"), MedicalTileSign::Accessibility},
        {QStringLiteral("Απολύμανση - Απεντόμωση - Προφύλαξη"),
         QStringLiteral("Disinfection - Pest Control - Protection"), MedicalTileSign::Cleaning},
    };
    return tiles;
}

MedicalSuppliesCategoriesScreen::MedicalSuppliesCategoriesScreen(QString language, qint64 boatId, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("medicalSuppliesCategoriesScreen"));
    buildMedicalCategoryPage(this, pickText(language, "Ιατρικό Υλικό", "Medical Supplies"), supplyCategoryTiles(),
                             language, boatId, routes::kMedicalSupplies, 0, 0.88);
}

} // namespace pelorin

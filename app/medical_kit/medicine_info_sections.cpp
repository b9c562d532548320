/*
 * Turns one catalogue row into the headline and titled sections of the information page. The
 * item's kind, derived from its code, picks the headline, the set of section titles and the way
 * the required quantity is told. The language picks both the titles and the suffix of the guidance
 * columns. Sections are appended in display order: substance and form, quantity, then the guidance
 * table from top to bottom.
 */
#include "app/medical_kit/medicine_info_sections.h"

#include "app/core/texts.h"
#include "app/medical_kit/medicine_details_rules.h"

namespace pelorin {

namespace {

// A guidance column pair with its section titles for medicines and antidotes, then equipment.
struct MedicineInfoColumn {
    // Base name without its language: "first_aid" becomes "first_aid_el" or "first_aid_en" when
    // the row is read.
    const char* column;
    const char* greek;
    const char* english;
    const char* equipmentGreek;
    const char* equipmentEnglish;
};

// The order of these entries is the order on the page. The same column serves every kind of item;
// only the title above it differs, so "treatment" is headed "How to use" for equipment and
// "Treatment / Administration" otherwise.
constexpr MedicineInfoColumn kMedicineInfoColumns[] = {
    {"description", "Χρησιμοποιείται για", "Used for", "Τι είναι / Χρήση", "What it is / Use"},
    {"recognition", "Πώς το αναγνωρίζω", "How to recognise it", "Πότε χρησιμοποιείται", "When to use"},
    {"first_aid", "Τι κάνω άμεσα", "Immediate actions", "Πριν από τη χρήση", "Before use"},
    {"treatment", "Αντιμετώπιση / Χορήγηση", "Treatment / Administration", "Τρόπος χρήσης", "How to use"},
    {"reassessment", "Επανεκτίμηση", "Reassessment", "Έλεγχος μετά τη χρήση", "After-use check"},
    {"monitoring", "Παρακολούθηση", "Monitoring", "Παρακολούθηση", "Monitoring"},
    {"evacuation", "Ιατρική επικοινωνία / Διακομιδή", "Medical advice / Evacuation", "Ιατρική επικοινωνία / Διακομιδή",
     "Medical advice / Evacuation"},
    {"warnings", "Προσοχή / Μην κάνεις", "Warnings / Do not", "Προσοχή / Μην κάνεις", "Warnings / Do not"},
};

// Adds nothing for a null value or one that is blank after trimming, so callers can pass any
// column without checking it and no title appears without text.
void addMedicineInfoSection(std::vector<MedicineInfoSection>& sections, const QString& title, const SqlValue& value)
{
    if (value.isNull())
        return;
    const QString text = value.toText().trimmed();
    if (!text.isEmpty())
        sections.push_back({title, text});
}

} // namespace

MedicineInfoPage medicineInfoPage(const Row& row, const QString& code, const QString& language)
{
    const MedicalItemKind kind = medicalItemKind(code);
    MedicineInfoPage page;
    // There is no default branch, so a kind added to the enum needs a case here or its headline
    // stays empty.
    switch (kind) {
    case MedicalItemKind::Medicine:
        page.headline = pickText(language, "Πληροφορίες & Πρώτες Βοήθειες", "Information & First Aid");
        break;
    case MedicalItemKind::Antidote:
        page.headline = pickText(language, "Πληροφορίες Αντιδότου", "Antidote Information");
        break;
    case MedicalItemKind::Equipment:
        page.headline = pickText(language, "Πληροφορίες Ιατρικού Υλικού", "Medical Equipment Information");
        break;
    }
    std::vector<MedicineInfoSection>& sections = page.sections;
    // Equipment gets neither of these two sections, even if its row has values in the columns.
    if (kind != MedicalItemKind::Equipment) {
        addMedicineInfoSection(sections, pickText(language, "Δραστική ουσία", "Active ingredient"),
                               row.value(QStringLiteral("active_ingredient")));
        addMedicineInfoSection(sections, pickText(language, "Μορφή", "Form"), row.value(QStringLiteral("form")));
    }
    const QString required = pickText(language, "Απαιτούμενη ποσότητα στο σκάφος", "Required quantity on board");
    const SqlValue longer = row.value(QStringLiteral("required_quantity_2_24h"));
    const SqlValue shorter = row.value(QStringLiteral("required_quantity_under_2h"));
    // Needs an antidote with both quantities non-null; if either is null, the single
    // required_quantity column is used instead. With "10" for 2–24 hours and "2" for under 2
    // hours, the page gets three sections: the explanation, then "10", then "2".
    if (kind == MedicalItemKind::Antidote && !longer.isNull() && !shorter.isNull()) {
        sections.push_back({required,
                            pickText(language,
                                     "Η απαιτούμενη ποσότητα εξαρτάται από τον χρόνο μέχρι ο ασθενής να μπορέσει να "
                                     "νοσηλευτεί στη στεριά.",
                                     "The required quantity depends on the time until the patient can receive "
                                     "hospital care ashore.")});
        addMedicineInfoSection(
            sections, pickText(language, "Νοσηλεία στη στεριά σε 2–24 ώρες", "Hospital care ashore in 2–24 hours"),
            longer);
        addMedicineInfoSection(
            sections,
            pickText(language, "Νοσηλεία στη στεριά σε λιγότερο από 2 ώρες", "Hospital care ashore in under 2 hours"),
            shorter);
    } else {
        addMedicineInfoSection(sections, required, row.value(QStringLiteral("required_quantity")));
    }
    // Any language other than "el" reads the English columns. The suffix applies to the guidance
    // table only; the columns read above have no language variant.
    const QString suffix = language == QLatin1String("el") ? QStringLiteral("_el") : QStringLiteral("_en");
    const bool equipment = kind == MedicalItemKind::Equipment;
    for (const MedicineInfoColumn& column : kMedicineInfoColumns)
        addMedicineInfoSection(sections,
                               equipment ? pickText(language, column.equipmentGreek, column.equipmentEnglish)
                                         : pickText(language, column.greek, column.english),
                               row.value(QString::fromLatin1(column.column) + suffix));
    return page;
}

} // namespace pelorin

/*
 * Holds the built-in catalogue as three constant tables and hands it out as sections, each a
 * category name with its rows. On the first call the tables are copied into vectors, the copies
 * are given the guidance found under their codes, and the sections are set to view those copies. A
 * guidance code that matches no row stops the build with a FormatError. Later calls return the
 * same finished object. writeMedicalCatalogue compares these sections with the database, so an
 * edit to a text, a quantity or the row order here leads to a rewrite at its next run.
 */
#include "app/store/medical_catalogue_rows.h"

#include "app/core/errors.h"
#include "app/store/medical_guidance_texts.h"

#include <array>
#include <set>
#include <vector>

namespace pelorin {

namespace {

// Positional entries give code, required quantity, Greek name and English name; fields left out
// take the struct's defaults. M1 and M22 name their fields because the active ingredient lies
// beyond the two time-limited quantities, which a positional entry would have to fill in. The gaps
// in the numbering are harmless, as nothing here counts on consecutive codes. Renumbering is not:
// the expiry report joins a boat's items by code, so turning M6 into M5 would cut off the items
// stored under M6. The texts must be UTF-8, which is how catalogueText decodes them.
constexpr MedicalCatalogueRow catalogueMedicines[] = {
    {.code = "M1",
     .requiredQuantity = 5,
     .nameEl = "Καρδιοκυκλοφοριακά - Συμπαθομιμητικά",
     .nameEn = "Cardiocirculatory - Sympathomimetics",
     .activeIngredient = "Αδρεναλίνη",
     .form = "Injection 1 mg/mL (1:1000)"},
    {"M2", 3, "Αντιστηθαγχικά", "Antianginal medicines"},
    {"M3", 1, "Διουρητικά", "Diuretics"},
    {"M4", 1, "Φυτομεταδιόνη (Βιταμίνη Κ)", "Phytomenadione (Vitamin K)"},
    {"M6", 1, "Μητροτονικά εφόσον υπάρχουν γυναίκες στο πλοίο", "Uterotonics if women are aboard"},
    {"M7", 2, "Αντιυπερτασικά", "Antihypertensives"},
    {"M9", 1, "Παρασυμπαθολυτικά", "Parasympatholytics"},
    {"M13", 1, "Φάρμακα για έλκος στομάχου - γαστρίτιδα", "Medicines for gastric ulcer - gastritis"},
    {"M14", 1, "Αντιόξινα", "Antacids"},
    {"M15", 2, "Αντιεμετικά", "Antiemetics"},
    {"M17", 1, "Αντιδιαρροϊκά", "Antidiarrhoeals"},
    {"M18", 1, "Αντιαιμορροϊδικά", "Antihaemorrhoidals"},
    {"M19", 2, "Αναλγητικά - Αντιπυρετικά", "Analgesics - Antipyretics"},
    {"M20", 1, "Μη στεροειδή αναλγητικά - αντιφλεγμονώδη", "Non-steroidal analgesics - anti-inflammatory medicines"},
    {"M21", 1, "Ισχυρά μη οπιοειδή αναλγητικά ειδικής συνταγογράφησης",
     "Strong non-opioid analgesics - special prescription"},
    {.code = "M22", .requiredQuantity = 2, .nameEl = "Ναλοξόνη", .nameEn = "Naloxone", .activeIngredient = "Naloxone"},
    {"M23", 1, "Αντισπασμωδικά", "Antispasmodics"},
    {"M25", 1, "Αγχολυτικά για αϋπνία ειδικής συνταγογράφησης", "Anxiolytics for insomnia - special prescription"},
    {"M26", 2, "Νευροληπτικά για ψυχωτικές καταστάσεις ειδικής συνταγογράφησης",
     "Neuroleptics for psychotic conditions - special prescription"},
    {"M27", 3, "Φάρμακα κατά της ναυτίας ταξιδιού", "Medicines for motion sickness"},
    {"M28", 1, "Αντιεπιληπτικά", "Antiepileptics"},
    {"M30", 1, "Αντιισταμινικά", "Antihistamines"},
    {"M31", 1, "Γλυκοκορτικοειδή", "Glucocorticoids"},
    {"M32", 2, "Βρογχοδιασταλτικά", "Bronchodilators"},
    {"M33", 1, "Μη ναρκωτικά φάρμακα κατά του βήχα", "Non-narcotic cough medicines"},
    {"M34", 1, "Φάρμακα για ρινίτιδα - ιγμορίτιδα εκτός αντιβιοτικών",
     "Medicines for rhinitis - sinusitis excluding antibiotics"},
    {"M36", 1, "Αντιβιοτικά τουλάχιστον 2 οικογενειών", "Antibiotics from at least 2 families"},
    {"M37", 1, "Αντιβιοτικά για αναερόβιες λοιμώξεις", "Antibiotics for anaerobic infections"},
    {"M38", 1, "Τοπικά αντιπαρασιτικά", "Topical antiparasitics"},
    {"M39", 2, "Εμβόλια - ανοσοσφαιρίνες τετάνου", "Tetanus vaccines - immunoglobulins"},
    {"M40", 2, "Ανθελονοσιακά ανάλογα με την περιοχή πλου", "Antimalarials depending on sailing area"},
    {"M41", 1, "Από του στόματος αναπλήρωση υγρών - ηλεκτρολυτών", "Oral fluid - electrolyte replacement"},
    // Normal saline is 0.9 %.
    {"M42", 2, "Φυσιολογικός ορός NaCl 0.9% - Δεξτρόζη 5%", "Saline NaCl 0.9% - Dextrose 5%"},
    {"M45", 1, "Αντισηπτικό διάλυμα", "Antiseptic solution"},
    {"M46", 1, "Αντιβιοτική αλοιφή με ή χωρίς κορτικοστεροειδές", "Antibiotic ointment with or without corticosteroid"},
    {"M47", 1, "Αντιφλεγμονώδης - αναλγητική αλοιφή", "Anti-inflammatory - analgesic ointment"},
    {"M49", 1, "Παρασκεύασμα για εγκαύματα", "Preparation for burns"},
    {"M51", 1, "Αντιβιοτικές οφθαλμικές σταγόνες", "Antibiotic eye drops"},
    {"M52", 1, "Αντιβιοτικές - αντιφλεγμονώδεις οφθαλμικές σταγόνες", "Antibiotic - anti-inflammatory eye drops"},
    {"M53", 10, "Φυσιολογικός ορός για πλύση οφθαλμών", "Saline eye wash"},
    {"M54", 1, "Αναισθητικές οφθαλμικές σταγόνες", "Anaesthetic eye drops"},
    {"M55", 1, "Μυοτονικές υποτονικές οφθαλμικές σταγόνες", "Myotonic hypotonic eye drops"},
    {"M56", 1, "Αναισθητικό - αντιφλεγμονώδες διάλυμα αυτιών", "Anaesthetic - anti-inflammatory ear solution"},
    {"M57", 1, "Αντισηπτικά προϊόντα στοματικών πλύσεων", "Antiseptic mouthwash products"},
    {"M59", 1, "Τοπικό αναισθητικό", "Local anaesthetic"},
};

// The quantity counts the entry as its name describes it, not the pieces inside. Y34 requires 1
// and its name says 50 forms, so one set meets it; Y4 requires 3 because the name asks for one
// airway of each of three sizes. Every quantity in this table is above 0, so each entry appears in
// the expiry report, as missing when the boat has no item for it.
constexpr MedicalCatalogueRow catalogueMedicalSupplies[] = {
    {"Y1", 1, "ΑΣΚΟΣ ΑΝΑΖΩΟΓΟΝΗΣΗΣ (AMPU) ΠΟΥ ΠΑΡΕΧΕΤΑΙ ΜΕ ΜΑΣΚΕΣ ΜΕΓΑΛΟΥ, ΜΕΣΑΙΟΥ ΚΑΙ ΜΙΚΡΟΥ ΜΕΓΕΘΟΥΣ",
     "Resuscitation bag (AMBU) with large, medium and small masks"},
    {"Y2", 1, "ΣΥΣΚΕΥΗ ΟΞΥΓΟΝΟΘΕΡΑΠΕΙΑΣ ΜΕ ΒΑΛΒΙΔΑ ΜΕΙΩΣΗΣ ΤΗΣ ΠΙΕΣΗΣ",
     "Oxygen therapy equipment with pressure reducing valve"},
    {"Y3", 1, "ΜΗΧΑΝΙΚΟΣ ΑΝΑΡΡΟΦΗΤΗΡΑΣ ΓΙΑ ΑΠΕΜΦΡΑΞΗ ΑΝΩ ΑΕΡΟΦΟΡΩΝ ΟΔΩΝ ΜΕ ΚΑΘΕΤΗΡΕΣ ΑΝΑΡΡΟΦΗΣΗΣ ΜΙΑΣ ΧΡΗΣΗΣ",
     "Mechanical suction device for clearing upper airways with disposable suction catheters"},
    {"Y4", 3, "ΑΕΡΑΓΩΓΟΙ GUEDEL ΜΕΓΕΘΟΣ 4-3-1 (ένα από κάθε μέγεθος)", "Guedel airways sizes 4-3-1 (one of each size)"},
    {"Y5", 1, "ΑΙΜΟΣΤΑΤΙΚΟΙ ΕΠΙΔΕΣΜΟΙ (TOURNIQUETS)", "Haemostatic tourniquets"},
    {"Y6", 1,
     "ΣΥΡΡΑΠΤΙΚΟ ΕΡΓΑΛΕΙΟ ΜΙΑΣ ΧΡΗΣΗΣ ΓΙΑ ΣΥΡΡΑΦΗ ΔΕΡΜΑΤΟΣ ΜΕ ΣΙΑΓΟΝΕΣ ΓΙΑ ΟΔΗΓΗΣΗ ΡΑΦΗΣ, ΜΕ ΜΕΤΑΛΛΙΚΟΥΣ ΑΝΟΞΕΙΔΩΤΟΥΣ ΣΥΝΔΕΤΗΡΕΣ (CLIPS) ΚΑΙ ΛΑΒΗ ΑΠΟΣΥΡΡΑΦΗΣ, Ή ΧΡΕΙΩΔΗ ΓΙΑ ΣΥΡΡΑΦΗ ΔΕΡΜΑΤΟΣ",
     "Disposable skin stapling device with clips and removal handle, or skin sutures"},
    {"Y7", 1, "ΑΥΤΟΚΟΛΛΗΤΟΣ ΕΛΑΣΤΙΚΟΣ ΕΠΙΔΕΣΜΟΣ (ΔΙΑΦΟΡΑ ΜΕΓΕΘΗ)", "Self-adhesive elastic bandage (various sizes)"},
    {"Y8", 1, "ΕΠΙΔΕΣΜΙΚΗ ΤΑΙΝΙΑ ΕΠΙΔΕΣΗΣ", "Bandage tape"},
    {"Y10", 2, "ΕΠΙΘΕΜΑΤΑ ΑΠΟ ΑΠΟΣΤΕΙΡΩΜΕΝΗ ΓΑΖΑ", "Sterile gauze dressings"},
    {"Y11", 1, "ΑΠΟΣΤΕΙΡΩΜΕΝΟ ΛΙΝΟΣΚΕΠΑΣΜΑ ΓΙΑ ΕΓΚΑΥΜΑΤΑ", "Sterile sheet for burns"},
    {"Y12", 1, "ΤΡΙΓΩΝΙΚΟΣ ΕΠΙΔΕΣΜΟΣ", "Triangular bandage"},
    {.code = "Y13", .requiredQuantity = 1, .nameEl = "ΓΑΝΤΙΑ ΜΙΑΣ ΧΡΗΣΗΣ", .nameEn = "Disposable gloves"},
    {"Y14", 1, "ΑΥΤΟΚΟΛΛΗΤΟΙ ΕΠΙΔΕΣΜΟΙ (ΔΙΑΦΟΡΑ ΜΕΓΕΘΗ)", "Adhesive dressings (various sizes)"},
    {"Y15", 1, "ΑΠΟΣΤΕΙΡΩΜΕΝΟΙ ΠΙΕΣΤΙΚΟΙ ΕΠΙΔΕΣΜΟΙ (ΔΙΑΦΟΡΑ ΜΕΓΕΘΗ)", "Sterile pressure dressings (various sizes)"},
    {"Y16", 1, "ΑΥΤΟΚΟΛΛΗΤΑ ΡΑΜΜΑΤΑ Ή ΤΑΙΝΙΕΣ ΟΞΕΙΔΙΟΥ ΤΟΥ ΨΕΥΔΑΡΓΥΡΟΥ", "Adhesive sutures or zinc oxide tapes"},
    {"Y17", 1, "ΑΠΟΣΤΕΙΡΩΜΕΝΟ ΤΟΥΛΙ ΕΜΒΑΠΤΙΣΜΕΝΟ ΣΕ ΛΙΠΑΡΗ ΟΥΣΙΑ ΚΑΙ ΑΝΤΙΒΙΟΤΙΚΟ 10Χ10",
     "Sterile tulle impregnated with fatty substance and antibiotic 10x10"},
    {"Y19", 1, "ΒΑΖΕΛΙΝΟΥΧΟΣ ΓΑΖΑ", "Vaseline gauze"},
    {"Y21", 1, "ΛΕΥΚΟΠΛΑΣΤΗΣ", "Adhesive plaster"},
    {"Y22", 1, "ΤΣΙΡΟΤΑ", "Plasters"},
    {"Y23", 1, "ΝΥΣΤΕΡΙΑ ΜΙΑΣ ΧΡΗΣΗΣ", "Disposable scalpels"},
    {"Y24", 1, "ΕΡΓΑΛΕΙΟΘΗΚΗ - ΚΑΤΑΛΛΗΛΟ ΥΛΙΚΟ", "Instrument kit - suitable equipment"},
    {"Y25", 1, "ΨΑΛΙΔΙΑ α) ΚΟΙΝΟ Ή/ΚΑΙ β) ΧΕΙΡΟΥΡΓΙΚΟ ΚΥΡΤΟ", "Scissors: ordinary and/or curved surgical"},
    {"Y26", 1, "ΛΑΒΙΔΑ (ΑΝΑΤΟΜΙΚΗ, ΧΕΙΡΟΥΡΓΙΚΗ)", "Forceps (anatomical, surgical)"},
    {"Y27", 1, "ΑΙΜΟΣΤΑΤΙΚΗ ΛΑΒΙΔΑ ΚΥΡΤΗ 5,5΄΄", "Curved haemostatic forceps 5.5 inch"},
    {"Y29", 5, "ΞΥΡΑΦΑΚΙΑ ΜΙΑΣ ΧΡΗΣΗΣ", "Disposable razors"},
    {"Y32", 1, "ΓΛΩΣΣΟΠΙΕΣΤΡΑ ΜΙΑΣ ΧΡΗΣΗΣ", "Disposable tongue depressors"},
    {"Y34", 1, "50 ΙΑΤΡΙΚΑ ΔΕΛΤΙΑ ΔΙΑΚΟΜΙΔΗΣ", "50 medical evacuation forms"},
    {"Y36", 1, "ΣΤΗΘΟΣΚΟΠΙΟ", "Stethoscope"},
    {"Y37", 1, "ΣΦΥΓΜΟΜΑΝΟΜΕΤΡΟ", "Blood pressure monitor"},
    {"Y38", 1, "ΙΑΤΡΙΚΟ ΘΕΡΜΟΜΕΤΡΟ", "Medical thermometer"},
    {"Y39", 1, "ΘΕΡΜΟΜΕΤΡΟ ΥΠΟΘΕΡΜΙΑΣ", "Hypothermia thermometer"},
    {"Y40", 1, "50 ΦΥΛΛΑ ΕΝΗΜΕΡΩΤΙΚΑ ΥΓΕΙΑΣ MAC", "50 MAC health information forms"},
    {"Y41", 1, "ΔΙΕΘΝΗΣ ΙΑΤΡΙΚΟΣ ΟΔΗΓΟΣ ΠΛΟΙΩΝ WHO (ΕΚΔΟΣΗ ΙΔΡΥΜΑΤΟΣ ΕΥΓΕΝΙΔΟΥ)",
     "WHO International Medical Guide for Ships (Eugenides Foundation edition)"},
    {"Y42", 1, "ΤΑΧΥ ΔΙΑΓΝΩΣΤΙΚΟ ΤΕΣΤ ΓΙΑ ΕΛΟΝΟΣΙΑ (Η ΜΕΤΑΦΟΡΑ ΤΟΥ ΕΞΑΡΤΑΤΑΙ ΑΠΟ ΤΗΝ ΠΕΡΙΟΧΗ ΠΛΕΥΣΗΣ)",
     "Rapid diagnostic test for malaria (carriage depends on sailing area)"},
    {"Y44", 2, "ΣΥΣΚΕΥΗ ΕΝΔΟΦΛΕΒΙΑΣ ΕΓΧΥΣΗΣ", "Intravenous infusion set"},
    {"Y45", 2, "ΣΥΡΙΓΓΕΣ ΜΙΑΣ ΧΡΗΣΗΣ ΜΕ ΒΕΛΟΝΑ 2,5 Ή/ΚΑΙ 5ML - Ή/ΚΑΙ 10 ML",
     "Disposable syringes with needle 2.5 and/or 5 ml and/or 10 ml"},
    {"Y46", 2, "ΒΕΛΟΝΕΣ ΓΙΑ ΕΝΔΟΦΛΕΒΙΑ ΕΓΧΥΣΗ Ή ΦΛΕΒΟΚΑΘΕΤΗΡΕΣ Νο 21 G",
     "Needles for intravenous injection or IV catheters No. 21 G"},
    {"Y48", 5, "ΕΞΟΠΛΙΣΜΟΣ ΑΤΟΜΙΚΗΣ ΠΡΟΣΤΑΣΙΑΣ - ΜΑΣΚΕΣ FFP3", "Personal protective equipment - FFP3 masks"},
    {"Y49", 5, "ΕΞΟΠΛΙΣΜΟΣ ΑΤΟΜΙΚΗΣ ΠΡΟΣΤΑΣΙΑΣ - ΠΟΔΙΕΣ ΧΕΙΡΟΥΡΓΕΙΟΥ ΕΝΙΣΧΥΜΕΝΕΣ - ΑΠΟΣΤΕΙΡΩΜΕΝΕΣ",
     "Personal protective equipment - reinforced sterile surgical gowns"},
    {"Y50", 5, "ΕΞΟΠΛΙΣΜΟΣ ΑΤΟΜΙΚΗΣ ΠΡΟΣΤΑΣΙΑΣ - ΓΥΑΛΙΑ ΠΡΟΣΤΑΣΙΑΣ",
     "Personal protective equipment - protective goggles"},
    {"Y51", 1, "ΕΞΟΠΛΙΣΜΟΣ ΑΤΟΜΙΚΗΣ ΠΡΟΣΤΑΣΙΑΣ - ΠΟΔΟΝΑΡΙΑ", "Personal protective equipment - shoe covers"},
    {"Y52", 1, "ΕΞΟΠΛΙΣΜΟΣ ΑΤΟΜΙΚΗΣ ΠΡΟΣΤΑΣΙΑΣ - ΣΚΟΥΦΙΑ ΧΕΙΡΟΥΡΓΕΙΟΥ ΜΙΑΣ ΧΡΗΣΗΣ",
     "Personal protective equipment - disposable surgical caps"},
    {"Y54", 1, "ΘΕΡΜΟΦΟΡΑ", "Hot-water bottle"},
    {"Y55", 1, "ΠΑΓΟΚΥΣΤΗ Ή ΠΑΓΟΣΑΚΟΙ", "Ice bag or ice packs"},
    {"Y57", 1, "ΧΕΙΡΟΥΡΓΙΚΕΣ ΜΑΣΚΕΣ ΠΡΟΣΩΠΟΥ", "Surgical face masks"},
    {"Y60", 1, "ΣΥΝΔΥΑΣΜΟΣ ΑΠΟ ΝΑΡΘΗΚΕΣ ΔΙΑΦΟΡΕΤΙΚΩΝ ΜΕΓΕΘΩΝ ΠΟΥ ΜΠΟΡΟΥΝ ΝΑ ΧΡΗΣΙΜΟΠΟΙΗΘΟΥΝ ΓΙΑ ΤΑ ΑΝΩ ΚΑΙ ΚΑΤΩ ΑΚΡΑ",
     "Set of different-sized splints suitable for upper and lower limbs"},
    {"Y61", 1, "ΑΥΧΕΝΙΚΟ ΠΕΡΙΛΑΙΜΙΟ (ΚΟΛΑΡΟ) ΑΚΙΝΗΤΟΠΟΙΗΣΗΣ ΛΑΙΜΟΥ", "Cervical collar for neck immobilisation"},
    {"Y62", 1, "ΦΟΡΕΙΟ ΑΠΛΗΣ ΚΑΤΑΣΚΕΥΗΣ", "Simple stretcher"},
    {"Y64", 1, "ΑΠΟΛΥΜΑΝΤΙΚΟ ΝΕΡΟΥ (ΧΛΩΡΑΣΒΕΣΤΟΣ ΚΛΠ)", "Water disinfectant (chlorinated lime etc.)"},
    {"Y65", 1, "ΥΓΡΟ ΕΝΤΟΜΟΚΤΟΝΟ SPRAY", "Liquid insecticide spray"},
};

// Where the required quantity is above 0 and a 2–24 h text is given, the two carry the same
// number: A15 has 10 and "10", with "5" for under 2 h. A5, A19 and A24 have 0 because their
// amounts are not plain counts, for example "5Χ200"; the text columns hold them, and the expiry
// report, which asks for more than 0, leaves these rows out. "-" and nullptr are not
// interchangeable: the first is stored as text, the second as NULL.
constexpr MedicalCatalogueRow catalogueAntidotes[] = {
    // code, required quantity, Greek name, English name, 2–24 h quantity, under 2 h quantity
    {"A2", 5, "ΑΝΑΙΣΘΗΤΙΚΕΣ ΣΤΑΓΟΝΕΣ ΜΑΤΙΟΥ", "Anaesthetic eye drops", "5", nullptr},
    {"A3", 5, "ΑΝΤΙΒΙΟΤΙΚΗ ΑΛΟΙΦΗ ΜΑΤΙΟΥ", "Antibiotic eye ointment", "5", "-"},
    {"A4", 15, "ΑΤΡΟΠΙΝΗ (1mg/ml) 1ml", "Atropine (1 mg/ml) 1 ml", "15", "-"},
    {"A5", 0, "Beclomethason 250μg/d ή budesonide 200 μg/d", "Beclomethasone 250 mcg/dose or budesonide 200 mcg/dose",
     "5Χ200 ΔΟΣΕΙΣ", "-"},
    {"A6", 5, "Calcium gluconate gel 2% 25g", "Calcium gluconate gel 2% 25 g", "5", nullptr},
    {"A7", 20, "Calcium gluconate", "Calcium gluconate", "20", "-"},
    {"A9", 2, "Ενεργός άνθρακας (σκόνη 50g/bottle)", "Activated charcoal (powder 50 g/bottle)", "2", "-"},
    {"A10", 5, "ΔΙΑΖΕΠΑΜΗ ΔΙΟΡΘΙΚΗ 10mg", "Rectal diazepam 10 mg", "5", "-"},
    {"A11", 20, "ΚΛΑΡΙΘΡΟΜΥΚΙΝΗ 500mg", "Clarithromycin 500 mg", "20", "-"},
    {"A12", 1, "ΑΙΘΥΛΙΚΗ ΑΛΚΟΟΛΗ ΔΙΑΛΥΜΑ 99,5%0, 500cc", "Ethyl alcohol solution 99.5%, 500 cc", "1", "-"},
    {"A15", 10, "ΜΕΤΟΚΛΟΠΡΑΜΙΔΗ", "Metoclopramide", "10", "5"},
    {"A17", 10, "ΘΕΙΙΚΗ ΜΟΡΦΙΝΗ 10mg/ml", "Morphine sulfate 10 mg/ml", "10", "5"},
    {"A18", 5, "ΝΑΛΟΞΟΝΗ 0,4mg/ml", "Naloxone 0.4 mg/ml", "5", "2"},
    {"A19", 0, "ΑΛΑΤΑ ΕΝΥΔΑΤΩΣΗΣ", "Oral rehydration salts", "ΑΡΚΕΤΑ ΓΙΑ ΔΙΑΛΥΜΑ 6lt", "-"},
    {"A20", 100, "ΠΑΡΑΚΕΤΑΜΟΛΗ 500MG", "Paracetamol 500 mg", "100", "20"},
    {"A22", 3, "ΦΥΣΙΟΛΟΓΙΚΟΣ 0.9% 1lt", "Normal saline 0.9% 1 litre", "3", "1"},
    {"A23", 3, "ΚΟΛΛΟΕΙΔΕΣ ΔΙΑΛΥΜΑ 500cc", "Colloid solution 500 cc", "3", "-"},
    {.code = "A24",
     .requiredQuantity = 0,
     .nameEl = "ΣΑΛΒΟΥΤΑΜΟΛΗ 100μg/dose",
     .nameEn = "Salbutamol 100 mcg/dose",
     .quantity2To24h = "5Χ200",
     .quantityUnder2h = "1Χ200"},
    {"A25", 2, "ΑΕΡΑΓΩΓΟΣ GUEDEL ΜΕΓΕΘΟΣ 2", "Guedel airway size 2", nullptr, nullptr},
    {"A26", 2, "ΑΕΡΑΓΩΓΟΣ GUEDEL ΜΕΓΕΘΟΣ 3", "Guedel airway size 3", nullptr, nullptr},
    {"A27", 2, "ΑΕΡΑΓΩΓΟΣ GUEDEL ΜΕΓΕΘΟΣ 4", "Guedel airway size 4", nullptr, nullptr},
    {"A28", 10, "ΚΑΝΟΥΛΑ ΕΝΔΟΦΛΕΒΙΑΣ ΕΓΧΥΣΗΣ (ΜΕΓΕΘΟΣ 1.2)", "Intravenous cannula (size 1.2)", "10", "-"},
    {"A29", 10, "ΣΥΣΤΗΜΑ ΕΝΔΟΦΛΕΒΙΑΣ ΕΓΧΥΣΗΣ", "Intravenous infusion set", "10", "-"},
    {"A30", 50, "ΒΕΛΟΝΕΣ ΜΕΓΕΘΟΣ 0,8", "Needles size 0.8", "50", "10"},
    {"A31", 10, "ΑΝΑΛΩΣΙΜΗ ΜΑΣΚΑ ΠΑΡΟΧΗΣ ΟΞΥΓΟΝΟΥ (ΠΑΡΟΧΗ ΕΩΣ 60%)", "Disposable oxygen mask (delivery up to 60%)",
     "10", "2"},
    {"A32", 2, "ΜΑΣΚΑ ΜΕ ΑΣΚΟ ΑΝΑΖΩΟΓΟΝΝΗΣΗΣ ABU", "Mask with resuscitation bag ABU", nullptr, nullptr},
    {"A33", 1, "ΦΙΑΛΗ ΟΞΥΓΟΝΟΥ 40l/200bar", "Oxygen cylinder 40 L / 200 bar", "1", "-"},
    {"A34", 1, "ΦΟΡΗΤΗ ΦΙΑΛΗ ΟΞΥΓΟΝΟΥ 2L/200bar, ΜΕ ΣΕΤ ΕΤΟΙΜΟ ΓΙΑ ΧΡΗΣΗ",
     "Portable oxygen cylinder 2 L / 200 bar, with ready-to-use set", nullptr, nullptr},
    {"A35", 1, "ΕΦΕΔΡΙΚΗ ΦΟΡΗΤΗ ΦΙΑΛΗ ΟΞΥΓΟΝΟΥ 2L/200bar", "Spare portable oxygen cylinder 2 L / 200 bar", nullptr,
     nullptr},
    {"A38", 50, "ΣΥΡΙΓΓΑ 2cc", "Syringe 2 cc", "50", "10"},
    {"A39", 10, "ΣΥΡΙΓΓΑ 5cc", "Syringe 5 cc", "10", "-"},
    {"A40", 1, "Οδηγός πρώτων βοηθειών σε ατυχήματα που αφορούν επικίνδυνα φορτία IMDG Code",
     "First aid guide for accidents involving dangerous goods - IMDG Code", nullptr, nullptr},
};

// The rows with their guidance texts from the data file; every code of the file must be a row.
struct CatalogueWithGuidance {
    // Writable copies, since the constant tables cannot take the guidance. The sections view these
    // vectors, so the vectors must not grow once the constructor is done, and a copy of the whole
    // struct would still view the rows of the original.
    std::array<std::vector<MedicalCatalogueRow>, 3> rows;
    // The size 3 appears here, in rows and in the constructor's tables. A fourth table needs all
    // three raised together, because the loop runs over tables and uses its index for the other
    // two arrays.
    std::array<MedicalCatalogueSection, 3> sections;

    CatalogueWithGuidance()
    {
        const MedicalGuidanceTexts& texts = builtInMedicalGuidanceTexts();
        // These names are stored in the category column, and writeMedicalCatalogue finds its own
        // rows by them. After a rename, rows stored under the old name would count as another
        // category: neither compared nor deleted by it. The order here is also the order of
        // insertion, which the comparison by id relies on.
        const std::array<std::pair<const char*, std::span<const MedicalCatalogueRow>>, 3> tables{{
            {"medicines", catalogueMedicines},
            {"medical_supplies", catalogueMedicalSupplies},
            {"antidotes", catalogueAntidotes},
        }};
        // Views are enough, without copying the codes: they refer to string literals, which last
        // as long as the program. One set serves the three tables, so a guidance code may belong
        // to any of them.
        std::set<std::string_view> codes;
        for (size_t section = 0; section < tables.size(); ++section) {
            rows[section].assign(tables[section].second.begin(), tables[section].second.end());
            for (MedicalCatalogueRow& row : rows[section]) {
                // A row whose code has no guidance is accepted; catalogueCells then falls back to
                // its default object.
                row.guidance = texts.find(row.code);
                codes.insert(row.code);
            }
            // Taken only after assign has filled the vector. Assigning can move the elements to
            // new storage, which would leave an earlier view pointing at freed memory.
            sections[section] = {tables[section].first, rows[section]};
        }
        // Has to wait until the three tables have been read. Checked after the medicines alone,
        // guidance for Y1 or A4 would look unknown.
        for (const auto& entry : texts.byCode()) {
            // The check runs one way only: guidance needs a row, but a row needs no guidance. A
            // misspelt code in the guidance would otherwise go unnoticed, its text attached to
            // nothing and its intended row left without one.
            if (!codes.contains(entry.first))
                throw FormatError(QStringLiteral("Medical guidance texts name an unknown code: %1")
                                      .arg(QString::fromStdString(entry.first)));
        }
    }
};

} // namespace

// Gives the sections in the fixed order medicines, medical supplies, antidotes. The first call can
// throw a FormatError; writeMedicalCatalogue makes this call before it touches the database, so
// such a failure leaves the stored catalogue as it was.
std::span<const MedicalCatalogueSection> medicalCatalogueSections()
{
    // Built once, on first use, and C++ guarantees that threads arriving together wait for the one
    // building it. If the constructor throws, the object counts as not built and the next call
    // tries again.
    static const CatalogueWithGuidance catalogue;
    // The returned span views the static object, so callers may keep it, and the row addresses
    // taken from it, until the program ends.
    return catalogue.sections;
}

} // namespace pelorin

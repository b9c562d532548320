/*
 * Holds the crew titles in one table, built on first use and then shared by all callers.
 * findCrewTitleLabel searches that same table, so a lookup and a choice list cannot disagree about
 * which titles exist.
 */
#include "app/crew/crew_title_labels.h"

namespace pelorin {

const std::vector<CrewTitleLabel>& crewTitleLabels()
{
    // A function-local static is initialised once, on the first call, even when threads race for
    // it. Being const, the vector never moves its entries afterwards, so references and pointers
    // to them stay valid until the program shuts down.
    static const std::vector<CrewTitleLabel> titles = [] {
        // Each row is id, Greek title, English title; the loop below relies on that column order.
        // A new row placed here takes the same place in the result.
        const char* const table[][3] = {
            {"captain", "Καπετάνιος", "Captain"},
            {"skipper", "Κυβερνήτης", "Skipper"},
            {"staff_captain", "Αναπληρωτής Πλοίαρχος", "Staff Captain"},
            {"chief_officer", "Υποπλοίαρχος", "Chief Officer"},
            {"first_officer", "Ύπαρχος", "First Officer"},
            {"second_officer", "Δεύτερος Αξιωματικός", "Second Officer"},
            {"third_officer", "Τρίτος Αξιωματικός", "Third Officer"},
            {"bosun", "Λοστρόμος", "Bosun"},
            {"lead_deckhand", "Επικεφαλής Ναύτης", "Lead Deckhand"},
            {"deckhand", "Ναύτης", "Deckhand"},
            {"tender_driver", "Χειριστής Βοηθητικού Σκάφους", "Tender Driver"},
            {"watersports_instructor", "Εκπαιδευτής Θαλάσσιων Σπορ", "Watersports Instructor"},
            {"chief_engineer", "Αρχιμηχανικός", "Chief Engineer"},
            {"second_engineer", "Δεύτερος Μηχανικός", "Second Engineer"},
            {"third_engineer", "Τρίτος Μηχανικός", "Third Engineer"},
            {"eto", "Ηλεκτρολόγος / Ηλεκτρονικός", "ETO / Electrician"},
            {"av_it_officer", "Υπεύθυνος Οπτικοακουστικών & Πληροφορικής", "AV / IT Officer"},
            {"hostess", "Οικοδέσποινα / Θαλαμηπόλος", "Hostess / Stewardess"},
            {"chief_steward", "Αρχιθαλαμηπόλος", "Chief Steward/ess"},
            {"second_steward", "Βοηθός Αρχιθαλαμηπόλου", "Second Steward/ess"},
            {"purser", "Υπεύθυνος Διοικητικής Υποστήριξης", "Purser"},
            {"housekeeper", "Υπεύθυνος Καθαριότητας", "Housekeeper"},
            {"laundry_steward", "Υπεύθυνος Ιματισμού", "Laundry Steward/ess"},
            {"chef", "Μάγειρας", "Chef"},
            {"sous_chef", "Βοηθός Αρχιμάγειρα", "Sous Chef"},
            {"crew_chef", "Μάγειρας Πληρώματος", "Crew Chef"},
            {"galley_assistant", "Βοηθός Κουζίνας", "Galley Assistant"},
            {"security_officer", "Υπεύθυνος Ασφαλείας", "Security Officer"},
            {"medic", "Υγειονομικός", "Medic"},
            {"other", "Άλλο / Προσαρμοσμένη ειδικότητα", "Other / Custom title"},
        };
        std::vector<CrewTitleLabel> labels;
        labels.reserve(std::size(table));
        // The literals hold UTF-8 bytes, and fromUtf8 decodes the Greek letters correctly.
        for (const auto& row : table)
            labels.push_back({QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2])});
        return labels;
    }();
    return titles;
}

const CrewTitleLabel* findCrewTitleLabel(const QString& id)
{
    // A plain scan is enough for thirty entries. Iterating by reference matters, because the
    // address returned must be that of the shared entry and not of a loop copy.
    for (const CrewTitleLabel& label : crewTitleLabels()) {
        if (label.id == id)
            return &label;
    }
    // An empty id ends here too, as does one in another case: "Captain" does not match "captain".
    return nullptr;
}

} // namespace pelorin

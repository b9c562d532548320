/*
 * Supplies the default maintenance tasks as rows, from a table compiled into the program. all()
 * turns each table entry into a row and replaces its role texts with those of a crew title, which
 * specialtyId() finds from the Greek role. getTasksForVesselType() filters these rows by boat
 * type. Nothing is cached or changed between calls: the table is constant and the rows are built
 * anew, so callers may alter what they get. The role texts in the table must therefore stay
 * resolvable to crew titles.
 */
#include "app/maintenance/maintenance_defaults.h"

#include "app/crew/crew_title_labels.h"

#include <iterator>

namespace pelorin {

namespace {

// One task as the catalogue stores it; the stored roles are older role texts that
// specialtyId maps onto crew titles.
struct MaintenanceCatalogueTask {
    // Names the task independently of language and wording. It must be unique, because other texts
    // repeat: many entries share one description, and several start with the same role. A prefix
    // such as "daily_" is part of the name and isn't parsed here; "bridge_handover" has none and
    // is still a daily task.
    const char* key;
    // Either "all" or a list of boat types separated by commas with no blank after the comma, as
    // in "Sailing Yacht,Catamaran". getTasksForVesselType() splits at the comma and compares whole
    // parts without trimming, so a blank after the comma would keep the second type from matching.
    const char* boatTypes;
    // How often the task is due: "daily", "weekly", "monthly" or "yearly". It passes into the row
    // unchanged and isn't checked here, so a misspelt value would go unnoticed.
    const char* category;
    // The Greek role decides the crew title: all() gives it to specialtyId(). Changing its wording
    // can move the task to another title or to "other".
    const char* roleEl;
    const char* roleEn;
    // Names and descriptions come in pairs, Greek before English, and reach the row as written.
    // They play no part in choosing the title or the boat types, so their wording can change
    // freely.
    const char* nameEl;
    const char* nameEn;
    const char* descEl;
    const char* descEn;
};

// The entries fill the struct by position. All nine members are of the same type, so two swapped
// texts would still compile and just end up in the wrong columns. The order here is the order of
// the rows that all() returns: tasks for all boats come first, those for certain boat types follow
// at the end. The array holds nothing but pointers to literals, so it is ready before any code
// runs and nothing has to be freed. A new entry needs no count adjusted elsewhere, but it does
// need an unused key and a role that specialtyId() can resolve.
const MaintenanceCatalogueTask maintenanceCatalogue[] = {
    {"daily_weather_check", "all", "daily", "Κυβερνήτης", "Captain", "Έλεγχος καιρού & πρόγνωσης",
     "Weather forecast check", "Έλεγχος καιρικών συνθηκών πριν τον απόπλου.", "Check weather before departure."},
    {"daily_vhf_check", "all", "daily", "Κυβερνήτης", "Captain", "Δοκιμή VHF (Κανάλι 16)", "VHF test (Channel 16)",
     "Δοκιμή ασύρματου σε κανάλι 16.", "Test radio on channel 16."},
    {"daily_compass_nav", "all", "daily", "Κυβερνήτης", "Captain", "Έλεγχος πυξίδας & οργάνων ναυτιλίας",
     "Compass & nav instruments check", "Πυξίδα, GPS, plotter, radar.", "Compass, GPS, plotter, radar."},
    {"weekly_anchor_chain", "all", "weekly", "Κυβερνήτης", "Captain", "Έλεγχος καδένας άγκυρας", "Anchor chain check",
     "Καδένα, σήμανση βυθού, βαρούλκο.", "Chain, depth markers, windlass."},
    {"weekly_charts_update", "all", "weekly", "Κυβερνήτης", "Captain", "Ενημέρωση χαρτών & ηλεκτρονικής ναυτιλίας",
     "Charts & electronic nav update", "Χάρτες, plotter, AIS.", "Charts, plotter, AIS."},
    {"daily_engine_oil_check", "all", "daily", "Μηχανικός", "Engineer", "Έλεγχος λαδιών μηχανής", "Engine oil check",
     "Στάθμη & ποιότητα λαδιού κύριας μηχανής.", "Main engine oil level & quality."},
    {"daily_generator_oil", "all", "daily", "Μηχανικός", "Engineer", "Έλεγχος λαδιών γεννήτριας", "Generator oil check",
     "Στάθμη & ποιότητα λαδιού γεννήτριας.", "Generator oil level & quality."},
    {"daily_engine_room_visual", "all", "daily", "Μηχανικός", "Engineer", "Οπτικός έλεγχος μηχανοστασίου",
     "Engine room visual check", "Διαρροές (πετρέλαιο/νερό/λάδι) & ασυνήθιστοι θόρυβοι.",
     "Leaks (fuel/water/oil) & unusual noises."},
    {"daily_fuel_level", "all", "daily", "Μηχανικός", "Engineer", "Έλεγχος στάθμης καυσίμου", "Fuel level check",
     "Στάθμη καυσίμου στα ντεπόζιτα.", "Fuel level in tanks."},
    {"daily_bilge_pumps", "all", "daily", "Μηχανικός", "Engineer", "Δοκιμή αντλιών σεντίνας", "Bilge pumps test",
     "Δοκιμή λειτουργίας & έλεγχος στάθμης.", "Test operation & level check."},
    {"daily_engine_gauges", "all", "daily", "Μηχανικός", "Engineer", "Όργανα μηχανής", "Engine gauges",
     "Θερμοκρασία, πίεση λαδιού, στροφές.", "Temperature, oil pressure, RPM."},
    {"weekly_fuel_filters_drain", "all", "weekly", "Μηχανικός", "Engineer", "Αποστράγγιση φίλτρων πετρελαίου",
     "Drain fuel pre-filters", "Αποστράγγιση νερού από Separ / pre-filters.", "Drain water from separ/pre-filters."},
    {"weekly_battery_voltage", "all", "weekly", "Μηχανικός", "Engineer", "Έλεγχος τάσης μπαταριών",
     "Battery voltage check", "Service & Start μπαταρίες, καθαρισμός πόλων.",
     "Service & Start batteries, clean terminals."},
    {"weekly_belts_hoses", "all", "weekly", "Μηχανικός", "Engineer", "Έλεγχος ιμάντων & σφιγκτήρων",
     "Belts & hose clamps check", "Τάση ιμάντων, φθορές, σύσφιγξη σωλήνων.", "Belt tension, wear, hose clamps."},
    {"monthly_raw_water_strainer", "all", "monthly", "Μηχανικός", "Engineer", "Καθαρισμός φίλτρου θαλασσινού νερού",
     "Raw water strainer cleaning", "Καθαρισμός strainer ψύξης μηχανής.", "Clean engine cooling strainer."},
    {"monthly_coolers", "all", "monthly", "Μηχανικός", "Engineer", "Καθαρισμός ψυγείων/εναλλακτών",
     "Coolers & heat exchangers clean", "Καθαρισμός & έλεγχος για διαρροές.", "Clean & check for leaks."},
    {"monthly_lubrication", "all", "monthly", "Μηχανικός", "Engineer", "Λίπανση μηχανισμών", "Mechanism lubrication",
     "Τιμόνι, βαρούλκα, γρύλοι. Γράσο.", "Steering, winches, windlass. Grease."},
    {"yearly_engine_service", "all", "yearly", "Μηχανικός", "Engineer", "Service κύριας μηχανής", "Main engine service",
     "Λάδια, φίλτρα, impeller, έλεγχος.", "Oil, filters, impeller, check."},
    {"yearly_generator_service", "all", "yearly", "Μηχανικός", "Engineer", "Service γεννήτριας", "Generator service",
     "Λάδια, φίλτρα, έλεγχος γεννήτριας.", "Oil, filters, generator check."},
    {"daily_ropes_fenders", "all", "daily", "Ναύτης", "Deckhand", "Τακτοποίηση σχοινιών & προφυλακτήρων",
     "Ropes & fenders tidy up", "Σχοινιά, κάβοι, fenders μετά την πρόσδεση.", "Ropes, lines, fenders after mooring."},
    {"daily_deck_check", "all", "daily", "Ναύτης", "Deckhand", "Γενικός έλεγχος καταστρώματος", "General deck check",
     "Έλεγχος για εμπόδια & ασφάλεια.", "Check for obstacles & safety."},
    {"weekly_deck_wash", "all", "weekly", "Ναύτης", "Deckhand", "Πλύσιμο καταστρώματος", "Deck wash",
     "Γλυκό νερό & ειδικό σαπούνι.", "Fresh water & special soap."},
    {"weekly_windows_salt", "all", "weekly", "Ναύτης", "Deckhand", "Καθαρισμός αλάτων από τζάμια",
     "Windows salt cleaning", "Παράθυρα, τζάμια, φινιστρίνια.", "Windows, glass, portholes."},
    {"weekly_inox_polish", "all", "weekly", "Ναύτης", "Deckhand", "Γυάλισμα ανοξείδωτων (Inox)", "Inox polish",
     "Ρέλια, μεταλλικά μέρη.", "Railings, metal parts."},
    {"weekly_mooring_lines", "all", "weekly", "Ναύτης", "Deckhand", "Έλεγχος κάβων πρόσδεσης", "Mooring lines check",
     "Φθορές, τριβές, αντικατάσταση.", "Wear, chafing, replacement."},
    {"daily_interior_sweep", "all", "daily", "Καμαρώτος", "Steward", "Σκούπισμα & σφουγγάρισμα εσωτερικών",
     "Interior sweep & mop", "Σαλόνι, καμπίνες, διάδρομοι.", "Salon, cabins, corridors."},
    {"daily_beds_towels", "all", "daily", "Καμαρώτος", "Steward", "Στρώσιμο κλινών & πετσέτες", "Beds & towels",
     "Στρώσιμο κρεβατιών, αλλαγή πετσετών αν χρειάζεται.", "Make beds, change towels if needed."},
    {"daily_wc_clean", "all", "daily", "Καμαρώτος", "Steward", "Καθαρισμός & απολύμανση WC", "WC clean & disinfect",
     "Τουαλέτες, μπάνια, απολύμανση.", "Toilets, bathrooms, disinfection."},
    {"daily_fridge_check", "all", "daily", "Καμαρώτος", "Steward", "Έλεγχος τροφίμων & ψυγείου", "Food & fridge check",
     "Φρεσκάδα, καθαριότητα, λήξεις.", "Freshness, cleanliness, expiries."},
    {"daily_trash_management", "all", "daily", "Καμαρώτος", "Steward", "Διαχείριση απορριμμάτων", "Trash management",
     "Συλλογή, διαλογή, απομάκρυνση.", "Collect, sort, dispose."},
    {"weekly_deep_clean", "all", "weekly", "Καμαρώτος", "Steward", "Βαθύς καθαρισμός αποθηκευτικών χώρων",
     "Deep clean storage", "Ντουλάπια, αποθήκες τροφίμων.", "Cabinets, food storage."},
    {"weekly_upholstery_wash", "all", "weekly", "Καμαρώτος", "Steward", "Πλύσιμο ταπετσαριών & μαξιλαριών",
     "Upholstery wash", "Καναπέδες, μαξιλάρια, τραπεζομάντιλα.", "Sofas, cushions, tablecloths."},
    {"weekly_linen_change", "all", "weekly", "Καμαρώτος", "Steward", "Αλλαγή ιματισμού (σεντόνια, πετσέτες)",
     "Linen change (sheets, towels)", "Πλήρης αλλαγή ιματισμού.", "Full linen change."},
    {"daily_galley_food_expiry", "all", "daily", "Μάγειρας", "Chef", "Έλεγχος ημερομηνιών λήξης τροφίμων",
     "Check food expiry dates", "Έλεγχος ψυγείων, καταψυκτών και ντουλαπιών. Απομάκρυνση ληγμένων τροφίμων.",
     "Inspect fridges, freezers and dry stores; remove expired food."},
    {"daily_galley_fridge_temperatures", "all", "daily", "Μάγειρας", "Chef",
     "Έλεγχος θερμοκρασιών ψυγείων και καταψυκτών", "Check fridge and freezer temperatures",
     "Έλεγχος και καταγραφή θερμοκρασιών σύμφωνα με τις διαδικασίες του σκάφους.",
     "Check and record temperatures per vessel procedures."},
    {"daily_galley_cleanliness", "all", "daily", "Μάγειρας", "Chef", "Καθαριότητα και απολύμανση κουζίνας",
     "Clean and sanitize galley", "Επιφάνειες, εργαλεία, νεροχύτες και χώροι προετοιμασίας.",
     "Worktops, utensils, sinks and food-preparation areas."},
    {"daily_galley_food_storage", "all", "daily", "Μάγειρας", "Chef", "Ασφαλής αποθήκευση τροφίμων",
     "Safe food storage", "Διαχωρισμός ωμών και έτοιμων τροφίμων, σήμανση και σωστή αποθήκευση.",
     "Separate raw and ready-to-eat food; label and store correctly."},
    {"daily_galley_provisions", "all", "daily", "Μάγειρας", "Chef", "Έλεγχος αποθεμάτων και προμηθειών",
     "Check provisions and stock", "Έλεγχος επάρκειας, φρεσκάδας και αναγκών για επόμενα γεύματα.",
     "Review quantities, freshness and upcoming meal requirements."},
    {"weekly_galley_deep_clean", "all", "weekly", "Μάγειρας", "Chef", "Γενικός καθαρισμός κουζίνας",
     "Galley deep clean", "Καθαρισμός ψυγείων, ραφιών, αποθηκευτικών χώρων και φίλτρων όπου προβλέπεται.",
     "Clean fridges, shelving, storage and relevant filters."},
    {"weekly_galley_stock_rotation", "all", "weekly", "Μάγειρας", "Chef", "Ανακύκλωση αποθεμάτων FIFO",
     "Rotate stock (FIFO)", "Τα παλαιότερα κατάλληλα τρόφιμα χρησιμοποιούνται πρώτα.",
     "Use older suitable stock first."},
    {"weekly_galley_equipment_check", "all", "weekly", "Μάγειρας", "Chef", "Έλεγχος εξοπλισμού κουζίνας",
     "Check galley equipment", "Οπτικός έλεγχος συσκευών και αναφορά τυχόν βλαβών στον υπεύθυνο.",
     "Visually inspect appliances and report faults."},
    {"bridge_handover", "all", "daily", "Αναπληρωτής Πλοίαρχος", "Staff Captain",
     "Παραλαβή και παράδοση βάρδιας γέφυρας", "Bridge watch handover",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"bridge_drills", "all", "weekly", "Αναπληρωτής Πλοίαρχος", "Staff Captain",
     "Έλεγχος προγράμματος ασκήσεων ασφαλείας", "Review safety drill schedule",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"chief_officer_deck", "all", "daily", "Υποπλοίαρχος", "Chief Officer", "Επιθεώρηση καταστρώματος και ασφάλειας",
     "Inspect deck and safety", "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"chief_officer_lsa", "all", "weekly", "Υποπλοίαρχος", "Chief Officer", "Έλεγχος σωστικών και πυροσβεστικών μέσων",
     "Check lifesaving and firefighting equipment",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"first_officer_watch", "all", "daily", "Ύπαρχος", "First Officer", "Έλεγχος φυλακής γέφυρας και ημερολογίου",
     "Check bridge watch and log", "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"first_officer_passage", "all", "weekly", "Ύπαρχος", "First Officer", "Έλεγχος προετοιμασίας πλου",
     "Review passage preparation", "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"second_officer_nav", "all", "daily", "Δεύτερος Αξιωματικός", "Second Officer",
     "Έλεγχος ναυτιλιακών αναγγελιών και διαδρομής", "Check navigational notices and route",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"second_officer_charts", "all", "weekly", "Δεύτερος Αξιωματικός", "Second Officer",
     "Έλεγχος ενημέρωσης χαρτών και ναυτιλιακών εκδόσεων", "Check chart and publication updates",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"third_officer_safety", "all", "daily", "Τρίτος Αξιωματικός", "Third Officer",
     "Έλεγχος εξοπλισμού ασφαλείας γέφυρας", "Check bridge safety equipment",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"third_officer_lifebuoys", "all", "weekly", "Τρίτος Αξιωματικός", "Third Officer",
     "Επιθεώρηση σωσιβίων και κυκλικών σωσιβίων", "Inspect lifejackets and lifebuoys",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"bosun_deck_round", "all", "daily", "Λοστρόμος", "Bosun", "Καθημερινή επιθεώρηση καταστρώματος και εξοπλισμού",
     "Daily deck and equipment round", "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"bosun_mooring", "all", "weekly", "Λοστρόμος", "Bosun", "Έλεγχος κάβων, εργαλείων και εξοπλισμού πρόσδεσης",
     "Inspect mooring lines and equipment", "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"lead_deckhand_check", "all", "daily", "Επικεφαλής Ναύτης", "Lead Deckhand",
     "Έλεγχος εργασιών και ασφάλειας ομάδας καταστρώματος", "Check deck team tasks and safety",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"lead_deckhand_stores", "all", "weekly", "Επικεφαλής Ναύτης", "Lead Deckhand", "Απογραφή αναλωσίμων καταστρώματος",
     "Inventory deck consumables", "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"tender_predeparture", "all", "daily", "Χειριστής Βοηθητικού Σκάφους", "Tender Driver",
     "Έλεγχος tender πριν από τη χρήση", "Tender pre-departure inspection",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"tender_after_use", "all", "daily", "Χειριστής Βοηθητικού Σκάφους", "Tender Driver",
     "Καθαρισμός και ασφάλιση tender μετά τη χρήση", "Clean and secure tender after use",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"watersports_equipment", "all", "daily", "Εκπαιδευτής Θαλάσσιων Σπορ", "Watersports Instructor",
     "Έλεγχος σωσιβίων και εξοπλισμού θαλάσσιων σπορ", "Inspect watersports equipment and lifejackets",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"watersports_weather", "all", "daily", "Εκπαιδευτής Θαλάσσιων Σπορ", "Watersports Instructor",
     "Έλεγχος καιρού και περιοχής δραστηριοτήτων", "Review weather and activity area",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"second_engineer_round", "all", "daily", "Δεύτερος Μηχανικός", "Second Engineer",
     "Έλεγχος βοηθητικών μηχανημάτων και διαρροών", "Inspect auxiliary machinery and leaks",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"second_engineer_filters", "all", "weekly", "Δεύτερος Μηχανικός", "Second Engineer",
     "Έλεγχος φίλτρων και προγραμματισμένων εργασιών", "Review filters and scheduled maintenance",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"third_engineer_levels", "all", "daily", "Τρίτος Μηχανικός", "Third Engineer",
     "Έλεγχος στάθμης υγρών και χώρου μηχανών", "Check fluid levels and engine room",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"third_engineer_bilge", "all", "weekly", "Τρίτος Μηχανικός", "Third Engineer", "Έλεγχος σεντινών και συναγερμών",
     "Inspect bilges and alarms", "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"eto_electrical", "all", "daily", "Ηλεκτρολόγος / Ηλεκτρονικός", "ETO / Electrician",
     "Έλεγχος ηλεκτρικών πινάκων και συναγερμών", "Check electrical panels and alarms",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"eto_emergency_power", "all", "weekly", "Ηλεκτρολόγος / Ηλεκτρονικός", "ETO / Electrician",
     "Έλεγχος εφεδρικής τροφοδοσίας και φωτισμού", "Inspect backup power and emergency lighting",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"avit_network", "all", "daily", "Υπεύθυνος Οπτικοακουστικών & Πληροφορικής", "AV / IT Officer",
     "Έλεγχος Wi-Fi, δικτύου και βασικών συστημάτων", "Check Wi-Fi, network and core systems",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"avit_backup", "all", "weekly", "Υπεύθυνος Οπτικοακουστικών & Πληροφορικής", "AV / IT Officer",
     "Έλεγχος αντιγράφων ασφαλείας και ενημερώσεων", "Review backups and updates",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"chief_steward_guest", "all", "daily", "Αρχιθαλαμηπόλος", "Chief Steward/ess",
     "Έλεγχος ετοιμότητας χώρων φιλοξενίας", "Inspect guest-area readiness",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"chief_steward_supplies", "all", "weekly", "Αρχιθαλαμηπόλος", "Chief Steward/ess",
     "Έλεγχος αποθεμάτων φιλοξενίας και καθαρισμού", "Review hospitality and cleaning supplies",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"second_steward_cabins", "all", "daily", "Βοηθός Αρχιθαλαμηπόλου", "Second Steward/ess",
     "Έλεγχος καθαριότητας και εφοδιασμού καμπινών", "Check cabin cleanliness and supplies",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"second_steward_inventory", "all", "weekly", "Βοηθός Αρχιθαλαμηπόλου", "Second Steward/ess",
     "Απογραφή αναλωσίμων καμπινών", "Inventory cabin consumables",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"purser_requests", "all", "daily", "Υπεύθυνος Διοικητικής Υποστήριξης", "Purser",
     "Έλεγχος αιτημάτων και εκκρεμοτήτων φιλοξενίας", "Review guest requests and pending items",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"purser_supplies", "all", "weekly", "Υπεύθυνος Διοικητικής Υποστήριξης", "Purser",
     "Έλεγχος παραγγελιών και παραστατικών προμηθειών", "Review supply orders and receipts",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"housekeeper_wardrobes", "all", "daily", "Υπεύθυνος Καθαριότητας", "Housekeeper",
     "Έλεγχος καθαριότητας ντουλαπών και καμπινών", "Check wardrobes and cabin cleanliness",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"housekeeper_deep_clean", "all", "weekly", "Υπεύθυνος Καθαριότητας", "Housekeeper",
     "Γενικός καθαρισμός καμπινών και αποθηκευτικών χώρων", "Deep clean cabins and storage",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"laundry_sort", "all", "daily", "Υπεύθυνος Ιματισμού", "Laundry Steward/ess", "Διαλογή και έλεγχος ιματισμού",
     "Sort and inspect linen", "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"laundry_stock", "all", "weekly", "Υπεύθυνος Ιματισμού", "Laundry Steward/ess",
     "Απογραφή καθαρού ιματισμού και πετσετών", "Inventory clean linen and towels",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"sous_chef_prep", "all", "daily", "Βοηθός Αρχιμάγειρα", "Sous Chef", "Έλεγχος προετοιμασίας και υγιεινής κουζίνας",
     "Check galley preparation and hygiene", "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"sous_chef_expiry", "all", "daily", "Βοηθός Αρχιμάγειρα", "Sous Chef", "Έλεγχος λήξεων και αποθήκευσης τροφίμων",
     "Check food expiries and storage", "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"crew_chef_meals", "all", "daily", "Μάγειρας Πληρώματος", "Crew Chef",
     "Έλεγχος γευμάτων πληρώματος και προμηθειών", "Check crew meals and provisions",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"crew_chef_storage", "all", "daily", "Μάγειρας Πληρώματος", "Crew Chef",
     "Έλεγχος λήξεων και καθαριότητας τροφίμων", "Check food expiry and cleanliness",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"galley_assistant_sanitize", "all", "daily", "Βοηθός Κουζίνας", "Galley Assistant",
     "Καθαρισμός και απολύμανση επιφανειών κουζίνας", "Clean and sanitize galley surfaces",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"galley_assistant_store", "all", "daily", "Βοηθός Κουζίνας", "Galley Assistant",
     "Τακτοποίηση τροφίμων και έλεγχος λήξεων", "Organize food and check expiry dates",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"security_access", "all", "daily", "Υπεύθυνος Ασφαλείας", "Security Officer",
     "Έλεγχος πρόσβασης και ασφαλείας σκάφους", "Check vessel access and security",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"security_equipment", "all", "weekly", "Υπεύθυνος Ασφαλείας", "Security Officer",
     "Έλεγχος εξοπλισμού και διαδικασιών ασφαλείας", "Review security equipment and procedures",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"medic_readiness", "all", "daily", "Υγειονομικός", "Medic",
     "Έλεγχος ετοιμότητας φαρμακείου και υγειονομικού εξοπλισμού", "Check medical kit and equipment readiness",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"medic_expiry", "all", "monthly", "Υγειονομικός", "Medic", "Έλεγχος λήξεων υγειονομικών υλικών",
     "Check medical supply expiry dates", "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"hostess_wardrobes", "all", "daily", "Οικοδέσποινα / Θαλαμηπόλος", "Hostess / Stewardess",
     "Έλεγχος καθαριότητας στις ντουλάπες καμπινών", "Check cleanliness of cabin wardrobes",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"hostess_guest_areas", "all", "daily", "Οικοδέσποινα / Θαλαμηπόλος", "Hostess / Stewardess",
     "Έλεγχος καθαριότητας και ετοιμότητας χώρων επισκεπτών", "Check guest-area cleanliness and readiness",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"captain_guest_briefing", "all", "daily", "Καπετάνιος", "Captain", "Έλεγχος ενημέρωσης επιβατών για την ασφάλεια",
     "Check guest safety briefing", "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"skipper_predeparture", "all", "daily", "Κυβερνήτης", "Skipper", "Έλεγχος πριν από τον απόπλου",
     "Pre-departure checklist", "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"deckhand_guest_equipment", "all", "daily", "Ναύτης", "Deckhand", "Έλεγχος εξοπλισμού επισκεπτών στο κατάστρωμα",
     "Check guest deck equipment", "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"chief_engineer_overview", "all", "daily", "Αρχιμηχανικός", "Chief Engineer",
     "Επισκόπηση μηχανών και τεχνικών εκκρεμοτήτων", "Review machinery and technical issues",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"chef_menu_allergens", "all", "weekly", "Μάγειρας", "Chef", "Έλεγχος αλλεργιογόνων και σχεδιασμού μενού",
     "Review allergens and menu planning", "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"other_custom_review", "all", "weekly", "Άλλο / Προσαρμοσμένη ειδικότητα", "Other / Custom title",
     "Έλεγχος ανατεθειμένων εργασιών", "Review assigned duties",
     "Καταγραφή αποτελέσματος και αναφορά τυχόν προβλήματος στον υπεύθυνο.",
     "Record the outcome and report any issue to the supervisor."},
    {"monthly_rigging_check", "Sailing Yacht,Catamaran", "monthly", "Κυβερνήτης", "Captain",
     "Έλεγχος συρματόσχοινων (Standing Rigging)", "Standing rigging inspection",
     "Κορμοί, σταυροί, μπουλόνια, σφιγκτήρες.", "Shrouds, stays, turnbuckles, pins."},
    {"monthly_ropes_check", "Sailing Yacht,Catamaran", "monthly", "Κυβερνήτης", "Captain",
     "Έλεγχος σχοινιών (Running Rigging)", "Running rigging check", "Σχοινιά, μπλοκ, καραβόσχοινα.",
     "Ropes, blocks, halyards."},
    {"yearly_sails_check", "Sailing Yacht,Catamaran", "yearly", "Κυβερνήτης", "Captain", "Επιθεώρηση πανιών",
     "Sails inspection", "Ραφές, σατούες, UV protection.", "Seams, battens, UV protection."},
    {"yearly_winches_service", "Sailing Yacht,Catamaran", "yearly", "Μηχανικός", "Engineer", "Service βαρούλκων",
     "Winches service", "Καθαρισμός, λίπανση, έλεγχος.", "Clean, lubricate, check."},
    {"monthly_trim_tabs", "Motor Yacht", "monthly", "Μηχανικός", "Engineer", "Έλεγχος Trim Tabs", "Trim tabs check",
     "Κίνηση πτερυγίων & στάθμη υδραυλικού.", "Tab movement & hydraulic fluid level."},
    {"yearly_sterndrive_bellows", "Motor Yacht", "yearly", "Μηχανικός", "Engineer", "Έλεγχος φουσκών (Bellows)",
     "Sterndrive bellows", "Ελαστικά φουσκιά μετάδοσης/εξάτμισης.", "Drive & exhaust bellows."},
    {"yearly_propeller_check", "Motor Yacht", "yearly", "Μηχανικός", "Engineer", "Έλεγχος προπέλας", "Propeller check",
     "Ζυγοστάθμιση, καθαρισμός.", "Balance, clean."},
    {"monthly_tubes_pressure", "RIB", "monthly", "Ναύτης", "Deckhand", "Έλεγχος πίεσης tubes", "Tubes pressure check",
     "Πίεση σε όλους τους θαλάμους & βαλβίδες.", "Pressure in all chambers & valves."},
    {"yearly_tubes_condition", "RIB", "yearly", "Μηχανικός", "Engineer", "Έλεγχος κατάστασης tubes",
     "Tubes condition check", "Ρωγμές, UV damage, ραφές.", "Cracks, UV damage, seams."},
    {"monthly_fishing_gear", "Fishing Boat", "monthly", "Ναύτης", "Deckhand", "Έλεγχος αλιευτικού εξοπλισμού",
     "Fishing gear check", "Δίχτυα, καλάμια, βαρούλκα.", "Nets, rods, winches."},
    {"monthly_wood_care", "Traditional Wooden Boat", "monthly", "Μηχανικός", "Engineer", "Συντήρηση ξύλινων μερών",
     "Wood care", "Ρωγμές, βερνίκωμα, μυκητοκτόνο.", "Cracks, varnish, fungicide."},
    {"weekly_wood_leaks", "Traditional Wooden Boat", "weekly", "Ναύτης", "Deckhand", "Έλεγχος διαρροών ξύλινων αρμών",
     "Wood joints leak check", "Οπτικός έλεγχος αρμών για νερά.", "Visual check of joints for water."},
};

// Maps five Greek role texts straight to crew title ids and gives an empty string for any other
// text. These roles are fixed by hand because the title can't always be told from the entry's own
// words: "Κυβερνήτης" stands beside "Captain" in most of its entries, yet belongs to "skipper".
// The task with "Καπετάνιος" also says "Captain"; it isn't listed here and is resolved through the
// title table.
QString maintenanceLegacyRoleId(const QString& role)
{
    // Pairs of role text and title id. An id on the right must exist in the crew title table,
    // because all() uses the title it finds for it without a further test. The texts on the left
    // must match the stored roles letter for letter, accents included. Adding a pair affects more
    // than this table: specialtyId() asks here before it compares title texts, so a new pair also
    // overrides a title that bears the same Greek name.
    static const char* const legacy[][2] = {
        {"Κυβερνήτης", "skipper"}, {"Μηχανικός", "chief_engineer"}, {"Ναύτης", "deckhand"}, {"Καμαρώτος", "hostess"},
        {"Μάγειρας", "chef"},
    };
    for (const auto& entry : legacy) {
        // The whole text is compared, so longer roles containing a listed word are not caught:
        // "Μάγειρας" gives "chef", while "Μάγειρας Πληρώματος" passes through and is looked up
        // among the titles. The same holds for "Δεύτερος Μηχανικός" and "Επικεφαλής Ναύτης". The
        // Greek side has to be decoded as UTF-8, since Latin-1 would turn each letter into two
        // wrong characters; the ids are plain ASCII.
        if (role == QString::fromUtf8(entry[0]))
            return QString::fromLatin1(entry[1]);
    }
    // Empty means "not one of these roles", and the caller goes on searching. It is not an id and
    // must not be passed on as one.
    return {};
}

} // namespace

// Finds the crew title id for a task from its "role_el" column, which may hold an id, one of the
// five listed role texts, or a title's Greek or English name. The attempts run from the most
// definite to the loosest, and the first hit ends the search. "Μηχανικός" is no id, but is listed,
// and gives "chief_engineer". "Λοστρόμος" is neither, so the titles are searched for that name. A
// text found nowhere gives "other", so the caller has an id in every case.
QString MaintenanceDefaults::specialtyId(const Row& task)
{
    // This is the one column read, so a row holding nothing else is enough, and all() relies on
    // that. The Greek column may also contain an id or an English name; the steps below allow for
    // both.
    const QString role = task.value(QStringLiteral("role_el")).toText();
    // A role that is already a title id is returned as it stands. This comes first so that a task
    // saved with an id keeps it and is not compared with display texts, which may change while the
    // id stays.
    if (findCrewTitleLabel(role))
        return role;
    // Asked before the titles' own names, so the fixed pairs win when a text occurs in both
    // places. "Ναύτης" gives "deckhand" whatever the titles are called. With the order reversed,
    // the result would depend on which title happened to bear that name.
    const QString legacy = maintenanceLegacyRoleId(role);
    if (!legacy.isEmpty())
        return legacy;
    // The titles are tried in table order and the first match is taken, so if two titles shared a
    // name, the earlier one would get the task. This is how the catalogue's roles outside the five
    // listed ones reach their ids, which means that rewording a title's Greek name can cut off the
    // entries using the old wording. Those would then come out as "other" without any error.
    for (const CrewTitleLabel& title : crewTitleLabels()) {
        // Either language will do, since the column can hold an English name despite its own. The
        // comparison is exact: a difference in case, an accent or a trailing blank is enough to
        // miss.
        if (title.greek == role || title.english == role)
            return title.id;
    }
    // The last resort for free text and for names no title bears. It is an ordinary title id with
    // its own entry in the title table, so callers can look it up like the others and need no
    // special case for an unknown role.
    return QStringLiteral("other");
}

// Builds the full list, for all boat types, in catalogue order. The result belongs to the caller.
// The work is repeated on every call, including a title search for each entry, so a caller that
// needs the list several times should keep it.
Rows MaintenanceDefaults::all()
{
    Rows rows;
    // The array's own size gives the number of rows, because each entry yields exactly one.
    // Reserving it up front avoids moving the rows already made while the list grows.
    rows.reserve(std::size(maintenanceCatalogue));
    for (const MaintenanceCatalogueTask& task : maintenanceCatalogue) {
        // The entry's Greek role is wrapped in a row with a single column, so that catalogue tasks
        // and tasks from elsewhere go through the same rules. For "daily_vhf_check" the role is
        // "Κυβερνήτης", and the id comes out as "skipper".
        const QString id = specialtyId(Row{{QStringLiteral("role_el"), task.roleEl}});
        // Every id specialtyId gives, "other" included, is in the title table.
        const CrewTitleLabel* title = findCrewTitleLabel(id);
        // The role columns take the title's texts, not the entry's, so a row shows the same
        // wording as the crew title it belongs to. "daily_engine_oil_check" says "Engineer" in the
        // catalogue, but its row carries the English name of the title "chief_engineer". The id
        // goes in as "specialty_id", so readers of the row needn't derive it from the role again.
        // The column names are what other code looks up, "boat_types" in the filter below among
        // them, so renaming one means changing its readers too.
        rows.push_back(Row{
            {QStringLiteral("key"), task.key},
            {QStringLiteral("boat_types"), task.boatTypes},
            {QStringLiteral("category"), task.category},
            {QStringLiteral("role_el"), title->greek},
            {QStringLiteral("role_en"), title->english},
            {QStringLiteral("name_el"), task.nameEl},
            {QStringLiteral("name_en"), task.nameEn},
            {QStringLiteral("desc_el"), task.descEl},
            {QStringLiteral("desc_en"), task.descEn},
            {QStringLiteral("specialty_id"), id},
        });
    }
    return rows;
}

// Gives the tasks for one kind of boat: those meant for all boats plus those that list the given
// type. Without a type, or with one the catalogue doesn't know, the shared tasks alone are
// returned; neither case is an error. A "Catamaran" gets four tasks on top of the shared ones,
// namely the two rigging checks, the sails and the winches. A "RIB" gets two, both about its
// tubes. The type has to be spelt as in the catalogue, in English and with the same capitals.
Rows MaintenanceDefaults::getTasksForVesselType(const std::optional<QString>& vesselType)
{
    Rows chosen;
    // The list returned by all() is a temporary that lives until the loop ends. Nobody else sees
    // it, so a chosen row can be moved out of it instead of copied. The row must not be used after
    // that move, which is why its boat types are read first.
    for (Row& row : all()) {
        const SqlValue types = row.value(QStringLiteral("boat_types"));
        // A row without boat types counts as meant for all boats. The catalogue's own entries all
        // have a value here, so this decides nothing for them; it settles what a missing value
        // would mean.
        const QString text = types.isNull() ? QStringLiteral("all") : types.toText();
        // "all" is tested first, and that test needs no vessel type; the type is then checked for
        // presence before it is read. Splitting makes the match one of whole names: "Sailing
        // Yacht,Catamaran" becomes two parts, so "Catamaran" matches, while "Yacht" does not,
        // although a plain text search would find it. "Motor Yacht" is not among the two parts
        // either, so a motor yacht gets no sail tasks.
        if (text == QLatin1String("all") || (vesselType && text.split(QLatin1Char(',')).contains(*vesselType)))
            chosen.push_back(std::move(row));
    }
    // Catalogue order is kept, so the shared tasks stand before those for the boat type. The list
    // is never empty, because the shared tasks are chosen whatever type was given.
    return chosen;
}

} // namespace pelorin

/*
 * Holds the built-in emergency kinds: their names, colours, alarm texts and steps in Greek and
 * English. musterKinds hands out one shared table, and title, alarm and steps pick the wanted
 * language from an entry's pairs. The texts are compiled in, so reading them needs neither
 * database nor network. An entry's key ties it to the rest: MusterKindCard looks up the plan's
 * duties and assignees by it and musterKindPixmap chooses the sign by it, so changing a key cuts
 * the kind off from what a plan holds under the old one.
 */
#include "app/safety/muster_kinds.h"

#include "app/core/texts.h"

namespace pelorin {

// Returns the heading by value, chosen by pickText from the entry's two titles. The Greek one
// carries an English term after a slash, as in «Πυρκαγιά / Fire», while the English one of the
// same kind is just Fire, so the two are not word-for-word translations and neither can be derived
// from the other.
QString MusterKind::title(const QString& language) const
{
    return pickText(language, titleEl, titleEn);
}

// Chosen through pickText, as in title. The result is a full sentence telling people what to shout
// or sound, and MusterKindCard puts it into a label unchanged. For abandon ship it also holds the
// rule that the captain must give the order, so shortening that text would drop the rule from the
// card's alarm section.
QString MusterKind::alarm(const QString& language) const
{
    return pickText(language, alarmEl, alarmEn);
}

// Returns a reference to the entry's own list, not a copy, so the result lives as long as the kind
// it was asked from: entries of musterKinds stay to the end of the program, but a temporary
// MusterKind would leave it dangling. The test is exact and has no error case: "el" gives the
// Greek list, while "en", an empty string or "el_GR" give the English one. title and alarm choose
// through pickText instead, so a further language has to be handled in both places or the card
// would mix languages.
const QStringList& MusterKind::steps(const QString& language) const
{
    return language == QLatin1String("el") ? stepsEl : stepsEn;
}

// The entries come in the order fire, abandon, mob, medical, and a caller that walks the vector
// gets them so. A new kind needs a unique key, since the plan is looked up by it, made of letters,
// digits or underscores, since MusterKindCard puts it into an object name and a style sheet
// selector: fire becomes musterCard_fire. It also needs a branch in musterKindPixmap, where an
// unknown key falls through to the medical case sign.
const std::vector<MusterKind>& musterKinds()
{
    // Entries are filled by position: key, Greek title, English title, accent, tint, Greek alarm,
    // English alarm, Greek steps, English steps. Neighbouring fields share a type, so two swapped
    // strings or colours would still compile. The six-digit colours are opaque, because QColor
    // ignores the alpha of a plain RGB number: 0xC62828 is red 198, green 40, blue 40. The accent
    // must be dark enough for the badge's white sign, the tint light enough for near-black text.
    // The step lists run in parallel, four per language, without numbers, as the card numbers them
    // by position.
    static const std::
        vector<MusterKind>
            kinds{
                {QStringLiteral("fire"),
                 QStringLiteral("Πυρκαγιά / Fire"),
                 QStringLiteral("Fire"),
                 QColor(0xC62828),
                 QColor(0xFFEBEE),
                 QStringLiteral("Ειδοποίηση «ΦΩΤΙΑ!» και ενεργοποίηση του διαθέσιμου συναγερμού του σκάφους."),
                 QStringLiteral("Shout “FIRE!” and activate the vessel’s available alarm."),
                 {
                     QStringLiteral(
                         "Εντοπισμός και συναγερμός: φώναξε «ΦΩΤΙΑ!», ενημέρωσε τον πλοίαρχο και απομάκρυνε άτομα από καπνό ή φλόγες χωρίς να εκτεθείς σε κίνδυνο."),
                     QStringLiteral(
                         "Συγκέντρωση και καταμέτρηση: οδήγησε τους επιβάτες στο προκαθορισμένο ασφαλές σημείο συγκέντρωσης. Έλεγξε τον αριθμό των ατόμων και προετοίμασε σωσίβια εφόσον ζητηθεί."),
                     QStringLiteral(
                         "Περιορισμός της πυρκαγιάς: μόνο εφόσον είναι ασφαλές, απομόνωσε τις κατάλληλες παροχές καυσίμου, αερίου ή ηλεκτρικού ρεύματος και κλείσε τα σχετικά ανοίγματα. Χρησιμοποίησε κατάλληλο πυροσβεστήρα μόνο με εκπαίδευση και ασφαλή διαφυγή. Μην ανοίγεις χώρο με πιθανή πυρκαγιά χωρίς εκτίμηση κινδύνου."),
                     QStringLiteral(
                         "Επικοινωνία και αποφάσεις: ο πλοίαρχος εκτιμά την εξέλιξη, ενημερώνει τις αρμόδιες αρχές με VHF Ch. 16 / DSC όταν απαιτείται και οργανώνει την πιθανή εγκατάλειψη. MAYDAY σε άμεσο σοβαρό κίνδυνο, PAN PAN σε επείγουσα κατάσταση χωρίς άμεσο κίνδυνο ζωής."),
                 },
                 {
                     QStringLiteral(
                         "Detection and alarm: shout “FIRE!”, alert the captain and move everyone away from smoke and flames without putting yourself at risk."),
                     QStringLiteral(
                         "Assembly and headcount: lead passengers to the designated safe muster station. Account for everyone and prepare lifejackets if instructed."),
                     QStringLiteral(
                         "Fire containment: only when safe, isolate relevant fuel, gas or electrical supplies and close appropriate openings. Use a suitable extinguisher only if trained and with a clear escape route. Do not open a potentially burning compartment without assessing the risk."),
                     QStringLiteral(
                         "Communication and decisions: the captain assesses the situation, contacts authorities via VHF Ch. 16 / DSC when needed and prepares for possible abandonment. Use MAYDAY for grave and imminent danger, PAN PAN for urgency without immediate grave danger."),
                 }},
                {QStringLiteral("abandon"),
                 QStringLiteral("Εγκατάλειψη / Abandon ship"),
                 QStringLiteral("Abandon Ship"),
                 QColor(0x1764A0),
                 QColor(0xE8F1FC),
                 QStringLiteral(
                     "Γενικός συναγερμός, όπου προβλέπεται: επτά ή περισσότεροι σύντομοι ήχοι και ένας μακρύς. Η εγκατάλειψη γίνεται μόνο με ρητή εντολή πλοιάρχου."),
                 QStringLiteral(
                     "General emergency alarm, where applicable: seven or more short blasts followed by one prolonged blast. Abandon only on the captain’s explicit order."),
                 {
                     QStringLiteral(
                         "Απόφαση: ο πλοίαρχος αξιολογεί την κατάσταση και δίνει ρητή εντολή εγκατάλειψης. Παραμένουμε στο σκάφος όσο αυτό αποτελεί την ασφαλέστερη επιλογή."),
                     QStringLiteral(
                         "Προετοιμασία: συγκέντρωσε και καταμέτρησε πλήρωμα και επιβάτες. Έλεγξε σωσίβια, κατάλληλη ένδυση και βοήθησε παιδιά ή άτομα με μειωμένη κινητικότητα."),
                     QStringLiteral(
                         "Σωστικά μέσα: προετοίμασε τη σωσίβια σχεδία σύμφωνα με τις οδηγίες του κατασκευαστή και το σχέδιο του σκάφους. Εξασφάλισε, όπου είναι ασφαλές, φορητό VHF, EPIRB, μέσα σήμανσης, νερό και φαρμακείο. Μην αποδεσμεύεις τη σχεδία πρόωρα."),
                     QStringLiteral(
                         "Σήμα κινδύνου και επιβίβαση: εξέπεμψε MAYDAY / DSC distress alert όταν απαιτείται, με θέση και αριθμό επιβαινόντων. Ακολούθησε τις οδηγίες του πλοιάρχου για ασφαλή επιβίβαση και απομάκρυνση από το σκάφος."),
                 },
                 {
                     QStringLiteral(
                         "Decision: the captain assesses the danger and explicitly orders abandonment. Remain aboard while the vessel is the safest option."),
                     QStringLiteral("Preparation: muster and count crew and passengers. Check lifejackets and protective clothing; assist children and anyone with limited mobility."),
                     QStringLiteral(
                         "Survival equipment: prepare the liferaft following its manufacturer’s instructions and the vessel plan. If safe, collect portable VHF, EPIRB, signalling equipment, water and first-aid kit. Do not release the liferaft prematurely."),
                     QStringLiteral(
                         "Distress call and boarding: transmit MAYDAY / DSC distress alert when required, giving position and persons aboard. Follow the captain’s instructions for safe boarding and moving clear of the vessel."),
                 }},
                {QStringLiteral("mob"),
                 QStringLiteral("Άνθρωπος στη θάλασσα / MOB"),
                 QStringLiteral("Man Overboard / MOB"),
                 QColor(0x087E89),
                 QColor(0xE1F4F2),
                 QStringLiteral("Δυνατή κραυγή «ΑΝΘΡΩΠΟΣ ΣΤΗ ΘΑΛΑΣΣΑ!» και άμεση ειδοποίηση του κυβερνήτη."),
                 QStringLiteral("Shout “MAN OVERBOARD!” and immediately alert the skipper."),
                 {
                     QStringLiteral(
                         "Οπτική επαφή: φώναξε «ΑΝΘΡΩΠΟΣ ΣΤΗ ΘΑΛΑΣΣΑ!» και δήλωσε την πλευρά πτώσης. Όρισε παρατηρητή που δείχνει συνεχώς προς τον άνθρωπο στο νερό."),
                     QStringLiteral(
                         "Πλευστικά μέσα: ρίξε αμέσως σωσίβιο ή άλλο κατάλληλο πλευστικό μέσο προς το άτομο. Ενεργοποίησε MOB στο GPS/plotter εφόσον υπάρχει και καταχώρισε τη θέση."),
                     QStringLiteral(
                         "Ασφαλής επιστροφή: ο πλοίαρχος εκτελεί τον κατάλληλο ελιγμό με βάση άνεμο, κύμα, πανιά και κίνηση. Διατήρησε συνεχή οπτική επαφή και έλεγχο του κινδύνου από την προπέλα."),
                     QStringLiteral(
                         "Ανάκτηση και βοήθεια: προσέγγισε με ασφαλή ταχύτητα και εξουδετέρωσε τον κίνδυνο της προπέλας πριν από την ανάκτηση. Χρησιμοποίησε κατάλληλα μέσα ανέλκυσης, αντιμετώπισε υποθερμία ή αναπνευστικό πρόβλημα και ζήτησε έγκαιρα βοήθεια μέσω VHF Ch. 16."),
                 },
                 {
                     QStringLiteral(
                         "Keep sight: shout “MAN OVERBOARD!” and identify the side of the fall. Assign a lookout to point continuously at the person in the water."),
                     QStringLiteral(
                         "Flotation: immediately throw a lifebuoy or other suitable flotation aid towards the person. Activate MOB on the GPS/plotter if available and mark the position."),
                     QStringLiteral(
                         "Safe return: the captain chooses the appropriate manoeuvre for wind, sea, sails and traffic. Maintain visual contact and manage propeller hazards."),
                     QStringLiteral(
                         "Recovery and assistance: approach at safe speed and eliminate propeller danger before recovery. Use appropriate recovery equipment, address hypothermia or breathing problems and request help promptly on VHF Ch. 16."),
                 }},
                {QStringLiteral("medical"),
                 QStringLiteral("Ιατρικό περιστατικό / Medical"),
                 QStringLiteral("Medical Emergency"),
                 QColor(0x008FB6),
                 QColor(0xE3F5FB),
                 QStringLiteral("Προφορική ειδοποίηση «ΙΑΤΡΙΚΟ ΠΕΡΙΣΤΑΤΙΚΟ!» και άμεση κλήση βοήθειας."),
                 QStringLiteral("Shout “MEDICAL EMERGENCY!” and call for assistance immediately."),
                 {
                     QStringLiteral(
                         "Ασφάλεια σκηνής: βεβαιώσου ότι δεν υπάρχουν άμεσοι κίνδυνοι από ηλεκτρισμό, φωτιά, εξοπλισμό ή κίνηση του σκάφους. Ειδοποίησε αμέσως τον πλοίαρχο."),
                     QStringLiteral(
                         "Αρχική αξιολόγηση: έλεγξε ανταπόκριση και φυσιολογική αναπνοή. Αν ο ασθενής δεν ανταποκρίνεται και δεν αναπνέει φυσιολογικά, κάλεσε άμεσα βοήθεια, ξεκίνα ΚΑΡΠΑ σύμφωνα με την εκπαίδευσή σου και χρησιμοποίησε AED όταν υπάρχει, ακολουθώντας τις οδηγίες του."),
                     QStringLiteral(
                         "Επικοινωνία και εξοπλισμός: σε σοβαρό περιστατικό κάλεσε 112 ή επικοινώνησε με τις αρχές μέσω VHF Ch. 16 για ιατρική συνδρομή. Φέρε φαρμακείο και διαθέσιμο AED. Ανάθεσε συγκεκριμένα καθήκοντα σε διαθέσιμα άτομα."),
                     QStringLiteral(
                         "Φροντίδα και καταγραφή: έλεγξε σοβαρή αιμορραγία με άμεση πίεση όπου ενδείκνυται, παρακολούθησε αναπνοή και ανταπόκριση και κατέγραψε ώρες, συμπτώματα και ενέργειες. Μην μετακινείς τραυματία χωρίς λόγο ασφάλειας ή οδηγία διασώστη."),
                 },
                 {
                     QStringLiteral(
                         "Scene safety: check for immediate hazards from electricity, fire, equipment or vessel movement. Notify the captain immediately."),
                     QStringLiteral(
                         "Initial assessment: check responsiveness and normal breathing. If unresponsive and not breathing normally, call for help immediately, start CPR according to your training and use an AED if available, following its prompts."),
                     QStringLiteral(
                         "Communication and equipment: for serious incidents call 112 or contact the authorities on VHF Ch. 16 for medical assistance. Bring the first-aid kit and any available AED. Assign specific tasks to those present."),
                     QStringLiteral(
                         "Care and records: control severe bleeding with direct pressure where appropriate, monitor breathing and responsiveness, and record times, symptoms and actions. Do not move an injured person unless safety requires it or rescuers advise it."),
                 }},
            };
    // The local static is built on the first call, once even if several threads call at the same
    // time, and is const, so references to the vector and its entries stay valid until the program
    // ends. A caller must copy an entry to alter it.
    return kinds;
}

} // namespace pelorin

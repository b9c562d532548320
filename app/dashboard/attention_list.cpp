/*
 * Builds the dashboard's attention list and its counters, and supplies the wording and filter
 * rules that go with them. summarize passes one AttentionSummary through the add helpers, which
 * append items and raise counters, and then sorts the items once at the end. The type texts the
 * helpers write are the same ones dashboardSortRank and matchesFilter compare, so a change to one
 * must be made in all of them. Labels are made in the input's language, so another language needs
 * a new summary.
 */
#include "app/dashboard/attention_list.h"

#include "app/core/texts.h"
#include "app/dashboard/dashboard_values.h"

#include <algorithm>
#include <array>
#include <limits>

namespace pelorin::attention_list {

namespace {

// Plain pointers to UTF-8 literals let the table be constexpr; documentName makes the QString on
// use.
struct DashboardDocumentName {
    const char* key;
    const char* english;
    const char* greek;
};

// The size must match the entries: one too many does not compile, but one too few compiles and
// leaves null pointers in the last place.
constexpr std::array<DashboardDocumentName, 27> kDashboardDocumentNames{{
    {"eepsepa", "Professional Pleasure Vessel Form", "ΕΕΠΣΕΠΑ"},
    {"nationality", "Certificate of Nationality", "Έγγραφο Εθνικότητας"},
    {"general_inspection", "General Inspection Protocol", "Πρωτόκολλο Γενικής Επιθεώρησης"},
    {"tonnage_certificate", "Tonnage Certificate", "Πιστοποιητικό Καταμέτρησης"},
    {"capacity_confirmation", "Capacity Confirmation", "Επιβεβαίωση Χωρητικότητας"},
    {"e_registry", "e-Registry Registration", "Βεβαίωση e-Μητρώου"},
    {"insurance", "Insurance Policy", "Ασφαλιστήριο Συμβόλαιο"},
    {"tepai", "TEPAI", "ΤΕΠΑΗ"},
    {"clearing_company", "Clearing Company", "Εκκαθαρίστρια Εταιρεία"},
    {"shore_maintenance", "Shore Maintenance Agreement", "Σύμβαση Συντήρησης Ξηράς"},
    {"owner_company_representation", "Shipowning Representation", "Εκπροσώπηση Πλοιοκτήτριας"},
    {"radio_license", "VHF Radio License", "Άδεια VHF"},
    {"liferaft_inspection", "Liferaft Inspection", "Επιθεώρηση Σωσίβιας Σχεδίας"},
    {"life_jackets", "Life Jackets", "Σωσίβια"},
    {"life_rings", "Life Rings", "Σωσίβιοι Κύκλοι"},
    {"life_belts", "Life Belts", "Σωσίβιες Ζώνες"},
    {"hydrostatic_release", "Hydrostatic Release", "Βαλβίδα Υδροστατικής"},
    {"fire_extinguisher_inspection", "Fire Extinguisher Inspection", "Επιθεώρηση Πυροσβεστήρων"},
    {"dry_powder_extinguisher", "Dry Powder Extinguisher", "Πυροσβεστήρας Ξηράς Σκόνης"},
    {"co2_extinguisher", "CO₂ Extinguisher", "Πυροσβεστήρας CO₂"},
    {"foam_extinguisher", "Foam Extinguisher", "Πυροσβεστήρας Αφρού"},
    {"water_extinguisher", "Water Extinguisher", "Πυροσβεστήρας Νερού"},
    {"parachute_flares", "Parachute Flares", "Φωτοβολίδες Αλεξιπτώτου"},
    {"hand_flares", "Hand Flares", "Βεγγαλικά Χειρός"},
    {"smoke_signals", "Smoke Signals", "Καπνογόνα"},
    {"epirb_certificate", "EPIRB Certificate", "Πιστοποιητικό EPIRB"},
    {"epirb_battery", "EPIRB Battery", "Μπαταρία EPIRB"},
}};

// Exact, case-sensitive search. The result points into the static table, so it stays valid and
// must not be deleted; null means the key is not known.
const DashboardDocumentName* findDashboardDocument(const QString& key)
{
    for (const DashboardDocumentName& entry : kDashboardDocumentNames) {
        if (key == QLatin1String(entry.key))
            return &entry;
    }
    return nullptr;
}

// Lower ranks come first in the list: a shortage (2) stands below an overdue service (1) but above
// a document that is only about to expire (3). A type not named here gets 99 and goes to the end.
int dashboardSortRank(const QString& type)
{
    if (type == QLatin1String("expired"))
        return 0;
    if (type == QLatin1String("service_overdue"))
        return 1;
    if (type == QLatin1String("shortage"))
        return 2;
    if (type == QLatin1String("expiring"))
        return 3;
    if (type == QLatin1String("service"))
        return 4;
    return 99;
}

// Returns the first text that is not blank, already trimmed, or the untitled wording when all are
// blank. The pointers must not be null and need to stay valid only for the call.
QString dashboardFirstText(std::initializer_list<const QString*> values, const QString& language)
{
    for (const QString* value : values) {
        const QString text = value->trimmed();
        if (!text.isEmpty())
            return text;
    }
    return pickText(language, QStringLiteral("Χωρίς ονομασία"), QStringLiteral("Untitled"));
}

// Expired and expiring documents and medical items.
void addExpiryItems(const std::vector<ExpiringRecord>& records, const QString& source, const AttentionInput& input,
                    AttentionSummary& summary)
{
    for (const ExpiringRecord& record : records) {
        // Tested before the date, so a record marked as never expiring is not counted as invalid
        // for having none.
        if (record.noExpiry)
            continue;
        // Such a record raises the counter but gets no list entry, as there are no days to show or
        // sort by.
        if (!record.expiry) {
            ++summary.invalidExpiry;
            continue;
        }
        // Negative once the day has passed. With a window of 30, yesterday gives -1 and is
        // expired, today gives 0 and is expiring, day 30 still counts and day 31 is left out.
        const qint64 days = input.today.daysTo(*record.expiry);
        QString kind;
        if (days < 0) {
            ++summary.expired;
            kind = QStringLiteral("expired");
        } else if (days > input.windowDays) {
            continue;
        } else {
            ++summary.expiring;
            kind = QStringLiteral("expiring");
        }
        // Values follow the field order of AttentionItem. source is used twice: to choose the name
        // and as the item type.
        summary.items.push_back({kind, itemName(record.names, source, input.language), daysLabel(days, input.language),
                                 double(days), record.code, source});
    }
}

void addShortageItems(const std::vector<ExpiringRecord>& medical, const QString& language, AttentionSummary& summary)
{
    // With no medical records nothing is known about quantities, so an empty list counts as
    // incomplete.
    summary.quantitiesComplete = !medical.empty();
    for (const ExpiringRecord& record : medical) {
        const std::optional<double>& required = record.requiredQuantity;
        const std::optional<double>& onBoard = record.quantity;
        // An unknown or negative quantity clears the flag for the whole summary, but only this
        // record is skipped; shortages in the others are still counted.
        if (!required || !onBoard || *required < 0 || *onBoard < 0) {
            summary.quantitiesComplete = false;
            continue;
        }
        // A required quantity of 0 is never short. With 5 required, 5 on board is enough, while 2
        // on board gives a shortage of 3.
        if (!(*required > 0 && *onBoard < *required))
            continue;
        ++summary.shortage;
        using dashboard_values::plainNumber;
        // The three values go in with one arg call, so text inserted for one marker is not
        // searched for the next.
        const QString subtitle = pickText(language, QStringLiteral("Επί σκάφους: %1 / %2 · Λείπουν %3"),
                                          QStringLiteral("On board: %1 / %2 · Missing %3"))
                                     .arg(plainNumber(*onBoard), plainNumber(*required),
                                          plainNumber(*required - *onBoard));
        summary.items.push_back({QStringLiteral("shortage"),
                                 itemName(record.names, QStringLiteral("medical"), language), subtitle, std::nullopt,
                                 record.code, QStringLiteral("medical")});
    }
}

void addServiceItems(const std::vector<ServiceTaskStatus>& tasks, const QString& language, AttentionSummary& summary)
{
    for (const ServiceTaskStatus& task : tasks) {
        // Lowered first, so the stored status may be in any case. Statuses other than overdue and
        // soon add nothing.
        const QString status = task.status.toLower();
        const bool overdue = status == QLatin1String("overdue");
        if (!overdue && status != QLatin1String("soon"))
            continue;
        // One counter covers both kinds, although the items below get different types and ranks.
        ++summary.service;
        QStringList parts;
        parts << (overdue
                      ? pickText(language, QStringLiteral("Εκπρόθεσμο service"), QStringLiteral("Overdue service"))
                      : pickText(language, QStringLiteral("Πλησιάζει service"), QStringLiteral("Service due soon")));
        const std::optional<double>& daysLeft = task.daysLeft;
        // Without a day count the subtitle is the status wording alone.
        if (daysLeft) {
            using dashboard_values::plainNumber;
            // The sign chooses the wording, independently of the status. A value of 4 is shown as
            // days to go, while -3 is negated and shown as 3 days overdue.
            if (*daysLeft >= 0)
                parts << pickText(language, QStringLiteral("σε %1 ημέρες"), QStringLiteral("in %1 days"))
                             .arg(plainNumber(*daysLeft));
            else
                parts << plainNumber(-*daysLeft)
                        + pickText(language, QStringLiteral(" ημέρες καθυστέρηση"), QStringLiteral(" days overdue"));
        }
        // The empty source keeps itemName away from the document table, so a task's own names are
        // used even if its code equals a document key.
        summary.items.push_back({overdue ? QStringLiteral("service_overdue") : QStringLiteral("service"),
                                 itemName(task.names, QString(), language), parts.join(QStringLiteral(" · ")), daysLeft,
                                 task.taskKey, QStringLiteral("service")});
    }
}

} // namespace

QString documentName(const QString& key, const QString& language)
{
    const DashboardDocumentName* entry = findDashboardDocument(key);
    if (!entry)
        return key;
    return pickText(language, QString::fromUtf8(entry->greek), QString::fromUtf8(entry->english));
}

QString itemName(const AttentionNames& names, const QString& source, const QString& language)
{
    // For a known document the table's name wins over any name stored in the record. An unknown
    // code goes on to the names below.
    if (source == QLatin1String("document") && findDashboardDocument(names.code))
        return documentName(names.code, language);
    // The name in the screens' language first, then in the other one.
    const QString name = pickText(language, names.nameEl, names.nameEn);
    // The arguments are swapped on purpose to get the other language: on an English screen this is
    // the Greek name, shown when the English one is blank.
    const QString otherName = pickText(language, names.nameEn, names.nameEl);
    const QString title = pickText(language, names.titleEl, names.titleEn);
    // The order is the preference: names, the title in the screens' language, the texts without a
    // language, and then the bare code or task key as a last resort.
    return dashboardFirstText({&name, &otherName, &title, &names.name, &names.title, &names.code, &names.taskKey},
                              language);
}

QString daysLabel(qint64 days, const QString& language)
{
    // Uses the same sign as addExpiryItems; -12 is turned round and shown as 12 days ago.
    if (days < 0)
        return pickText(language, QStringLiteral("Έληξε πριν %1 ημέρες"), QStringLiteral("Expired %1 days ago"))
            .arg(-days);
    if (days == 0)
        return pickText(language, QStringLiteral("Λήγει σήμερα"), QStringLiteral("Expires today"));
    return pickText(language, QStringLiteral("Λήγει σε %1 ημέρες"), QStringLiteral("Expires in %1 days")).arg(days);
}

QString filterLabel(const std::optional<QString>& filter, int windowDays, const QString& language)
{
    if (!filter)
        return {};
    if (*filter == QLatin1String("expired"))
        return pickText(language, QStringLiteral("Ληγμένα στοιχεία"), QStringLiteral("Expired items"));
    if (*filter == QLatin1String("expiring"))
        return pickText(language, QStringLiteral("Λήξεις εντός %1 ημερών"), QStringLiteral("Expiring within %1 days"))
            .arg(windowDays);
    if (*filter == QLatin1String("shortage"))
        return pickText(language, QStringLiteral("Είδη για συμπλήρωση"), QStringLiteral("Items to replenish"));
    if (*filter == QLatin1String("service"))
        return pickText(language, QStringLiteral("Προσεχή και εκπρόθεσμα service"),
                        QStringLiteral("Upcoming and overdue service"));
    // An unknown filter gets an empty heading, the same as no filter.
    return {};
}

bool matchesFilter(const AttentionItem& item, const std::optional<QString>& filter)
{
    if (!filter)
        return true;
    // Compared by item type because the service filter covers two types, service and
    // service_overdue. The other filters equal the item's type.
    if (*filter == QLatin1String("service"))
        return item.itemType == QLatin1String("service");
    return item.type == *filter;
}

std::optional<QString> toggledFilter(const std::optional<QString>& current, const QString& value)
{
    // With "expired" active, picking "expired" returns no filter, while picking "service" replaces
    // it.
    if (current && *current == value)
        return std::nullopt;
    return value;
}

AttentionSummary summarize(const AttentionInput& input)
{
    AttentionSummary summary;
    addExpiryItems(input.documents, QStringLiteral("document"), input, summary);
    // Medical items go through both this pass and the shortage pass, so one that is expired and
    // also short appears twice and raises two counters.
    addExpiryItems(input.medical, QStringLiteral("medical"), input, summary);
    addShortageItems(input.medical, input.language, summary);
    addServiceItems(input.tasks, input.language, summary);
    // Stands in for a missing day count, so those items follow the dated ones of their rank. Two
    // missing counts are equal and are ordered by label.
    static constexpr double far = std::numeric_limits<double>::infinity();
    // Orders by rank, then fewest days, then label. Among expired items -10 comes before -2, so
    // the longest expired leads. Full ties keep the order in which they were added, documents
    // before medical items.
    std::stable_sort(summary.items.begin(), summary.items.end(), [](const AttentionItem& a, const AttentionItem& b) {
        const int rankA = dashboardSortRank(a.type);
        const int rankB = dashboardSortRank(b.type);
        if (rankA != rankB)
            return rankA < rankB;
        const double daysA = a.days.value_or(far);
        const double daysB = b.days.value_or(far);
        if (daysA != daysB)
            return daysA < daysB;
        // QString compares by character code here, not by the rules of a language.
        return a.label < b.label;
    });
    return summary;
}

} // namespace pelorin::attention_list

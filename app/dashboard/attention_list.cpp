#include "app/dashboard/attention_list.h"

#include "app/core/texts.h"
#include "app/dashboard/dashboard_values.h"

#include <algorithm>
#include <array>
#include <limits>

namespace pelorin::attention_list {

namespace {

struct DashboardDocumentName {
    const char* key;
    const char* english;
    const char* greek;
};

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

const DashboardDocumentName* findDashboardDocument(const QString& key)
{
    for (const DashboardDocumentName& entry : kDashboardDocumentNames) {
        if (key == QLatin1String(entry.key))
            return &entry;
    }
    return nullptr;
}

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

QString dashboardFirstText(std::initializer_list<SqlValue> values, const QString& language)
{
    for (const SqlValue& value : values) {
        if (value.isNull() || value.isBlob())
            continue;
        const QString text = value.toText().trimmed();
        if (!text.isEmpty())
            return text;
    }
    return pickText(language, QStringLiteral("Χωρίς ονομασία"), QStringLiteral("Untitled"));
}

bool dashboardIsGreek(const QString& language)
{
    return language == QLatin1String("el");
}

// Expired and expiring documents and medical items.
void addExpiryItems(const Rows& rows, const QString& source, const AttentionInput& input, AttentionSummary& summary)
{
    for (const Row& row : rows) {
        const SqlValue noExpiry = row.value(QStringLiteral("no_expiry"));
        if (dashboard_values::number(noExpiry) == 1.0)
            continue;
        const SqlValue expiryValue = row.value(QStringLiteral("expiry_date"));
        const std::optional<QDate> expiry =
            dashboard_values::calendarDay(expiryValue.isNull() ? QString() : expiryValue.toText());
        if (!expiry) {
            ++summary.invalidExpiry;
            continue;
        }
        const qint64 days = input.today.daysTo(*expiry);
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
        summary.items.push_back({kind, itemName(row, source, input.language), daysLabel(days, input.language),
                                 double(days), row.value(QStringLiteral("code")).toText(), source});
    }
}

void addShortageItems(const Rows& medical, const QString& language, AttentionSummary& summary)
{
    summary.quantitiesComplete = !medical.empty();
    for (const Row& row : medical) {
        const std::optional<double> required = dashboard_values::number(row.value(QStringLiteral("required_quantity")));
        const std::optional<double> onBoard = dashboard_values::number(row.value(QStringLiteral("quantity")));
        if (!required || !onBoard || *required < 0 || *onBoard < 0) {
            summary.quantitiesComplete = false;
            continue;
        }
        if (!(*required > 0 && *onBoard < *required))
            continue;
        ++summary.shortage;
        using dashboard_values::plainNumber;
        const QString subtitle = dashboardIsGreek(language)
            ? QStringLiteral("Επί σκάφους: %1 / %2 · Λείπουν %3")
                  .arg(plainNumber(*onBoard), plainNumber(*required), plainNumber(*required - *onBoard))
            : QStringLiteral("On board: %1 / %2 · Missing %3")
                  .arg(plainNumber(*onBoard), plainNumber(*required), plainNumber(*required - *onBoard));
        summary.items.push_back({QStringLiteral("shortage"), itemName(row, QStringLiteral("medical"), language), subtitle,
                                 std::nullopt, row.value(QStringLiteral("code")).toText(), QStringLiteral("medical")});
    }
}

void addServiceItems(const Rows& tasks, const QString& language, AttentionSummary& summary)
{
    for (const Row& row : tasks) {
        const SqlValue statusValue = row.value(QStringLiteral("status"));
        const QString status = statusValue.isNull() ? QString() : statusValue.toText().toLower();
        const bool overdue = status == QLatin1String("overdue");
        if (!overdue && status != QLatin1String("soon"))
            continue;
        ++summary.service;
        QStringList parts;
        parts << (overdue ? pickText(language, QStringLiteral("Εκπρόθεσμο service"), QStringLiteral("Overdue service"))
                          : pickText(language, QStringLiteral("Πλησιάζει service"), QStringLiteral("Service due soon")));
        const std::optional<double> daysLeft = dashboard_values::number(row.value(QStringLiteral("days_left")));
        if (daysLeft) {
            using dashboard_values::plainNumber;
            if (*daysLeft >= 0)
                parts << pickText(language, QStringLiteral("σε %1 ημέρες"), QStringLiteral("in %1 days")).arg(plainNumber(*daysLeft));
            else
                parts << plainNumber(-*daysLeft)
                             + pickText(language, QStringLiteral(" ημέρες καθυστέρηση"), QStringLiteral(" days overdue"));
        }
        summary.items.push_back({overdue ? QStringLiteral("service_overdue") : QStringLiteral("service"),
                                 itemName(row, QString(), language), parts.join(QStringLiteral(" · ")), daysLeft,
                                 row.value(QStringLiteral("task_key")).toText(), QStringLiteral("service")});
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

QString itemName(const Row& row, const QString& source, const QString& language)
{
    const QString code = row.value(QStringLiteral("code")).isNull() ? QString() : row.value(QStringLiteral("code")).toText();
    if (source == QLatin1String("document") && findDashboardDocument(code))
        return documentName(code, language);
    const bool greek = dashboardIsGreek(language);
    return dashboardFirstText({row.value(greek ? QStringLiteral("name_el") : QStringLiteral("name_en")),
                               row.value(greek ? QStringLiteral("name_en") : QStringLiteral("name_el")),
                               row.value(greek ? QStringLiteral("title_el") : QStringLiteral("title_en")),
                               row.value(QStringLiteral("name")), row.value(QStringLiteral("title")),
                               row.value(QStringLiteral("code")), row.value(QStringLiteral("task_key"))},
                              language);
}

QString daysLabel(qint64 days, const QString& language)
{
    if (days < 0)
        return pickText(language, QStringLiteral("Έληξε πριν %1 ημέρες"), QStringLiteral("Expired %1 days ago")).arg(-days);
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
    return {};
}

bool matchesFilter(const AttentionItem& item, const std::optional<QString>& filter)
{
    if (!filter)
        return true;
    if (*filter == QLatin1String("service"))
        return item.itemType == QLatin1String("service");
    return item.type == *filter;
}

std::optional<QString> toggledFilter(const std::optional<QString>& current, const QString& value)
{
    if (current && *current == value)
        return std::nullopt;
    return value;
}

AttentionSummary summarize(const AttentionInput& input)
{
    AttentionSummary summary;
    addExpiryItems(input.documents, QStringLiteral("document"), input, summary);
    addExpiryItems(input.medical, QStringLiteral("medical"), input, summary);
    addShortageItems(input.medical, input.language, summary);
    addServiceItems(input.tasks, input.language, summary);
    static constexpr double far = std::numeric_limits<double>::infinity();
    std::stable_sort(summary.items.begin(), summary.items.end(), [](const AttentionItem& a, const AttentionItem& b) {
        const int rankA = dashboardSortRank(a.type);
        const int rankB = dashboardSortRank(b.type);
        if (rankA != rankB)
            return rankA < rankB;
        const double daysA = a.days.value_or(far);
        const double daysB = b.days.value_or(far);
        if (daysA != daysB)
            return daysA < daysB;
        return a.label < b.label;
    });
    return summary;
}

} // namespace pelorin::attention_list

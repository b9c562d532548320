/*
 * Turns marine_services rows into what a directory screen lists, labels and opens: the category
 * table, the filtering, the text lines, and the phone, mail, web and map addresses. Text columns
 * are read through marineServiceValue, so a missing, null or blank value looks the same to the
 * filters and the labels. Rows are only read, and visibleMarineServices returns copies of those
 * that pass. Apart from the map search address, which comes from the preferences, results depend
 * only on the arguments and the fixed category table.
 */
#include "app/marine_services/marine_service_directory.h"

#include "app/core/json_value.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/texts.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <algorithm>

namespace pelorin {

namespace {

const QString kAllMarineServices = QStringLiteral("all");

// Skips empty parts so that no separator is left hanging: "Volos" and "" joined with ", " give
// "Volos". A part of blanks alone would count as text, so callers pass trimmed values.
QString marineServiceJoined(const QStringList& parts, const QString& separator)
{
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(separator);
}

bool marineServiceCategoryPasses(const QString& filter, const QString& category)
{
    if (filter == kAllMarineServices)
        return true;
    // "emergency" is both a key and a group: as a filter it also lets "sar" and "rescue_volunteer"
    // through, while the filter "sar" passes only "sar". "towage" is not part of the group.
    if (filter == QLatin1String("emergency"))
        return category == QLatin1String("emergency") || category == QLatin1String("sar")
            || category == QLatin1String("rescue_volunteer");
    return category == filter;
}

} // namespace

const std::vector<MarineServiceCategory>& marineServiceCategories()
{
    // Built once on the first call, so the returned reference stays valid for the rest of the run.
    // The keys are what rows store in their category column; changing one would leave existing
    // rows with a key the table no longer knows.
    static const std::vector<MarineServiceCategory> categories{
        {"sar", "Δημόσια Διάσωση / SAR", "Public Rescue / SAR"},
        {"towage", "Ιδιωτική Θαλάσσια Βοήθεια", "Private Marine Assistance"},
        {"rescue_volunteer", "Εθελοντική Διάσωση", "Volunteer Rescue"},
        {"port_authority", "Λιμενικές Αρχές", "Port authorities"},
        {"marina", "Μαρίνες & Λιμάνια", "Marinas & harbors"},
        {"mechanic", "Μηχανικοί", "Mechanics"},
        {"electrician", "Ηλεκτρολόγοι", "Electricians"},
        {"sailmaker", "Ιστιοποιοί", "Sailmakers"},
        {"boatyard", "Καρνάγια & Επισκευές", "Boatyards & repairs"},
        {"emergency", "Έκτακτη Ανάγκη", "Emergency"},
        {"other", "Άλλες Υπηρεσίες", "Other services"},
    };
    return categories;
}

QString marineServiceCategoryName(const QString& key, const QString& language)
{
    for (const MarineServiceCategory& category : marineServiceCategories()) {
        if (key == QLatin1String(category.key))
            return pickText(language, category.greek, category.english);
    }
    return key;
}

bool isMarineServiceCategory(const QString& key)
{
    const auto& categories = marineServiceCategories();
    return std::any_of(categories.begin(), categories.end(),
                       [&key](const MarineServiceCategory& category) { return key == QLatin1String(category.key); });
}

QString marineServiceValue(const Row& row, const QString& column)
{
    const SqlValue value = row.value(column);
    return value.isNull() ? QString() : value.toText().trimmed();
}

QStringList marineServiceRegions(const Rows& rows)
{
    QSet<QString> seen;
    QStringList regions;
    for (const Row& row : rows) {
        const QString region = marineServiceValue(row, QStringLiteral("region"));
        // Regions are compared exactly, so two spellings that differ in case or accent count as
        // two.
        if (!region.isEmpty() && !seen.contains(region)) {
            seen.insert(region);
            regions << region;
        }
    }
    // Sorts by character code, not by the rules of a language: Latin names come before Greek ones,
    // and "Έβρος" before "Αττική", because accented capitals have lower codes than the plain
    // letters.
    std::sort(regions.begin(), regions.end());
    return regions;
}

// Call this before filtering with a remembered region: visibleMarineServices does not check it,
// and a region that no row has any more would leave the list empty.
QString marineServiceRegionChoice(const QString& region, const QStringList& choices)
{
    return choices.contains(region) ? region : kAllMarineServices;
}

// A row must pass category, region and search together. The order of the input is kept, so rows
// sorted by name stay sorted.
Rows visibleMarineServices(const Rows& rows, const MarineServiceFilter& filter)
{
    // Lowercased here once and compared with lowercased row text, which makes the search ignore
    // case. A search of blanks alone becomes empty and filters nothing.
    const QString search = filter.search.trimmed().toLower();
    Rows shown;
    for (const Row& row : rows) {
        if (!marineServiceCategoryPasses(filter.category, marineServiceValue(row, QStringLiteral("category"))))
            continue;
        if (filter.region != kAllMarineServices && marineServiceValue(row, QStringLiteral("region")) != filter.region)
            continue;
        if (!search.isEmpty()) {
            QStringList texts;
            // The columns are searched as one text, so a search can run across neighbours: the
            // name "Nautilus" and the city "Volos" match "nautilus volos". The category takes part
            // as its stored key, not as its translated name.
            for (const char* column : {"name", "city", "region", "category", "description", "notes"})
                texts << marineServiceValue(row, QString::fromLatin1(column));
            if (!texts.join(QLatin1Char(' ')).toLower().contains(search))
                continue;
        }
        shown.push_back(row);
    }
    return shown;
}

QString marineServicePlace(const Row& row)
{
    return marineServiceJoined(
        {marineServiceValue(row, QStringLiteral("city")), marineServiceValue(row, QStringLiteral("region"))},
        QStringLiteral(", "));
}

QString marineServicePlaceLine(const Row& row, const QString& language)
{
    return marineServiceJoined(
        {marineServiceCategoryName(marineServiceValue(row, QStringLiteral("category")), language),
         marineServicePlace(row)},
        QStringLiteral(" · "));
}

QString marineServiceSummary(const Row& row, const QString& language)
{
    static const QRegularExpression links(QStringLiteral("(?:https?://|www\\.)\\S*"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString summary = marineServiceValue(row, QStringLiteral("description"));
    // Links go first, because removing one from between two words leaves two blanks, which the
    // next step folds into one. A description that is nothing but a link ends up empty and gets
    // the fallback text for its category.
    summary.remove(links);
    summary = summary.replace(blanks, QStringLiteral(" ")).trimmed();
    if (!summary.isEmpty())
        return summary;
    const QString category = marineServiceValue(row, QStringLiteral("category"));
    if (category == QLatin1String("sar"))
        return pickText(language, "Υπηρεσία έρευνας και διάσωσης στη θάλασσα.", "Maritime search and rescue service.");
    if (category == QLatin1String("port_authority"))
        return pickText(language, "Λιμενική αρχή για εξυπηρέτηση σκαφών.", "Port authority for vessel assistance.");
    return pickText(language, "Πληροφορίες και στοιχεία επικοινωνίας υπηρεσίας.",
                    "Service information and contact details.");
}

bool isPersonalMarineService(const Row& row)
{
    return marineServiceValue(row, QStringLiteral("source_type")) == QLatin1String("personal");
}

bool isVerifiedMarineService(const Row& row)
{
    // The flag counts only as the integer 1; null or the text "1" does not pass. A personal row is
    // never verified, whatever its flag says.
    const SqlValue verified = row.value(QStringLiteral("is_verified"));
    return !isPersonalMarineService(row) && verified.isInteger() && verified.toInt() == 1;
}

QString marineServiceTelUrl(const QString& phone)
{
    QString dialled;
    for (const QChar c : phone) {
        // Compares with the plain digits 0 to 9, as QChar::isDigit would also accept digits of
        // other scripts. "+30 (210) 12" becomes "tel:+3021012".
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+'))
            dialled += c;
    }
    return QStringLiteral("tel:") + dialled;
}

QString marineServiceMailUrl(const QString& email)
{
    return QStringLiteral("mailto:") + email;
}

QString marineServiceWebsiteUrl(const QString& website)
{
    if (website.startsWith(QLatin1String("http://")) || website.startsWith(QLatin1String("https://")))
        return website;
    return QStringLiteral("https://") + website;
}

bool marineServiceHasPlace(const Row& row)
{
    return !(marineServiceValue(row, QStringLiteral("address")) + marineServicePlace(row)).trimmed().isEmpty();
}

QString marineServiceMapUrl(const Row& row, const QString& searchAddress)
{
    const SqlValue latitude = row.value(QStringLiteral("latitude"));
    const SqlValue longitude = row.value(QStringLiteral("longitude"));
    QString query;
    // Both coordinates are needed; with just one of them the query falls back to the address and
    // place text.
    if (latitude.isNumber() && longitude.isNumber()) {
        const auto number = [](const SqlValue& value) {
            // QString::number would by default cut a real to six significant digits, turning
            // 37.942345 into 37.9423 and moving the point on the map, so reals go through the JSON
            // writer.
            return value.isInteger() ? QString::number(value.toInt())
                                     : QString::fromUtf8(JsonValue(value.toReal()).serialize());
        };
        query = number(latitude) + QLatin1Char(',') + number(longitude);
    } else {
        query = marineServiceJoined({marineServiceValue(row, QStringLiteral("address")), marineServicePlace(row)},
                                    QStringLiteral(", "));
    }
    // Only the query is encoded, so the comma in "37.5,23" becomes "%2C". The search address goes
    // in unchanged and must already end where the query belongs.
    return searchAddress + QString::fromLatin1(QUrl::toPercentEncoding(query));
}

QString marineServiceMapSearchAddress()
{
    return Preferences::instance().get(PreferenceKeys::mapSearchAddress);
}

} // namespace pelorin

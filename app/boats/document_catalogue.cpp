/*
 * Holds the fixed list of documents and safety items and works out how urgent each one's expiry
 * is. items() turns the constant table into fresh objects, merge() lays one boat's stored records
 * over them, and DocumentExpiry then derives a status from the result. Wording, colour and icon
 * all follow from that status, so the thresholds live in one place. Stored dates become local time
 * on reading, and the day counts rely on local calendar dates.
 */
#include "app/boats/document_catalogue.h"

#include "app/core/iso_timestamp.h"

namespace pelorin {

namespace {

// Plain pointers to literals, so the table needs no construction at start-up. The names are read
// as UTF-8 and the other texts as Latin-1, which means keys, categories and icons must stay plain
// ASCII.
struct CatalogueEntry {
    const char* key;
    const char* nameEn;
    const char* nameEl;
    const char* category;
    const char* icon;
    // Only the starting value: a stored record with a non-null no_expiry overrides it.
    bool noExpiry;
};

// The order here is the order items() returns. A key links an entry to its stored records through
// document_key, so renaming one cuts existing records off from their item. The category must be an
// id from categories(), since screens select items by comparing the two.
const CatalogueEntry kCatalogueEntries[] = {
    {"eepsepa", "Professional Pleasure Vessel Information Form",
     "Ειδικό Έντυπο Πληροφοριακών Στοιχείων Επαγγελματικού Πλοίου Αναψυχής (ΕΕΠΣΕΠΑ)", "documents", "description",
     false},
    {"nationality", "Certificate of Nationality", "Έγγραφο Εθνικότητας", "documents", "flag", true},
    {"general_inspection", "General Inspection Protocol",
     "Πρωτόκολλο Γενικής Επιθεώρησης Μικρού Επιβατηγού Πλοίου (ΠΓΕ)", "documents", "fact_check", false},
    {"tonnage_certificate", "Tonnage Certificate", "Πιστοποιητικό Καταμέτρησης", "documents", "straighten", true},
    {"capacity_confirmation", "Capacity Confirmation", "Επιβεβαίωση Χωρητικότητας", "documents", "groups", true},
    {"e_registry", "Vessel Registration in e-Registry", "Βεβαίωση Καταχώρισης Πλοίου στο e-Μητρώο", "documents",
     "app_registration", true},
    {"insurance", "Insurance Policy", "Ασφαλιστήριο Συμβόλαιο", "documents", "shield", false},
    {"tepai", "TEPAI", "ΤΕΠΑΗ", "documents", "receipt_long", false},
    {"radio_license", "Ship Radio Station Licence (VHF)",
     "Άδεια Εγκατάστασης και Λειτουργίας Τηλεπικοινωνιακού Σταθμού (VHF)", "vhf", "radio", false},
    {"clearing_company", "Clearing Company", "Εκκαθαρίστρια Εταιρεία", "documents", "business", false},
    {"shore_maintenance", "Shore Maintenance Agreement", "Σύμβαση Συντήρησης Ξηράς", "documents", "handyman", false},
    {"epirb_certificate", "EPIRB Certificate", "Πιστοποιητικό EPIRB", "epirb", "satellite_alt", false},
    {"epirb_battery", "EPIRB Battery", "Μπαταρία EPIRB", "epirb", "battery_charging_full", false},
    {"liferaft_inspection", "Inflatable Liferaft Inspection Certificate",
     "Πιστοποιητικό Επιθεώρησης και Ελέγχου Πνευστής Σωσίβιας Σχεδίας", "life_saving", "safety_check", false},
    {"fire_extinguisher_inspection", "Fire Extinguisher Inspection Certificate",
     "Πιστοποιητικό Επιθεώρησης Πυροσβεστήρων", "fire", "fire_extinguisher", false},
    {"dry_powder_extinguisher", "Dry Powder Fire Extinguisher", "Πυροσβεστήρας Ξηράς Σκόνης", "fire",
     "fire_extinguisher", false},
    {"co2_extinguisher", "CO2 Fire Extinguisher", "Πυροσβεστήρας CO\u2082", "fire", "fire_extinguisher", false},
    {"foam_extinguisher", "Foam Fire Extinguisher", "Πυροσβεστήρας Αφρού", "fire", "fire_extinguisher", false},
    {"water_extinguisher", "Water Fire Extinguisher", "Πυροσβεστήρας Νερού", "fire", "fire_extinguisher", false},
    {"parachute_flares", "Parachute Flares", "Φωτοβολίδες αλεξιπτώτου", "flares", "flare", false},
    {"hand_flares", "Hand Flares", "Βεγγαλικά χειρός", "flares", "flare", false},
    {"smoke_signals", "Smoke Signals", "Καπνογόνα", "flares", "cloud", false},
    {"owner_company_representation", "Shipowning Company Representation Certificate",
     "Βεβαίωση Εκπροσώπησης Πλοιοκτήτριας Εταιρείας", "documents", "business_center", true},
    {"life_jackets", "Life Jackets", "Σωσίβια", "life_saving", "airline_seat_recline_normal", false},
    {"life_rings", "Life Rings", "Σωσίβιοι Κύκλοι", "life_saving", "donut_large", false},
    {"life_belts", "Life Belts", "Σωσίβιες Ζώνες", "life_saving", "health_and_safety", false},
    {"hydrostatic_release", "Hydrostatic Release Unit", "Βαλβίδα Υδροστατικής Απελευθέρωσης", "life_saving",
     "water_drop", false},
};

} // namespace

// Overwrites the date and quantity whatever the record holds, so a record without a date clears
// one set earlier. Only no_expiry keeps its former value when null.
void DocumentItem::applyRecord(const Row& record)
{
    const SqlValue stored = record.value(QStringLiteral("no_expiry"));
    // Accepts 1 stored as an integer or as a real. Any other non-null value, a text "1" included,
    // makes the item one that expires.
    if (!stored.isNull())
        noExpiry = (stored.isInteger() && stored.toInt() == 1) || (stored.isReal() && stored.toReal() == 1.0);
    expiryDate = DocumentCatalogue::storedDate(record.value(QStringLiteral("expiry_date")));
    const SqlValue amount = record.value(QStringLiteral("quantity"));
    // A real is cut towards zero, so 2.9 counts as 2; null and text give 0.
    quantity = amount.isInteger() ? amount.toInt() : (amount.isReal() ? qint64(amount.toReal()) : 0);
}

// Built once on first use and kept until the program ends, so the pointers that category() hands
// out stay valid.
const std::vector<CategoryItem>& DocumentCatalogue::categories()
{
    static const std::vector<CategoryItem> all{
        {"documents", "Pelorin", QString::fromUtf8("Έγγραφα Σκάφους"), "description"},
        {"life_saving", "Life Saving Equipment", QString::fromUtf8("Σωστικά Μέσα"), "health_and_safety"},
        {"flares", "Flares & Distress Signals", QString::fromUtf8("Φωτοβολίδες & Σήματα Κινδύνου"), "flare"},
        {"medical", "Medical Kit", QString::fromUtf8("Φαρμακείο"), "medical_services"},
        {"fire", "Fire Safety", QString::fromUtf8("Πυρασφάλεια"), "local_fire_department"},
        {"vhf", "VHF & Communications", QString::fromUtf8("VHF & Επικοινωνίες"), "radio"},
        {"epirb", "EPIRB", "EPIRB", "satellite_alt"},
    };
    return all;
}

// Returns new objects on each call, so merging one boat's records never alters the catalogue or
// another caller's list.
std::vector<DocumentItem> DocumentCatalogue::items()
{
    std::vector<DocumentItem> all;
    for (const CatalogueEntry& entry : kCatalogueEntries) {
        DocumentItem item;
        item.key = QString::fromLatin1(entry.key);
        item.nameEn = QString::fromUtf8(entry.nameEn);
        item.nameEl = QString::fromUtf8(entry.nameEl);
        item.categoryId = QString::fromLatin1(entry.category);
        item.icon = QString::fromLatin1(entry.icon);
        item.noExpiry = entry.noExpiry;
        all.push_back(std::move(item));
    }
    return all;
}

// Gives null for an unknown id, which callers must check before use.
const CategoryItem* DocumentCatalogue::category(const QString& id)
{
    for (const CategoryItem& category : categories())
        if (category.id == id)
            return &category;
    return nullptr;
}

// Returns the plain catalogue entry, with no boat's record applied to it.
std::optional<DocumentItem> DocumentCatalogue::item(const QString& key)
{
    for (DocumentItem& item : items())
        if (item.key == key)
            return item;
    return std::nullopt;
}

// Changes items in place; an item without a matching row keeps its catalogue values.
void DocumentCatalogue::merge(std::vector<DocumentItem>& items, qint64 boatId, const Rows& records)
{
    for (DocumentItem& item : items) {
        for (const Row& record : records) {
            const SqlValue boat = record.value(QStringLiteral("boat_id"));
            // The boat id must be stored as an integer: a real 7.0 does not match boat 7.
            if (boat.isInteger() && boat.toInt() == boatId
                && record.value(QStringLiteral("document_key")).toText() == item.key) {
                item.applyRecord(record);
                // The first match wins, so with duplicate rows the order of records decides which
                // one is used.
                break;
            }
        }
    }
}

// Flares and fire count as whole categories, the fire inspection certificate included. Life-saving
// items are named one by one, because others there, such as the liferaft certificate, take no
// quantity.
bool DocumentCatalogue::hasQuantity(const QString& categoryId, const QString& documentKey)
{
    return categoryId == QLatin1String("flares") || categoryId == QLatin1String("fire")
        || documentKey == QLatin1String("life_jackets") || documentKey == QLatin1String("life_rings")
        || documentKey == QLatin1String("life_belts");
}

// Narrower than hasQuantity(): life jackets, rings and belts have a quantity, but their cards do
// not show it.
bool DocumentCatalogue::showsQuantityOnCard(const QString& categoryId)
{
    return categoryId == QLatin1String("flares") || categoryId == QLatin1String("fire");
}

// The expiry's local date decides, not its UTC date: 22:30 UTC on 4 March is 00:30 on 5 March at
// UTC+2, so it counts as the 5th. A past date gives a negative number.
qint64 DocumentExpiry::daysUntil(QDate today, const QDateTime& expiry)
{
    // Counting microseconds between two local midnights would lose a day whenever the clocks
    // go forward in between; the dates themselves give whole days.
    return today.daysTo(expiry.toLocalTime().date());
}

// The order of the tests matters. A permanent item ignores any date still stored with it, the
// missing date is ruled out before it is read, and each day limit relies on the earlier ones
// having returned. From 1 March, 16 March is 15 days away and Soon, 17 March is Approaching, 30
// April is 60 days away and still Approaching, and 1 May is Valid.
ExpiryStatus DocumentExpiry::status(const DocumentItem& item, QDate today)
{
    if (item.noExpiry)
        return ExpiryStatus::NoExpiry;
    if (!item.expiryDate)
        return ExpiryStatus::NoDate;
    const qint64 days = daysUntil(today, *item.expiryDate);
    if (days < 0)
        return ExpiryStatus::Expired;
    if (days == 0)
        return ExpiryStatus::Today;
    if (days <= 15)
        return ExpiryStatus::Soon;
    if (days <= 60)
        return ExpiryStatus::Approaching;
    return ExpiryStatus::Valid;
}

// The switch has no default, so compilers that warn about unhandled enumerators can point out a
// new status here and in colour() and icon(). The empty return covers only values outside the
// enum.
QString DocumentExpiry::text(ExpiryStatus status, const QString& language)
{
    switch (status) {
    case ExpiryStatus::NoExpiry:
        return pickText(language, "Δεν λήγει", "No expiry");
    case ExpiryStatus::NoDate:
        return pickText(language, "Δεν έχει οριστεί λήξη", "No expiry date");
    case ExpiryStatus::Expired:
        return pickText(language, "Έχει λήξει", "Expired");
    case ExpiryStatus::Today:
        return pickText(language, "Λήγει σήμερα", "Expires today");
    case ExpiryStatus::Soon:
        return pickText(language, "Λήγει σύντομα", "Expires soon");
    case ExpiryStatus::Approaching:
        return pickText(language, "Πλησιάζει στη λήξη", "Expiring soon");
    case ExpiryStatus::Valid:
        return pickText(language, "Σε ισχύ", "Valid");
    }
    return {};
}

// Today and Soon share a colour, so only the wording tells them apart. A caller drawing on a
// themed background has to check the contrast itself.
QColor DocumentExpiry::colour(ExpiryStatus status)
{
    switch (status) {
    case ExpiryStatus::NoExpiry:
        return QColor(0xFF0A2540);
    case ExpiryStatus::NoDate:
        return QColor(0xFF9E9E9E);
    case ExpiryStatus::Expired:
        return QColor(0xFFF44336);
    case ExpiryStatus::Today:
    case ExpiryStatus::Soon:
        return QColor(0xFFFF9800);
    case ExpiryStatus::Approaching:
        return QColor(0xFFFFA000);
    case ExpiryStatus::Valid:
        return QColor(0xFF4CAF50);
    }
    return {};
}

// Approaching already has the same tick as Valid; the colour and the text carry the difference.
QString DocumentExpiry::icon(ExpiryStatus status)
{
    switch (status) {
    case ExpiryStatus::NoExpiry:
        return QStringLiteral("verified");
    case ExpiryStatus::NoDate:
        return QStringLiteral("help_outline");
    case ExpiryStatus::Expired:
        return QStringLiteral("error_outline");
    case ExpiryStatus::Today:
    case ExpiryStatus::Soon:
        return QStringLiteral("warning_amber");
    case ExpiryStatus::Approaching:
    case ExpiryStatus::Valid:
        return QStringLiteral("check_circle_outline");
    }
    return {};
}

// Day and month are padded to two digits but the year is not. An invalid date has zero for each
// part and comes out as "00/00/0", so check the date first.
QString documentDateText(QDate date)
{
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

// Converts to local time here so that callers can take date() directly and get the same day that
// daysUntil() counts to.
std::optional<QDateTime> DocumentCatalogue::storedDate(const SqlValue& value)
{
    if (!value.isText())
        return std::nullopt;
    const auto parsed = IsoTimestamp::tryParse(value.toText());
    if (!parsed)
        return std::nullopt;
    return parsed->dateTime().toLocalTime();
}

} // namespace pelorin

/*
 * Holds the listing form's decisions as plain functions on values, with no widgets. opening()
 * turns a stored listing and its board into form values, the choose and tick functions change
 * those values, and check() validates them and writes the body. resultMap() then makes the
 * listing's map from the values and that body, and placeDraft() puts such a map into a list of
 * drafts by its id. Nothing is kept between calls; the current day or time is passed in where it
 * is needed.
 */
#include "app/community/listing_composer_rules.h"

#include "app/community/listing_body.h"
#include "app/core/texts.h"
#include "app/maritime_cv/listing_options.h"

namespace pelorin {

namespace {

// These labels are also keys into values.details and the field names that check() returns, so they
// must match the Greek labels of the crew offer fields letter for letter. A mismatch would read as
// empty and pass the number check.
const QString kComposerOpeningsField = QStringLiteral("Αριθμός θέσεων");
const QString kComposerYearsField = QStringLiteral("Ελάχιστα έτη εμπειρίας");

// A missing listing, a value that is not an object, a missing key and a value that is not a string
// all give an empty string.
QString composerText(const std::optional<JsonValue>& existing, const char* key)
{
    if (!existing || !existing->isObject())
        return {};
    const JsonValue* value = existing->find(QLatin1String(key));
    return value && value->isString() ? value->toString() : QString();
}

bool composerKnownCategory(const QString& category)
{
    return findListingOption(listingCategories(), category) != nullptr;
}

// A whole number from least to most written in at most `digits` characters; empty passes.
bool composerNumberFits(const QString& text, int least, int most, qsizetype digits)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    bool ok = false;
    const int number = trimmed.toInt(&ok);
    // toInt clears ok for text such as "12a" or a number too large for an int. The length test
    // also limits leading zeros: with three digits allowed, "007" passes as 7 but "0007" is
    // refused.
    return ok && number >= least && number <= most && trimmed.size() <= digits;
}

QString composerDay(QDate day)
{
    return QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year());
}

} // namespace

ListingComposerValues ListingComposerRules::opening(const std::optional<JsonValue>& existing,
                                                    const ListingComposerBoard& board)
{
    ListingComposerValues values;
    values.title = composerText(existing, "title");
    values.description = composerText(existing, "body");
    // An unset seekingWork is not equal to true, so a board of both kinds opens as Crew.
    values.listingType = board.seekingWork == true ? ListingComposerValues::ListingType::Work
                                                   : ListingComposerValues::ListingType::Crew;
    if (board.jobsMode) {
        // Both sets of labels are entered with empty values, whichever type is open. This comes
        // before ListingBody::read, which is handed these values.
        for (const ListingDetailFields* fields : {&crewOfferDetailFields(), &seekingWorkDetailFields()}) {
            for (const ListingDetailField& field : *fields) {
                values.detailFields << field.greek;
                values.details.insert(field.greek, QString());
            }
        }
    }

    QString category = composerText(existing, "category");
    if (category.isEmpty())
        category = board.jobsMode ? QStringLiteral("crew")
                                  : board.categoryFilter.value_or(QStringLiteral("discussion"));
    // Jobs mode forces "crew" whatever was stored. Elsewhere "crew" and unknown categories become
    // "discussion", so a listing stored as "crew" and opened outside jobs mode is treated as a
    // discussion.
    if (board.jobsMode)
        category = QStringLiteral("crew");
    else if (category == QLatin1String("crew") || !composerKnownCategory(category))
        category = QStringLiteral("discussion");
    values.category = category;

    // The result replaces the whole struct, so title, type, category and detail labels must be set
    // by now. A discussion keeps its stored body as the description, unparsed.
    if (existing && category != QLatin1String("discussion"))
        values = ListingBody::read(values.description, values);

    const QString specialty = composerText(existing, "specialty");
    // The specialty comes from the stored map, not the body, so it is set after the read. One that
    // the final category does not list is dropped.
    values.specialty = listingSpecialties(category).contains(specialty) ? specialty : QString();
    return values;
}

bool ListingComposerRules::readsCvFirst(const ListingComposerBoard& board, bool editing)
{
    // An unset seekingWork also differs from false, so a board of both kinds reads the CV too.
    return board.jobsMode && board.seekingWork != false && !editing;
}

bool ListingComposerRules::hasCv(const JsonValue& cv)
{
    return cv.isObject() && !cv.members().empty();
}

void ListingComposerRules::chooseCategory(ListingComposerValues& values, const QString& category)
{
    values.category = category;
    // Specialties belong to a category. A key left from the old one could stay in the values while
    // the selector showed "Unspecified".
    values.specialty.clear();
}

// A key that is not found adds no label: a size without a type gives the size label alone, with no
// " / ", and finding neither empties the vessel text.
void ListingComposerRules::chooseVessel(ListingComposerValues& values, const QString& typeKey, const QString& sizeKey,
                                        const QString& language)
{
    values.vesselTypeKey = typeKey;
    values.vesselSizeKey = sizeKey;
    QStringList labels;
    if (const ListingOption* type = findListingOption(vesselTypeOptions(), typeKey))
        labels << type->label(language);
    if (const ListingOption* size = findListingOption(vesselSizeOptions(), sizeKey))
        labels << size->label(language);
    values.vessel = labels.join(QStringLiteral(" / "));
}

void ListingComposerRules::tick(QStringList& selection, const QString& key, bool on)
{
    // removeAll also clears repeated keys, and the contains test keeps new repeats out, so added
    // keys stay in the order they were ticked.
    if (!on)
        selection.removeAll(key);
    else if (!selection.contains(key))
        selection << key;
}

// Stops at the first failure, so the user sees one message at a time: with 0 openings and a blank
// title, only the openings are reported. Blank numbers pass, and 0 is valid for years but not for
// openings.
ListingComposerCheck ListingComposerRules::check(const ListingComposerValues& values, const QString& language)
{
    if (values.isCrewOffer() && !composerNumberFits(values.details.value(kComposerOpeningsField), 1, 999, 3))
        return {pickText(language, "Βάλε αριθμό θέσεων από 1 έως 999.", "Enter between 1 and 999 openings."),
                {},
                kComposerOpeningsField};
    if (values.isCrewOffer() && !composerNumberFits(values.details.value(kComposerYearsField), 0, 99, 2))
        return {pickText(language, "Βάλε ελάχιστα έτη εμπειρίας από 0 έως 99.",
                         "Enter minimum years of experience from 0 to 99."),
                {},
                kComposerYearsField};
    if (values.isCrewListing() && values.areaKey == QLatin1String("other") && values.location.trimmed().isEmpty())
        return {pickText(language, "Γράψε την περιοχή ή το λιμάνι σου.", "Enter your area or port."),
                {},
                QStringLiteral("location")};
    QString body = ListingBody::write(values, language);
    if (values.title.trimmed().isEmpty() || values.description.trimmed().isEmpty())
        return {pickText(language, "Συμπλήρωσε τίτλο και περιγραφή.", "Enter a title and description."),
                {},
                values.title.trimmed().isEmpty() ? QStringLiteral("title") : QStringLiteral("description")};
    // The limit is on the written body, description and details together, so a description that is
    // short enough alone can still fail.
    if (!ListingBody::fits(body))
        return {pickText(language, "Η περιγραφή μαζί με τα στοιχεία της αγγελίας χωρά έως 2.000 χαρακτήρες.",
                         "The description and listing details must fit within 2,000 characters."),
                {},
                QStringLiteral("description")};
    return {std::nullopt, std::move(body), {}};
}

JsonValue ListingComposerRules::resultMap(const ListingComposerValues& values, const QString& body,
                                          const std::optional<QString>& existingId, const QDateTime& now)
{
    JsonValue map = JsonValue::object();
    const bool keepsId = existingId && !existingId->isEmpty();
    // An empty id counts as none. The clock gives milliseconds, so a new id always ends in three
    // zeros: 1700000000000 ms becomes "1700000000000000".
    map.insert(QStringLiteral("id"), keepsId ? *existingId : QString::number(now.toMSecsSinceEpoch() * 1000));
    map.insert(QStringLiteral("category"), values.category);
    map.insert(QStringLiteral("specialty"), values.specialty);
    map.insert(QStringLiteral("title"), values.title.trimmed());
    map.insert(QStringLiteral("body"), body);
    map.insert(QStringLiteral("updatedAt"), now.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    return map;
}

// A replaced draft keeps its position in the list. Entries that are not objects are passed over
// but kept.
std::vector<JsonValue> ListingComposerRules::placeDraft(std::vector<JsonValue> drafts, const JsonValue& saved)
{
    const JsonValue id = saved.value(QStringLiteral("id"));
    for (JsonValue& draft : drafts) {
        if (draft.isObject() && draft.value(QStringLiteral("id")) == id) {
            draft = saved;
            return drafts;
        }
    }
    drafts.insert(drafts.begin(), saved);
    return drafts;
}

CommunityDateRange ListingComposerRules::datesBounds(QDate today)
{
    // The bounds are counted in days, so leap days shift them a little: from 1 January 2025 they
    // are 2 January 2024 and 30 December 2034.
    return {today.addDays(-365), today.addDays(3650)};
}

QString ListingComposerRules::datesText(const CommunityDateRange& range)
{
    // 5 March to 12 April 2025 gives "5/3/2025 - 12/4/2025"; a single day is written twice.
    return composerDay(range.start) + QStringLiteral(" - ") + composerDay(range.end);
}

QString ListingComposerRules::certificatesCount(int count, const QString& language)
{
    if (language != QLatin1String("el"))
        return QString::number(count) + QStringLiteral(" selected");
    // Greek has its own form for exactly one; 0 takes the plural.
    return count == 1 ? QStringLiteral("1 επιλεγμένο") : QString::number(count) + QStringLiteral(" επιλεγμένα");
}

// Kept apart from certificatesCount because the Greek word for "selected" takes the feminine here
// and the neuter there.
QString ListingComposerRules::languagesCount(int count, const QString& language)
{
    if (language != QLatin1String("el"))
        return QString::number(count) + QStringLiteral(" selected");
    return count == 1 ? QStringLiteral("1 επιλεγμένη") : QString::number(count) + QStringLiteral(" επιλεγμένες");
}

} // namespace pelorin

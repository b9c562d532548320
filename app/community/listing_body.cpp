/*
 * Writes the composer's values as a listing body and reads such a body back. write puts labelled
 * lines first, then an empty line and the description; read sorts the lines by the label before
 * their first ": " and leaves what it does not recognise in the description. Area, vessel keys and
 * selections are stored as labels, so read finds the options again by comparing texts in both
 * languages. The remaining functions pick single facts out of a body without reading it whole.
 */
#include "app/community/listing_body.h"

#include "app/maritime_cv/listing_options.h"

#include <algorithm>

namespace pelorin {

namespace {

// The code that cuts a line after its label counts on these two characters, so a longer separator
// needs the offsets of 2 changed as well.
const QString kListingBodySeparator = QStringLiteral(": ");
// Stands between the area's label and the place. listedArea and read use it to take the two apart
// again, and listingBodyVesselParts looks for the same three characters by hand.
const QString kListingBodyJoin = QStringLiteral(" / ");
// Earlier bodies named the crew offer's type of experience so.
const QString kListingBodyOldExperienceLabel = QStringLiteral("Απαιτούμενη εμπειρία / πιστοποιητικά");

// An empty or blank value writes no line at all, so a reader sees a missing field rather than an
// empty one.
void addListingBodyField(QStringList& lines, const QString& label, const QString& value)
{
    const QString trimmed = value.trimmed();
    if (!trimmed.isEmpty())
        lines << label + kListingBodySeparator + trimmed;
}

// Keys without an option are left out. The "; " between the labels is what listingBodySelect
// splits on, so no option label may hold a semicolon.
QString listingBodyLabels(const QStringList& keys, const ListingOptions& options, const QString& language)
{
    QStringList labels;
    for (const QString& key : keys) {
        if (const ListingOption* option = findListingOption(options, key))
            labels << option->label(language);
    }
    return labels.join(QStringLiteral("; "));
}

const ListingDetailFields& listingBodyDetailFields(const ListingComposerValues& values)
{
    return values.isSeekingWork() ? seekingWorkDetailFields() : crewOfferDetailFields();
}

// The rest of the line after "label: ", none when the line is not that field's.
std::optional<QString> listingBodyRest(const QString& line, const QString& label)
{
    // The separator must follow the label at once, so a longer label that merely begins with this
    // one does not match.
    if (line.size() < label.size() + 2 || !line.startsWith(label)
        || QStringView(line).mid(label.size(), 2) != kListingBodySeparator)
        return std::nullopt;
    return line.mid(label.size() + 2);
}

// Where the first ": " begins, -1 when there is none; a search for the colon alone is much
// quicker than one for the pair.
qsizetype listingBodySeparatorAt(QStringView line)
{
    // Colons without a space after them are passed over: in "10:30: x" the one at 2 is skipped and
    // 5 is returned. A colon at the very end of the line does not count either.
    for (qsizetype colon = line.indexOf(QLatin1Char(':')); colon >= 0;
         colon = line.indexOf(QLatin1Char(':'), colon + 1)) {
        if (colon + 1 < line.size() && line[colon + 1] == QLatin1Char(' '))
            return colon;
    }
    return -1;
}

// A cheap first test before the full one: most labels differ in their first letter.
bool listingBodyStartsWith(QStringView text, const QString& label)
{
    // An empty label is refused because every text starts with it. The size test comes first, so
    // front() is not called on an empty text.
    return text.size() >= label.size() && !label.isEmpty() && text.front() == label.front() && text.startsWith(label);
}

bool listingBodyHas(const std::vector<QStringView>& names, const QString& label)
{
    return std::find(names.begin(), names.end(), label) != names.end();
}

// Selects the options the line names; the names no option has are given back.
QStringList listingBodySelect(QStringView rest, const ListingOptions& options, QStringList& selected)
{
    std::vector<QStringView> names;
    for (const QStringView piece : rest.tokenize(QLatin1Char(';'))) {
        const QStringView name = piece.trimmed();
        // Names given twice are kept once, so an unknown one is not handed back twice.
        if (!name.isEmpty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    // The outer loop runs over the options, so newly selected keys come in option order, whatever
    // order the line has.
    for (const ListingOption& option : options) {
        if (!listingBodyHas(names, option.greek) && !listingBodyHas(names, option.english))
            continue;
        if (!selected.contains(option.key))
            selected << option.key;
        // Both spellings are removed once the option is found; what remains at the end is exactly
        // the unknown names.
        std::erase_if(names, [&](QStringView name) { return name == option.greek || name == option.english; });
    }
    QStringList unknown;
    for (const QStringView name : names)
        unknown << name.toString();
    return unknown;
}

// The lines joined by line feeds and trimmed, in one allocation.
QString listingBodyJoinLines(const std::vector<QStringView>& lines)
{
    // One line feed between neighbours plus the texts: lines of 4, 0 and 5 characters need 2 + 9 =
    // 11. The buffer starts uninitialised, so this sum must match what the loop below writes.
    qsizetype size = lines.empty() ? 0 : qsizetype(lines.size()) - 1;
    for (const QStringView line : lines)
        size += line.size();
    QString joined(size, Qt::Uninitialized);
    QChar* out = joined.data();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            *out++ = QLatin1Char('\n');
        out = std::copy(lines[i].begin(), lines[i].end(), out);
    }
    // Trimming drops the empty line that write puts between the fields and the description.
    return joined.trimmed();
}

// The parts of a vessel text between its " / " separators.
std::vector<QStringView> listingBodyVesselParts(QStringView vessel)
{
    std::vector<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype slash = vessel.indexOf(QLatin1Char('/')); slash >= 0;
         slash = vessel.indexOf(QLatin1Char('/'), slash + 1)) {
        // The slash needs a space on both sides, so "a / b/c / d" gives "a", "b/c" and "d". The
        // last test keeps one space from serving two separators: "a / / b" gives "a" and "/ b"
        // instead of a part of negative length.
        if (slash >= 1 && slash + 1 < vessel.size() && vessel[slash - 1] == QLatin1Char(' ')
            && vessel[slash + 1] == QLatin1Char(' ') && slash - 1 >= start) {
            parts.push_back(vessel.mid(start, slash - 1 - start));
            start = slash + 2;
        }
    }
    parts.push_back(vessel.mid(start));
    return parts;
}

// Derives both keys from the vessel text and leaves the text itself alone. The type is looked for
// at the front of the text, the size as one whole part; in both cases the first match in option
// order wins. Keys from before are cleared, so a text that names no option ends with both empty.
void readListingBodyVessel(ListingComposerValues& values)
{
    values.vesselTypeKey.clear();
    for (const ListingOption& type : vesselTypeOptions()) {
        if (listingBodyStartsWith(values.vessel, type.greek) || listingBodyStartsWith(values.vessel, type.english)) {
            values.vesselTypeKey = type.key;
            break;
        }
    }
    values.vesselSizeKey.clear();
    const std::vector<QStringView> parts = listingBodyVesselParts(values.vessel);
    for (const ListingOption& size : vesselSizeOptions()) {
        if (listingBodyHas(parts, size.greek) || listingBodyHas(parts, size.english)) {
            values.vesselSizeKey = size.key;
            break;
        }
    }
}

} // namespace

QString ListingBody::write(const ListingComposerValues& values, const QString& language)
{
    const QString& category = values.category;
    const bool crew = values.isCrewListing();
    QStringList lines;
    if (values.isSeekingWork()) {
        // This line is how read recognises a listing by someone seeking work, since the body has
        // no other mark of its type.
        lines << kSeekingWorkLine;
        addListingBodyField(lines, kAvailabilityLabel, values.availability);
    }

    QStringList location;
    // "other" writes no label. On reading, a place that begins with no known area gives "other"
    // back.
    if (crew && !values.areaKey.isEmpty() && values.areaKey != QLatin1String("other")) {
        if (const ListingOption* area = findListingOption(areaOptions(), values.areaKey))
            location << area->label(language);
    }
    if (!values.location.trimmed().isEmpty())
        location << values.location.trimmed();
    // read takes a discussion's whole body as its description, so an area line written here would
    // come back as part of the text.
    if (category != QLatin1String("discussion"))
        addListingBodyField(lines, kAreaLabel, location.join(kListingBodyJoin));

    if (crew || category == QLatin1String("charters"))
        addListingBodyField(lines, kVesselLabel, values.vessel);
    if (crew)
        addListingBodyField(lines, kEmploymentLabel, values.employment);
    if (crew || category == QLatin1String("charters") || category == QLatin1String("freelancers")) {
        addListingBodyField(lines, kDatesLabel, values.dates);
        addListingBodyField(lines, kPayLabel, values.pay);
    }
    if (values.isCrewOffer()) {
        addListingBodyField(lines, kCertificatesLabel,
                            listingBodyLabels(values.certificateKeys, certificateOptions(), language));
        addListingBodyField(lines, kLanguagesLabel,
                            listingBodyLabels(values.languageKeys, languageOptions(), language));
    }
    if (crew) {
        // The Greek label is both the key in the details map and the label in the body, whatever
        // the writer's language, so read finds the field in either language.
        for (const ListingDetailField& field : listingBodyDetailFields(values))
            addListingBodyField(lines, field.greek, values.details.value(field.greek));
    }
    // The empty line separates fields from description; the final trim removes it when one of the
    // two is missing.
    lines << QString() << values.description.trimmed();
    return lines.join(QLatin1Char('\n')).trimmed();
}

ListingComposerValues ListingBody::read(const QString& body, ListingComposerValues values)
{
    if (values.category == QLatin1String("discussion")) {
        values.description = body;
        return values;
    }
    const bool crew = values.isCrewListing();
    // The pointers lead into this function's own copy of the values, so an assignment through them
    // sets the result directly.
    const std::pair<const QString*, QString*> plainFields[] = {
        {&kAreaLabel, &values.location}, {&kVesselLabel, &values.vessel},         {&kDatesLabel, &values.dates},
        {&kPayLabel, &values.pay},       {&kEmploymentLabel, &values.employment},
    };
    const std::pair<const QString*, std::pair<const ListingOptions*, QStringList*>> selections[] = {
        {&kCertificatesLabel, {&certificateOptions(), &values.certificateKeys}},
        {&kLanguagesLabel, {&languageOptions(), &values.languageKeys}},
    };
    // Lines are read in place; only the values kept are copied out of the body.
    std::vector<QStringView> description;
    // Their texts stay in place while the list grows, so the views into them hold.
    QStringList unknownSelections;
    for (const QStringView line : QStringView(body).tokenize(QLatin1Char('\n'))) {
        // The line holds ": " itself, so it is compared whole before the split; later it would
        // pass for an unknown field and land in the description.
        if (line == kSeekingWorkLine) {
            values.listingType = ListingComposerValues::ListingType::Work;
            continue;
        }
        // No label holds ": ", so a line is the field of the text before its first one.
        const qsizetype colon = listingBodySeparatorAt(line);
        // Plain text and empty lines go to the description in their order.
        if (colon < 0) {
            description.push_back(line);
            continue;
        }
        const QStringView name = line.left(colon);
        const QStringView rest = line.mid(colon + 2);
        if (crew && name == kAvailabilityLabel) {
            values.availability = rest.toString();
            continue;
        }
        // A label that appears again overwrites the earlier value, whereas postField returns the
        // first.
        const auto plain = std::find_if(std::begin(plainFields), std::end(plainFields),
                                        [&](const auto& field) { return name == *field.first; });
        if (plain != std::end(plainFields)) {
            *plain->second = rest.toString();
            continue;
        }
        const auto selection = std::find_if(std::begin(selections), std::end(selections),
                                            [&](const auto& field) { return name == *field.first; });
        if (crew && selection != std::end(selections)) {
            const QStringList unknown = listingBodySelect(rest, *selection->second.first, *selection->second.second);
            // Names without an option go back into the description under their label, so opening
            // and saving a listing does not drop them.
            if (!unknown.isEmpty()) {
                unknownSelections << *selection->first + kListingBodySeparator + unknown.join(QStringLiteral("; "));
                description.push_back(unknownSelections.back());
            }
            continue;
        }
        const QString field = name == kListingBodyOldExperienceLabel ? QStringLiteral("Είδος εμπειρίας")
                                                                     : name.toString();
        // The caller's list of detail fields decides: a labelled line outside it stays in the
        // description with its label.
        if (std::find(values.detailFields.cbegin(), values.detailFields.cend(), field) != values.detailFields.cend()) {
            values.details.insert(field, rest.toString());
            continue;
        }
        description.push_back(line);
    }
    values.description = listingBodyJoinLines(description);

    if (crew && !values.location.isEmpty()) {
        // With the area label "A", the place "A / B" leaves the area's key and "B", cut at 1 + 3
        // characters; "A" alone leaves an empty place. The label returned is the one found in the
        // text, so its length fits in either language.
        if (const std::optional<ListedArea> area = listedArea(values.location)) {
            values.areaKey = area->key;
            values.location = values.location == area->label
                ? QString()
                : values.location.mid(area->label.size() + kListingBodyJoin.size());
        } else {
            // The place stays whole as the user's own text.
            values.areaKey = QStringLiteral("other");
        }
    }
    readListingBodyVessel(values);
    const ListingOptions& employment = employmentTypeOptions();
    // The composer's selector stores the Greek label in both languages, so a text that is none of
    // these has no entry to select and is cleared.
    if (std::none_of(employment.begin(), employment.end(),
                     [&](const ListingOption& type) { return type.greek == values.employment; }))
        values.employment.clear();
    return values;
}

bool ListingBody::fits(const QString& body)
{
    // A QString's size counts UTF-16 code units, as the limit does.
    return body.size() <= kMaxLength;
}

QString ListingBody::postField(const JsonValue& post, const QString& label)
{
    const JsonValue* body = post.isObject() ? post.find(QStringLiteral("body")) : nullptr;
    if (!body || !body->isString())
        return {};
    // The first line with the label ends the search, even when its value is blank.
    for (const QString& line : body->toString().split(QLatin1Char('\n'))) {
        if (const auto rest = listingBodyRest(line, label))
            return rest->trimmed();
    }
    return {};
}

QString ListingBody::visibleListingBody(const QString& body)
{
    QStringList kept;
    for (const QString& line : body.split(QLatin1Char('\n'))) {
        // Each line with the availability label is dropped, and the others keep their order and
        // spacing.
        if (!listingBodyRest(line, kAvailabilityLabel))
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

std::optional<ListingBody::ListedArea> ListingBody::listedArea(const QString& location)
{
    for (const ListingOption& area : areaOptions()) {
        for (const QString* label : {&area.greek, &area.english}) {
            // The label must be the whole text or be followed by " / ", so a place whose name
            // merely begins with an area's label is not taken for that area.
            if (listingBodyStartsWith(location, *label)
                && (location.size() == label->size()
                    || QStringView(location).mid(label->size()).startsWith(kListingBodyJoin)))
                return ListedArea{area.key, *label};
        }
    }
    return std::nullopt;
}

} // namespace pelorin

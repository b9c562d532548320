#include "app/community/listing_body.h"

#include "app/community/listing_options.h"

#include <algorithm>

namespace pelorin {

namespace {

const QString kListingBodySeparator = QStringLiteral(": ");
const QString kListingBodyJoin = QStringLiteral(" / ");
// Earlier bodies named the crew offer's type of experience so.
const QString kListingBodyOldExperienceLabel = QStringLiteral("Απαιτούμενη εμπειρία / πιστοποιητικά");

void addListingBodyField(QStringList& lines, const QString& label, const QString& value)
{
    const QString trimmed = value.trimmed();
    if (!trimmed.isEmpty())
        lines << label + kListingBodySeparator + trimmed;
}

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
    if (line.size() < label.size() + 2 || !line.startsWith(label) || QStringView(line).mid(label.size(), 2) != kListingBodySeparator)
        return std::nullopt;
    return line.mid(label.size() + 2);
}

// Selects the options the line names; the names no option has are given back.
QStringList listingBodySelect(const QString& rest, const ListingOptions& options, QStringList& selected)
{
    QStringList names;
    for (const QString& piece : rest.split(QLatin1Char(';'))) {
        const QString name = piece.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    for (const ListingOption& option : options) {
        if (!names.contains(option.greek) && !names.contains(option.english))
            continue;
        if (!selected.contains(option.key))
            selected << option.key;
        names.removeAll(option.greek);
        names.removeAll(option.english);
    }
    return names;
}

void readListingBodyVessel(ListingComposerValues& values)
{
    values.vesselTypeKey.clear();
    for (const ListingOption& type : vesselTypeOptions()) {
        if (values.vessel.startsWith(type.greek) || values.vessel.startsWith(type.english)) {
            values.vesselTypeKey = type.key;
            break;
        }
    }
    values.vesselSizeKey.clear();
    const QStringList parts = values.vessel.split(kListingBodyJoin);
    for (const ListingOption& size : vesselSizeOptions()) {
        if (parts.contains(size.greek) || parts.contains(size.english)) {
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
        lines << kSeekingWorkLine;
        addListingBodyField(lines, kAvailabilityLabel, values.availability);
    }

    QStringList location;
    if (crew && !values.areaKey.isEmpty() && values.areaKey != QLatin1String("other")) {
        if (const ListingOption* area = findListingOption(areaOptions(), values.areaKey))
            location << area->label(language);
    }
    if (!values.location.trimmed().isEmpty())
        location << values.location.trimmed();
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
        addListingBodyField(lines, kCertificatesLabel, listingBodyLabels(values.certificateKeys, certificateOptions(), language));
        addListingBodyField(lines, kLanguagesLabel, listingBodyLabels(values.languageKeys, languageOptions(), language));
    }
    if (crew) {
        for (const ListingDetailField& field : listingBodyDetailFields(values))
            addListingBodyField(lines, field.greek, values.details.value(field.greek));
    }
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
    const std::pair<const QString*, QString*> plainFields[] = {
        {&kAreaLabel, &values.location}, {&kVesselLabel, &values.vessel}, {&kDatesLabel, &values.dates},
        {&kPayLabel, &values.pay}, {&kEmploymentLabel, &values.employment},
    };
    QStringList description;
    for (const QString& line : body.split(QLatin1Char('\n'))) {
        if (line == kSeekingWorkLine) {
            values.listingType = ListingComposerValues::ListingType::Work;
            continue;
        }
        if (crew) {
            if (const auto rest = listingBodyRest(line, kAvailabilityLabel)) {
                values.availability = *rest;
                continue;
            }
        }
        bool taken = false;
        for (const auto& [label, target] : plainFields) {
            if (const auto rest = listingBodyRest(line, *label)) {
                *target = *rest;
                taken = true;
                break;
            }
        }
        if (taken)
            continue;
        if (crew) {
            const std::pair<const QString*, std::pair<const ListingOptions*, QStringList*>> selections[] = {
                {&kCertificatesLabel, {&certificateOptions(), &values.certificateKeys}},
                {&kLanguagesLabel, {&languageOptions(), &values.languageKeys}},
            };
            for (const auto& [label, target] : selections) {
                if (const auto rest = listingBodyRest(line, *label)) {
                    const QStringList unknown = listingBodySelect(*rest, *target.first, *target.second);
                    if (!unknown.isEmpty())
                        description << *label + kListingBodySeparator + unknown.join(QStringLiteral("; "));
                    taken = true;
                    break;
                }
            }
            if (taken)
                continue;
        }
        const qsizetype colon = line.indexOf(kListingBodySeparator);
        if (colon >= 0) {
            QString name = line.left(colon);
            if (name == kListingBodyOldExperienceLabel)
                name = QStringLiteral("Είδος εμπειρίας");
            if (values.details.contains(name)) {
                values.details[name] = line.mid(colon + 2);
                continue;
            }
        }
        description << line;
    }
    values.description = description.join(QLatin1Char('\n')).trimmed();

    if (crew && !values.location.isEmpty()) {
        if (const std::optional<ListedArea> area = listedArea(values.location)) {
            values.areaKey = area->key;
            values.location = values.location == area->label ? QString() : values.location.mid(area->label.size() + kListingBodyJoin.size());
        } else {
            values.areaKey = QStringLiteral("other");
        }
    }
    readListingBodyVessel(values);
    const ListingOptions& employment = employmentTypeOptions();
    if (std::none_of(employment.begin(), employment.end(), [&](const ListingOption& type) { return type.greek == values.employment; }))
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
        if (!listingBodyRest(line, kAvailabilityLabel))
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

std::optional<ListingBody::ListedArea> ListingBody::listedArea(const QString& location)
{
    for (const ListingOption& area : areaOptions()) {
        for (const QString* label : {&area.greek, &area.english}) {
            if (location.startsWith(*label) && (location.size() == label->size() || QStringView(location).mid(label->size()).startsWith(kListingBodyJoin)))
                return ListedArea{area.key, *label};
        }
    }
    return std::nullopt;
}

} // namespace pelorin

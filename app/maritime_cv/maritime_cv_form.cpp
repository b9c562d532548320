/*
 * Turns the stored CV map into the editor's form and back, and holds the rules for own entries and
 * crew workspaces. fromMap and toMap walk the same tables of member pointers for texts, flags and
 * groups, so a text or flag added to its table is both read and written, while the other keys are
 * spelled out in each of them. Reading converts or drops values of the wrong type, whereas
 * maritimeCvAssignments throws on an answer of the wrong shape. changeMaritimeCvEntry alters the
 * caller's list in place and tells by its result what happened.
 */
#include "app/maritime_cv/maritime_cv_form.h"

#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/crew/crew_title_labels.h"

namespace pelorin {

namespace {

// What a stored value reads as in a text field: a text as it is, anything else as its JSON.
QString maritimeCvText(const JsonValue& value)
{
    if (value.isNull())
        return {};
    if (value.isString())
        return value.toString();
    return QString::fromUtf8(value.serialize());
}

// Null gives no value, while an empty string stays a present, empty text. maritimeCvOptionalJson
// writes the missing value back as null, so the difference survives a round trip.
std::optional<QString> maritimeCvOptionalText(const JsonValue& value)
{
    if (value.isNull())
        return std::nullopt;
    return maritimeCvText(value);
}

// Keeps a stored key only if the option table lists it. An unlisted rateUnit becomes "day", and an
// unlisted area becomes empty text.
QString maritimeCvOption(const JsonValue& value, const ListingOptions& options, const QString& otherwise)
{
    const QString key = maritimeCvText(value);
    return findListingOption(options, key) ? key : otherwise;
}

JsonValue maritimeCvOptionalJson(const std::optional<QString>& text)
{
    return text ? JsonValue(*text) : JsonValue(nullptr);
}

// The set is walked in its sorted order, so the order in which options were ticked leaves no trace
// in the JSON.
JsonValue maritimeCvKeyList(const std::set<QString>& keys)
{
    JsonValue list = JsonValue::array();
    for (const QString& key : keys)
        list.append(key);
    return list;
}

JsonValue maritimeCvEntryList(const QStringList& entries)
{
    JsonValue list = JsonValue::array();
    for (const QString& entry : entries)
        list.append(entry);
    return list;
}

// A crew title id, or the id whose Greek or English title the role spells in any case.
std::optional<QString> maritimeCvTitleFromRole(const QString& role)
{
    // The whole trimmed role has to equal a title: for a title "Captain", " CAPTAIN " matches and
    // "Captain, 10 years" does not. If several titles match, the first in table order wins.
    const QString spelled = role.trimmed();
    for (const CrewTitleLabel& label : crewTitleLabels()) {
        if (spelled.compare(label.greek, Qt::CaseInsensitive) == 0
            || spelled.compare(label.english, Qt::CaseInsensitive) == 0)
            return label.id;
    }
    return std::nullopt;
}

// A map of texts: every key and value in its text form.
JsonValue maritimeCvTextMap(const JsonValue& map)
{
    JsonValue texts = JsonValue::object();
    // Non-string values become strings here: the number 3 turns into the text "3", and a null into
    // an empty text.
    for (const auto& [key, value] : map.members())
        texts.insert(key, maritimeCvText(value));
    return texts;
}

// Ties a map key to the bool member that holds it, so reading and writing share one list.
struct MaritimeCvFlag {
    const char* key;
    bool MaritimeCvForm::*member;
};

const std::vector<MaritimeCvFlag>& maritimeCvFlags()
{
    // toMap inserts the flags in this order, so moving a row changes the JSON text of an unchanged
    // CV.
    static const std::vector<MaritimeCvFlag> flags{
        {"freelance", &MaritimeCvForm::freelance}, {"employee", &MaritimeCvForm::employee},
        {"shortTerm", &MaritimeCvForm::shortTerm}, {"seasonal", &MaritimeCvForm::seasonal},
        {"permanent", &MaritimeCvForm::permanent}, {"visible", &MaritimeCvForm::visible},
        {"available", &MaritimeCvForm::available}, {"syncBookedToGoogle", &MaritimeCvForm::syncBookedToGoogle},
    };
    return flags;
}

} // namespace

const std::vector<MaritimeCvTextKey>& maritimeCvTextKeys()
{
    static const std::vector<MaritimeCvTextKey> keys{
        {"role", &MaritimeCvForm::role},
        {"years", &MaritimeCvForm::years},
        {"vessels", &MaritimeCvForm::vessels},
        {"certificates", &MaritimeCvForm::certificates},
        {"languages", &MaritimeCvForm::languages},
        {"skills", &MaritimeCvForm::skills},
        {"areas", &MaritimeCvForm::areas},
        {"summary", &MaritimeCvForm::summary},
        {"contact", &MaritimeCvForm::contact},
        {"rate", &MaritimeCvForm::rate},
        {"experienceHistory", &MaritimeCvForm::experienceHistory},
        {"basePort", &MaritimeCvForm::basePort},
    };
    return keys;
}

const std::vector<MaritimeCvGroup>& maritimeCvGroups()
{
    // The row order is a contract: fromMap pairs row i with entry i of its own keyLists array, and
    // toMap writes customSelections in this order.
    static const std::vector<MaritimeCvGroup> groups{
        {"certificates", "Πιστοποιητικά και διπλώματα", "Certificates and licences", &certificateOptions,
         &MaritimeCvForm::certificateKeys, &MaritimeCvForm::customCertificates},
        {"languages", "Γλώσσες", "Languages", &languageOptions, &MaritimeCvForm::languageKeys,
         &MaritimeCvForm::customLanguages},
        {"skills", "Ναυτικές δεξιότητες", "Maritime skills", &skillOptions, &MaritimeCvForm::skillKeys,
         &MaritimeCvForm::customSkills},
        {"traits", "Επαγγελματικά χαρακτηριστικά", "Professional qualities", &qualityOptions,
         &MaritimeCvForm::traitKeys, &MaritimeCvForm::customTraits},
    };
    return groups;
}

// Finds a group by its exact, case-sensitive name. The result refers into the static table, so
// callers may hold on to it.
const MaritimeCvGroup& maritimeCvGroup(const QString& name)
{
    for (const MaritimeCvGroup& group : maritimeCvGroups()) {
        if (name == QLatin1String(group.name))
            return group;
    }
    throw ArgumentError(QStringLiteral("Unknown maritime CV group: ") + name);
}

MaritimeCvForm MaritimeCvForm::fromMap(const JsonValue& data)
{
    MaritimeCvForm form;
    // The texts have to be read first, because the crew title below may be taken from form.role
    // and then clear it.
    for (const MaritimeCvTextKey& text : maritimeCvTextKeys())
        form.*text.member = maritimeCvText(data.value(QString::fromLatin1(text.key)));

    const QString storedTitle = maritimeCvText(data.value(QStringLiteral("crewTitle")));
    // A listed stored id wins and leaves the role alone. Only without one is the role tried as a
    // title, and it is then cleared so that the same title is not held twice. If neither fits,
    // crewTitle keeps its default "other" and the role keeps its text.
    if (findCrewTitleLabel(storedTitle)) {
        form.crewTitle = storedTitle;
    } else if (const std::optional<QString> spelled = maritimeCvTitleFromRole(form.role)) {
        form.crewTitle = *spelled;
        form.role.clear();
    }

    form.area = maritimeCvOption(data.value(QStringLiteral("area")), areaOptions(), QString());
    form.vesselType = maritimeCvOption(data.value(QStringLiteral("vesselType")), vesselTypeOptions(), QString());
    form.vesselSize = maritimeCvOption(data.value(QStringLiteral("vesselSize")), vesselSizeOptions(), QString());
    form.rateUnit = maritimeCvOption(data.value(QStringLiteral("rateUnit")), rateUnitOptions(), QStringLiteral("day"));

    const JsonValue custom = data.value(QStringLiteral("customSelections"));
    // Entry i belongs to row i of maritimeCvGroups(). A new group needs its key list here at the
    // same place: a missing entry would be read past the end of the array, and a swapped one would
    // check keys against the wrong option table.
    static const char* const keyLists[] = {"certificateKeys", "languageKeys", "skillKeys", "traitKeys"};
    for (std::size_t i = 0; i < maritimeCvGroups().size(); ++i) {
        const MaritimeCvGroup& group = maritimeCvGroups()[i];
        const JsonValue keys = data.value(QString::fromLatin1(keyLists[i]));
        if (keys.isArray()) {
            for (const JsonValue& key : keys.items()) {
                // Keys that are not strings or not in this group's table are skipped one by one,
                // and the set folds repeated keys into one.
                if (key.isString() && findListingOption(group.options(), key.toString()))
                    (form.*group.keys).insert(key.toString());
            }
        }
        // Without a customSelections object this is a default JsonValue, which is no array, so the
        // group simply gets no own entries.
        const JsonValue entries = custom.isObject() ? custom.value(QString::fromLatin1(group.name)) : JsonValue();
        if (!entries.isArray())
            continue;
        QStringList& kept = form.*group.custom;
        for (const JsonValue& entry : entries.items()) {
            // The limit counts kept entries, not stored ones: of 60 stored entries with 10 blank
            // ones among them, all 50 others are kept.
            if (kept.size() == kMaritimeCvCustomEntries)
                break;
            if (entry.isString() && !entry.toString().trimmed().isEmpty())
                kept << entry.toString().trimmed();
        }
    }

    form.pdfDriveId = maritimeCvOptionalText(data.value(QStringLiteral("pdfDriveId")));
    form.pdfName = maritimeCvOptionalText(data.value(QStringLiteral("pdfName")));
    form.pdfDriveEmail = maritimeCvOptionalText(data.value(QStringLiteral("pdfDriveEmail")));
    for (const MaritimeCvFlag& flag : maritimeCvFlags()) {
        const JsonValue stored = data.value(QString::fromLatin1(flag.key));
        // Only a JSON boolean counts, so a stored 1 or "true" reads as false.
        form.*flag.member = stored.isBool() && stored.toBool();
    }

    const JsonValue booking = data.value(QStringLiteral("bookingDetails"));
    if (booking.isObject()) {
        for (const auto& [day, details] : booking.members()) {
            // A day whose details are no object is left out, and the values of the others are
            // turned into texts.
            if (details.isObject())
                form.bookingDetails.insert(day, maritimeCvTextMap(details));
        }
    }
    const JsonValue dates = data.value(QStringLiteral("dates"));
    if (dates.isObject()) {
        for (const auto& [day, state] : dates.members()) {
            if (state.isString())
                form.dates.insert(day, state);
        }
    }
    return form;
}

JsonValue MaritimeCvForm::toMap() const
{
    JsonValue map = JsonValue::object();
    // Trimming happens only on the way out. The form keeps the text as typed, so spaces at the
    // ends do not vanish while the user is editing.
    for (const MaritimeCvTextKey& text : maritimeCvTextKeys())
        map.insert(QString::fromLatin1(text.key), (this->*text.member).trimmed());
    map.insert(QStringLiteral("crewTitle"), crewTitle);
    map.insert(QStringLiteral("area"), area);
    map.insert(QStringLiteral("vesselType"), vesselType);
    map.insert(QStringLiteral("vesselSize"), vesselSize);
    map.insert(QStringLiteral("rateUnit"), rateUnit);
    map.insert(QStringLiteral("certificateKeys"), maritimeCvKeyList(certificateKeys));
    map.insert(QStringLiteral("languageKeys"), maritimeCvKeyList(languageKeys));
    map.insert(QStringLiteral("skillKeys"), maritimeCvKeyList(skillKeys));
    map.insert(QStringLiteral("traitKeys"), maritimeCvKeyList(traitKeys));
    JsonValue custom = JsonValue::object();
    // Each group gets its array even when it is empty, so the shape of customSelections does not
    // depend on the content.
    for (const MaritimeCvGroup& group : maritimeCvGroups())
        custom.insert(QString::fromLatin1(group.name), maritimeCvEntryList(this->*group.custom));
    map.insert(QStringLiteral("customSelections"), std::move(custom));
    // A missing PDF field is written as null instead of being left out, which keeps the set of
    // keys fixed.
    map.insert(QStringLiteral("pdfDriveId"), maritimeCvOptionalJson(pdfDriveId));
    map.insert(QStringLiteral("pdfName"), maritimeCvOptionalJson(pdfName));
    map.insert(QStringLiteral("pdfDriveEmail"), maritimeCvOptionalJson(pdfDriveEmail));
    for (const MaritimeCvFlag& flag : maritimeCvFlags())
        map.insert(QString::fromLatin1(flag.key), this->*flag.member);
    map.insert(QStringLiteral("dates"), dates);
    map.insert(QStringLiteral("bookingDetails"), bookingDetails);
    return map;
}

// The checks run in the order blank, duplicate, edit, full. A duplicate typed into a full list is
// therefore reported as Duplicate, and an entry of a full list can still be edited.
MaritimeCvEntryChange changeMaritimeCvEntry(QStringList& entries, const std::optional<QString>& editing,
                                            const QString& typed)
{
    // The second trim is for a cut that lands just after a space: 99 letters, a space and more
    // text are cut to 100 characters and end up as the 99 letters.
    const QString text = typed.trimmed().left(kMaritimeCvCustomEntryLength).trimmed();
    if (text.isEmpty())
        return MaritimeCvEntryChange::None;
    for (const QString& entry : entries) {
        // The edited entry is left out by its exact text, so "Diving" can become "diving", while
        // changing "Sailing" to "diving" is refused if "Diving" is in the list.
        if (entry.compare(text, Qt::CaseInsensitive) == 0 && !(editing && entry == *editing))
            return MaritimeCvEntryChange::Duplicate;
    }
    if (editing) {
        const qsizetype place = entries.indexOf(*editing);
        if (place < 0)
            return MaritimeCvEntryChange::None;
        entries[place] = text;
        return MaritimeCvEntryChange::Replaced;
    }
    // Only an addition gets this far, so the limit is applied just where the list would grow.
    if (entries.size() >= kMaritimeCvCustomEntries)
        return MaritimeCvEntryChange::None;
    entries << text;
    return MaritimeCvEntryChange::Added;
}

std::vector<JsonValue> maritimeCvAssignments(const JsonValue& listBoatsAnswer)
{
    // An answer that is no object becomes false rather than null. Null would pass below as an
    // empty list, while false reaches the throw.
    const JsonValue boats = listBoatsAnswer.isObject() ? listBoatsAnswer.value(QStringLiteral("boats"))
                                                       : JsonValue(false);
    std::vector<JsonValue> assignments;
    if (boats.isNull())
        return assignments;
    if (!boats.isArray())
        throw FormatError(QStringLiteral("Unexpected boat list."), QStringLiteral("Μη αναμενόμενη λίστα σκαφών."));
    for (const JsonValue& boat : boats.items()) {
        // Only an owner value of true leaves a boat out; one with false counts as an assignment.
        // Elements that are no objects are skipped without an error.
        if (boat.isObject() && boat.value(QStringLiteral("owner")) != JsonValue(true))
            assignments.push_back(boat);
    }
    return assignments;
}

QString maritimeCvAssignmentTitle(const JsonValue& workspace, const QString& language)
{
    const QString id = maritimeCvText(workspace.value(QStringLiteral("crewTitle")));
    const QString custom = maritimeCvText(workspace.value(QStringLiteral("customCrewTitle")));
    // The custom title counts only for the id "other". If it is empty, "other" goes through the
    // label lookup like any other id, and the general wording is used when that finds nothing.
    if (id == QLatin1String("other") && !custom.isEmpty())
        return custom;
    if (const CrewTitleLabel* label = findCrewTitleLabel(id))
        return pickText(language, label->greek, label->english);
    return pickText(language, "Μέλος πληρώματος", "Crew member");
}

} // namespace pelorin

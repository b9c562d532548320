/*
 * Checks and merges boat profiles against a single table of columns and types. Updates and
 * publishes share one checking routine and differ only in which table keys they allow and how a
 * refused key is worded. That routine looks at each key the caller sent, then rebuilds the object
 * by walking the table, so nothing outside the table gets through. Merging walks the same table
 * but does not check values again, so what is given to it should have passed a check first.
 */
#include "cloud/functions/crew_boat_profile_fields.h"

#include "cloud/callable_error.h"
#include "cloud/functions/crew_record_values.h"
#include "cloud/functions/shared_record_schema.h"

#include <algorithm>
#include <cmath>

namespace pelorin::cloud {

namespace {

constexpr BoatProfileType kText = BoatProfileType::Text;
constexpr BoatProfileType kInteger = BoatProfileType::Integer;
constexpr BoatProfileType kReal = BoatProfileType::Real;

// Why a value does not fit its column, or empty when it does. Null fits every column: the boat
// row then takes the column's default.
std::string boatProfileFault(const BoatProfileField& field, const Json& value)
{
    const std::string name = "profile." + field.key;
    if (value.is_null())
        return {};
    switch (field.type) {
    case BoatProfileType::Text:
        if (!value.is_string())
            return name + " must be a text or null.";
        // Taking the string by reference relies on the type test above. The limit itself is
        // allowed: 1000 characters pass, 1001 do not.
        if (sharedTextLength(value.get_ref<const std::string&>()) > kMaxBoatProfileTextLength)
            return name + " is too long.";
        return {};
    case BoatProfileType::Integer:
        // Tests how the number is held, not its value: 12 passes, while 12.0 is held as floating
        // point and is refused.
        return value.is_number_integer() ? std::string() : name + " must be a whole number or null.";
    case BoatProfileType::Real:
        // Whole numbers count as numbers too, so a length of 12 is as good as 12.5.
        return value.is_number() && std::isfinite(value.get<double>()) ? std::string()
                                                                       : name + " must be a number or null.";
    }
    return {};
}

// A refusal names the caller's key by at most this many characters.
constexpr std::size_t kBoatProfileKeyShown = 100;

// The caller's key as a refusal names it: its first characters, never a broken one.
std::string boatProfileKeyShown(const std::string& key)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < key.size(); ++i) {
        // In UTF-8 a byte of the form 10xxxxxx continues a character, so only the other bytes are
        // counted. The count reads 100 when the 101st character begins, and the cut falls just
        // before it: 101 two-byte characters are cut at byte 200, while a key of exactly 100
        // characters comes back whole.
        if ((static_cast<unsigned char>(key[i]) & 0xC0) != 0x80 && characters++ == kBoatProfileKeyShown)
            return key.substr(0, i);
    }
    return key;
}

const BoatProfileField* boatProfileField(const std::string& key)
{
    const std::vector<BoatProfileField>& fields = boatProfileFields();
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const BoatProfileField& f) { return f.key == key; });
    // The pointer leads into the static table and so stays valid after the call.
    return field == fields.end() ? nullptr : &*field;
}

// The given keys in table order, each value checked; a key for which allowed answers false is
// refused with the reason.
template <typename Allowed> Json checkedBoatProfileKeys(const Json& given, Allowed allowed, const char* refusal)
{
    if (!given.is_object())
        throw CallableError(CallableStatus::InvalidArgument, "profile must be an object.");
    for (const auto& [key, value] : given.items()) {
        const BoatProfileField* field = boatProfileField(key);
        // The table lookup comes first, so a key that allowed would accept is still refused when
        // the table has no column for it. Both cases get the same wording.
        if (!field || !allowed(key))
            throw CallableError(CallableStatus::InvalidArgument, "profile." + boatProfileKeyShown(key) + refusal);
        if (const std::string fault = boatProfileFault(*field, value); !fault.empty())
            throw CallableError(CallableStatus::InvalidArgument, fault);
    }
    Json profile = Json::object();
    // Keys the caller left out stay out instead of becoming null, which lets a merge tell "not
    // given" from "given as null".
    for (const BoatProfileField& field : boatProfileFields()) {
        if (given.contains(field.key))
            profile[field.key] = given.at(field.key);
    }
    return profile;
}

} // namespace

const std::vector<BoatProfileField>& boatProfileFields()
{
    // Built once, on the first call. The order of the entries decides the order in which checked
    // and merged profiles are filled.
    static const std::vector<BoatProfileField> fields{
        {"vessel_type", kText},
        {"flag", kText},
        {"port_of_registry", kText},
        {"registration_number", kText},
        {"call_sign", kText},
        {"mmsi", kText},
        {"hin", kText},
        {"e_registry_number", kText},
        {"length_overall_meters", kReal},
        {"gross_tonnage", kReal},
        {"maximum_persons", kInteger},
        {"imo_number", kText},
        {"passenger_berths", kInteger},
        {"certificate_type", kText},
        {"certificate_number", kText},
        {"certificate_authority", kText},
        {"certificate_issue_date", kText},
        {"certificate_expiry_date", kText},
        {"owner_legal_name", kText},
        {"owner_tax_id", kText},
        {"owner_representative", kText},
        {"owner_address", kText},
        {"owner_phone", kText},
        {"owner_email", kText},
        {"registry_active", kInteger},
        {"monthly_departure_permit", kInteger},
        {"construction_year", kInteger},
        {"hull_material", kText},
        {"e_registry_date", kText},
        {"crew_required", kInteger},
        {"traditional_certified", kInteger},
        {"qualifying_wooden", kInteger},
    };
    return fields;
}

Json checkedBoatProfile(const Json& given)
{
    return checkedBoatProfileKeys(
        given, [](const std::string&) { return true; }, " is not a boat profile field.");
}

Json checkedPublishedProfile(const Json& given)
{
    const std::vector<std::string>& published = sharedRecordSchema().profileKeys();
    return checkedBoatProfileKeys(
        given,
        [&](const std::string& key) { return std::find(published.begin(), published.end(), key) != published.end(); },
        " is not published to the crew.");
}

Json mergedBoatProfile(const Json& stored, const Json& given)
{
    Json merged = Json::object();
    for (const BoatProfileField& field : boatProfileFields()) {
        // Presence decides, not the value: with flag and mmsi stored, a given {"flag": null} sets
        // flag to null and leaves mmsi as it was.
        if (given.contains(field.key))
            merged[field.key] = given.at(field.key);
        else if (stored.is_object() && stored.contains(field.key))
            merged[field.key] = stored.at(field.key);
    }
    // Picks up stored keys that have no column in the table. The columns are already in merged by
    // now, so this pass cannot put an old value back over a given one.
    if (stored.is_object()) {
        for (const auto& [key, value] : stored.items()) {
            if (!merged.contains(key))
                merged[key] = value;
        }
    }
    return merged;
}

} // namespace pelorin::cloud

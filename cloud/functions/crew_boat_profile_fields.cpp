#include "cloud/functions/crew_boat_profile_fields.h"

#include "cloud/callable_error.h"
#include "cloud/functions/crew_record_values.h"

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
        if (sharedTextLength(value.get_ref<const std::string&>()) > kMaxBoatProfileTextLength)
            return name + " is too long.";
        return {};
    case BoatProfileType::Integer:
        return value.is_number_integer() ? std::string() : name + " must be a whole number or null.";
    case BoatProfileType::Real:
        return value.is_number() && std::isfinite(value.get<double>()) ? std::string()
                                                                       : name + " must be a number or null.";
    }
    return {};
}

} // namespace

const std::vector<BoatProfileField>& boatProfileFields()
{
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
    if (!given.is_object())
        throw CallableError(CallableStatus::InvalidArgument, "profile must be an object.");
    const std::vector<BoatProfileField>& fields = boatProfileFields();
    for (const auto& [key, value] : given.items()) {
        const auto field = std::find_if(fields.begin(), fields.end(),
                                        [&](const BoatProfileField& f) { return f.key == key; });
        if (field == fields.end())
            throw CallableError(CallableStatus::InvalidArgument, "profile." + key + " is not a boat profile field.");
        if (const std::string fault = boatProfileFault(*field, value); !fault.empty())
            throw CallableError(CallableStatus::InvalidArgument, fault);
    }
    Json profile = Json::object();
    for (const BoatProfileField& field : fields) {
        if (given.contains(field.key))
            profile[field.key] = given.at(field.key);
    }
    return profile;
}

} // namespace pelorin::cloud

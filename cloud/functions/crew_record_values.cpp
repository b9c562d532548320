/*
 * Turns the values a client sent for shared records into the form that is stored, and refuses the
 * rest with InvalidArgument. A caller first resolves the table with sharedTableArgument, then
 * hands the data to checkedSharedData, which passes each field it finds through
 * checkedSharedValue. These checks read only the schema and their arguments; whether a linked
 * record exists is asked later, by requireCrewLinks. Record ids are digests of client ids, so the
 * same client id gives the same record id again.
 */
#include "cloud/functions/crew_record_values.h"

#include "cloud/callable_error.h"
#include "cloud/server_support.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace pelorin::cloud {

namespace {

// Must not return: the Integer case ends in this call without a break and would otherwise run on
// into Real.
[[noreturn]] void refuseSharedValue(const std::string& where, const SharedRecordTable& table,
                                    const SharedRecordField& field, const char* what)
{
    throw CallableError(CallableStatus::InvalidArgument,
                        where + table.key + "." + field.key + " must be " + what + " or null.");
}

// The largest magnitude at which every whole double is exact.
constexpr double kSharedExactWhole = 9007199254740992.0;

Json checkedSharedValue(const SharedRecordTable& table, const SharedRecordField& field, const Json& value,
                        const std::string& where)
{
    if (value.is_null())
        return value;
    switch (field.type) {
    case SharedRecordType::Text:
        if (!value.is_string() || sharedTextLength(value.get_ref<const std::string&>()) > kMaxSharedTextLength)
            refuseSharedValue(where, table, field, "a text of at most 20000 characters");
        // Only the form of a link is checked here, so an id that names no record still passes.
        if (!field.linkedTable.empty() && !isSharedRecordId(value.get<std::string>()))
            refuseSharedValue(where, table, field, "a shared record id");
        return value;
    case SharedRecordType::Integer:
        // The JSON parser reads 7 as unsigned; it is returned as signed. 2^63 does not fit,
        // matches none of the branches below and is refused.
        if (value.is_number_unsigned()
            && value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return Json(value.get<std::int64_t>());
        if (value.is_number_integer() && !value.is_number_unsigned())
            return value;
        // 5.0 becomes the integer 5, while 2.5 is refused. The bound is tested before the cast,
        // since casting a double outside the integer's range is undefined.
        if (value.is_number_float() && std::isfinite(value.get<double>())
            && std::trunc(value.get<double>()) == value.get<double>()
            && std::fabs(value.get<double>()) <= kSharedExactWhole)
            return Json(static_cast<std::int64_t>(value.get<double>()));
        refuseSharedValue(where, table, field, "a whole number");
    case SharedRecordType::Real:
        if (value.is_number_unsigned()
            && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return Json(value.get<double>());
        if (value.is_number() && std::isfinite(value.get<double>()))
            return value;
        refuseSharedValue(where, table, field, "a finite number");
    }
    refuseSharedValue(where, table, field, "a value");
}

} // namespace

std::size_t sharedTextLength(const std::string& utf8)
{
    std::size_t characters = 0;
    for (const char byte : utf8) {
        // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is two bytes
        // but one character.
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80)
            ++characters;
    }
    return characters;
}

std::string sharedRecordIdFor(const std::string& clientId)
{
    return "r_" + server::sha256Hex(clientId).substr(0, 40);
}

bool isSharedRecordId(const std::string& text)
{
    if (text.size() != 42 || !text.starts_with("r_"))
        return false;
    for (std::size_t i = 2; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

Json checkedSharedData(const SharedRecordTable& table, const Json& data, const std::string& where)
{
    if (!data.is_object())
        throw CallableError(CallableStatus::InvalidArgument, where + "data of " + table.key + " must be an object.");
    // Unknown keys need this pass of their own: the loop below walks the schema's fields and would
    // drop them silently.
    for (const auto& [key, value] : data.items()) {
        if (!table.field(key))
            throw CallableError(CallableStatus::InvalidArgument,
                                where + table.key + " has no field " + server::echoed(key) + ".");
    }
    Json checked = Json::object();
    for (const SharedRecordField& field : table.fields) {
        const auto given = data.find(field.key);
        // A field that was not given stays absent and is not filled in with null.
        if (given != data.end())
            checked[field.key] = checkedSharedValue(table, field, *given, where);
    }
    return checked;
}

const SharedRecordTable& sharedTableArgument(const Json& value, const std::string& where)
{
    const SharedRecordTable* table = value.is_string() ? sharedRecordSchema().table(value.get<std::string>()) : nullptr;
    if (!table && value.is_string())
        throw CallableError(CallableStatus::InvalidArgument,
                            where + "table " + value.get<std::string>() + " is not a shared record table.");
    if (!table)
        throw CallableError(CallableStatus::InvalidArgument, where + "table must be the key of a shared record table.");
    return *table;
}

} // namespace pelorin::cloud

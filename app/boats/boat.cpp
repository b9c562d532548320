/*
 * Converts a boat between its typed fields, a database row and a backup's JSON object, driven by
 * one table of rules. Reading wraps each stored value in a BoatCell, so readBoat can treat both
 * sources alike, checks it by the field's kind and hands the fields to the constructor, which
 * verifies the timestamps. Writing goes the other way through boatValueOf, in rule order for rows
 * and in kBoatJsonOrder for JSON. A new field therefore needs its rule, its place in the JSON
 * order and both array sizes raised.
 */
#include "app/boats/boat.h"

#include "app/core/errors.h"

#include <array>
#include <cmath>
#include <tuple>
#include <type_traits>
#include <variant>

namespace pelorin {

namespace {

// The kind selects the reading rule and also the BoatMember alternative that std::get asks for. Id
// and Integer both need an optional qint64, Name and Text both a plain QString. A rule whose kind
// and member disagree still compiles, but throws std::bad_variant_access when it is used.
enum class BoatFieldKind { Id, Name, OptionalText, Text, Real, Integer, Flag, Timestamp };

using BoatMember
    = std::variant<std::optional<qint64> BoatFields::*, std::optional<QString> BoatFields::*, QString BoatFields::*,
                   std::optional<double> BoatFields::*, std::optional<bool> BoatFields::*, IsoTimestamp BoatFields::*>;

// Ties one field to its names in both forms. The position in kBoatFieldRules matters as well:
// boatFieldNames and kBoatJsonOrder refer to rules by index.
struct BoatFieldRule {
    const char* column;
    const char* key;
    BoatFieldKind kind;
    BoatMember member;
};

using K = BoatFieldKind;

// Row form order, which is also the order of the fields.
const std::array<BoatFieldRule, 37> kBoatFieldRules = {{
    {"id", "id", K::Id, &BoatFields::id},
    {"uuid", "uuid", K::OptionalText, &BoatFields::uuid},
    {"name", "name", K::Name, &BoatFields::name},
    {"vessel_type", "vesselType", K::OptionalText, &BoatFields::vesselType},
    {"flag", "flag", K::OptionalText, &BoatFields::flag},
    {"port_of_registry", "portOfRegistry", K::Text, &BoatFields::portOfRegistry},
    {"registration_number", "registrationNumber", K::Text, &BoatFields::registrationNumber},
    {"call_sign", "callSign", K::Text, &BoatFields::callSign},
    {"mmsi", "mmsi", K::Text, &BoatFields::mmsi},
    {"hin", "hin", K::Text, &BoatFields::hin},
    {"e_registry_number", "eRegistryNumber", K::OptionalText, &BoatFields::eRegistryNumber},
    {"length_overall_meters", "lengthOverallMeters", K::Real, &BoatFields::lengthOverallMeters},
    {"gross_tonnage", "grossTonnage", K::Real, &BoatFields::grossTonnage},
    {"maximum_persons", "maximumPersons", K::Integer, &BoatFields::maximumPersons},
    {"imo_number", "imoNumber", K::OptionalText, &BoatFields::imoNumber},
    {"passenger_berths", "passengerBerths", K::Integer, &BoatFields::passengerBerths},
    {"certificate_type", "certificateType", K::OptionalText, &BoatFields::certificateType},
    {"certificate_number", "certificateNumber", K::OptionalText, &BoatFields::certificateNumber},
    {"certificate_authority", "certificateAuthority", K::OptionalText, &BoatFields::certificateAuthority},
    {"certificate_issue_date", "certificateIssueDate", K::OptionalText, &BoatFields::certificateIssueDate},
    {"certificate_expiry_date", "certificateExpiryDate", K::OptionalText, &BoatFields::certificateExpiryDate},
    {"owner_legal_name", "ownerLegalName", K::OptionalText, &BoatFields::ownerLegalName},
    {"owner_tax_id", "ownerTaxId", K::OptionalText, &BoatFields::ownerTaxId},
    {"owner_representative", "ownerRepresentative", K::OptionalText, &BoatFields::ownerRepresentative},
    {"owner_address", "ownerAddress", K::OptionalText, &BoatFields::ownerAddress},
    {"owner_phone", "ownerPhone", K::OptionalText, &BoatFields::ownerPhone},
    {"owner_email", "ownerEmail", K::OptionalText, &BoatFields::ownerEmail},
    {"registry_active", "registryActive", K::Flag, &BoatFields::registryActive},
    {"monthly_departure_permit", "monthlyDeparturePermit", K::Flag, &BoatFields::monthlyDeparturePermit},
    {"construction_year", "constructionYear", K::Integer, &BoatFields::constructionYear},
    {"hull_material", "hullMaterial", K::OptionalText, &BoatFields::hullMaterial},
    {"e_registry_date", "eRegistryDate", K::OptionalText, &BoatFields::eRegistryDate},
    {"crew_required", "crewRequired", K::Flag, &BoatFields::crewRequired},
    {"traditional_certified", "traditionalCertified", K::Flag, &BoatFields::traditionalCertified},
    {"qualifying_wooden", "qualifyingWooden", K::Flag, &BoatFields::qualifyingWooden},
    {"created_at", "createdAt", K::Timestamp, &BoatFields::createdAt},
    {"updated_at", "updatedAt", K::Timestamp, &BoatFields::updatedAt},
}};

// The backup's member order: the e-registry number and the three measures follow eRegistryDate.
const std::array<int, 37> kBoatJsonOrder = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  14, 15, 16, 17, 18, 19, 20, 21, 22,
                                            23, 24, 25, 26, 27, 28, 29, 30, 31, 10, 11, 12, 13, 32, 33, 34, 35, 36};

// One stored value, whichever form it came from.
struct BoatCell {
    // Tells which of the members below holds the value; the others keep their defaults. Missing
    // means no such column or key, Null a stored null. Bool comes only from JSON, and Other stands
    // for a blob, array or object, whose content is not kept.
    enum class Kind { Missing, Null, Integer, Real, Text, Bool, Other } kind = Kind::Missing;
    qint64 integer = 0;
    double real = 0;
    QString text;
    bool flag = false;
};

// A column the row lacks yields a Missing cell, not an error; whether that is acceptable is
// decided per field in readBoat.
BoatCell boatCellFromSql(const Row& row, const QString& column)
{
    BoatCell cell;
    if (!row.contains(column))
        return cell;
    const SqlValue value = row.value(column);
    switch (value.kind()) {
    case SqlValue::Kind::Null:
        cell.kind = BoatCell::Kind::Null;
        break;
    case SqlValue::Kind::Integer:
        cell.kind = BoatCell::Kind::Integer;
        cell.integer = value.toInt();
        break;
    case SqlValue::Kind::Real:
        cell.kind = BoatCell::Kind::Real;
        cell.real = value.toReal();
        break;
    case SqlValue::Kind::Text:
        cell.kind = BoatCell::Kind::Text;
        cell.text = value.toText();
        break;
    case SqlValue::Kind::Blob:
        cell.kind = BoatCell::Kind::Other;
        break;
    }
    return cell;
}

// The JSON counterpart of boatCellFromSql. Strings become Text, as in a row, so the checks below
// need not know the source, except for flags.
BoatCell boatCellFromJson(const JsonValue& object, const QString& key)
{
    BoatCell cell;
    const JsonValue* value = object.find(key);
    if (!value)
        return cell;
    switch (value->kind()) {
    case JsonValue::Kind::Null:
        cell.kind = BoatCell::Kind::Null;
        break;
    case JsonValue::Kind::Integer:
        cell.kind = BoatCell::Kind::Integer;
        cell.integer = value->toInt();
        break;
    case JsonValue::Kind::Real:
        cell.kind = BoatCell::Kind::Real;
        cell.real = value->toReal();
        break;
    case JsonValue::Kind::String:
        cell.kind = BoatCell::Kind::Text;
        cell.text = value->toString();
        break;
    case JsonValue::Kind::Bool:
        cell.kind = BoatCell::Kind::Bool;
        cell.flag = value->toBool();
        break;
    case JsonValue::Kind::Array:
    case JsonValue::Kind::Object:
        cell.kind = BoatCell::Kind::Other;
        break;
    }
    return cell;
}

// The name is the column or the key, depending on the form being read. Being noreturn lets
// boatReal end with this call without a return value.
[[noreturn]] void failBoatField(const QString& name, const char* expected)
{
    throw FormatError(QStringLiteral("Invalid boat field %1: expected %2.").arg(name, QLatin1String(expected)));
}

// Treats a missing name like a null, so a backup that lacks an optional key reads as if the key
// held null.
bool boatCellIsAbsent(const BoatCell& cell)
{
    return cell.kind == BoatCell::Kind::Missing || cell.kind == BoatCell::Kind::Null;
}

// Numbers are not turned into text: an integer in a text field throws. An empty text stays an
// empty text and does not become null.
std::optional<QString> boatText(const BoatCell& cell, const QString& name)
{
    if (boatCellIsAbsent(cell))
        return std::nullopt;
    if (cell.kind != BoatCell::Kind::Text)
        failBoatField(name, "a text");
    return cell.text;
}

// Accepts integers too, since a whole measure such as 12 may be stored without a fraction; it
// reads as 12.0.
std::optional<double> boatReal(const BoatCell& cell, const QString& name)
{
    if (boatCellIsAbsent(cell))
        return std::nullopt;
    if (cell.kind == BoatCell::Kind::Integer)
        return double(cell.integer);
    if (cell.kind == BoatCell::Kind::Real)
        return cell.real;
    failBoatField(name, "a number");
}

// Reals are truncated toward zero.
std::optional<qint64> boatInteger(const BoatCell& cell, const QString& name)
{
    if (boatCellIsAbsent(cell))
        return std::nullopt;
    if (cell.kind == BoatCell::Kind::Integer)
        return cell.integer;
    if (cell.kind != BoatCell::Kind::Real)
        failBoatField(name, "a number");
    // 1998.9 becomes 1998 and -2.7 becomes -2.
    const double truncated = std::trunc(cell.real);
    // Converting a double outside the qint64 range is undefined behaviour, so the limits stay a
    // little inside it, at 9.2e18 against about 9.22e18. NaN and infinities are refused here as
    // well.
    if (!std::isfinite(truncated) || truncated < -9.2e18 || truncated > 9.2e18)
        failBoatField(name, "a finite number");
    return qint64(truncated);
}

// Row form: exactly the number 1 is true; NULL is unspecified; anything else is false.
// JSON form: a JSON boolean or null, nothing else.
std::optional<bool> boatFlag(const BoatCell& cell, const QString& name, bool rowForm)
{
    if (boatCellIsAbsent(cell))
        return std::nullopt;
    // Never throws in row form: 2, or the text "1", simply reads as false.
    if (rowForm)
        return (cell.kind == BoatCell::Kind::Integer && cell.integer == 1)
            || (cell.kind == BoatCell::Kind::Real && cell.real == 1.0);
    if (cell.kind != BoatCell::Kind::Bool)
        failBoatField(name, "true, false or null");
    return cell.flag;
}

// Follows the size of the rules array; kBoatJsonOrder states its own size and must be changed by
// hand.
constexpr size_t kBoatFieldCount = std::tuple_size_v<std::remove_const_t<decltype(kBoatFieldRules)>>;

// The rules' column names (row form) or keys, made once: a fleet read asks for every one per boat.
const std::array<QString, kBoatFieldCount>& boatFieldNames(bool rowForm)
{
    // Slot 0 holds the JSON keys and slot 1 the columns, both in rule order, so a name and its
    // rule share one index.
    static const auto names = [] {
        std::array<std::array<QString, kBoatFieldCount>, 2> made;
        for (size_t i = 0; i < kBoatFieldRules.size(); ++i) {
            made[0][i] = QLatin1String(kBoatFieldRules[i].key);
            made[1][i] = QLatin1String(kBoatFieldRules[i].column);
        }
        return made;
    }();
    return names[rowForm ? 1 : 0];
}

// Builds a boat from any source that can return a cell for a name. The first field that breaks its
// rule throws, so no half-read boat gets out. Names without a rule are never asked for, so extra
// columns or keys are ignored.
template <typename CellOf> Boat readBoat(CellOf cellOf, bool rowForm)
{
    BoatFields fields;
    const std::array<QString, kBoatFieldCount>& names = boatFieldNames(rowForm);
    for (size_t r = 0; r < kBoatFieldRules.size(); ++r) {
        const BoatFieldRule& rule = kBoatFieldRules[r];
        const QString& name = names[r];
        const BoatCell cell = cellOf(name);
        switch (rule.kind) {
        case K::Id:
            // Stricter than the Integer kind: a real such as 5.0 is refused, not truncated. An
            // absent id is accepted and stays null.
            if (!boatCellIsAbsent(cell) && cell.kind != BoatCell::Kind::Integer)
                failBoatField(name, "an integer");
            fields.*std::get<std::optional<qint64> BoatFields::*>(rule.member) = boatCellIsAbsent(cell)
                ? std::nullopt
                : std::optional<qint64>(cell.integer);
            break;
        case K::Name:
            // Only absence is refused; an empty name passes. After this check boatText cannot
            // return an empty optional, which the dereference below relies on.
            if (boatCellIsAbsent(cell))
                throw FormatError(QStringLiteral("Invalid boat: the name is missing."),
                                  QStringLiteral("Μη έγκυρο σκάφος: λείπει το όνομα."));
            fields.*std::get<QString BoatFields::*>(rule.member) = *boatText(cell, name);
            break;
        case K::OptionalText:
            fields.*std::get<std::optional<QString> BoatFields::*>(rule.member) = boatText(cell, name);
            break;
        case K::Text:
            // An absent text becomes empty, so a null read here is written back as an empty text.
            fields.*std::get<QString BoatFields::*>(rule.member) = boatText(cell, name).value_or(QString());
            break;
        case K::Real:
            fields.*std::get<std::optional<double> BoatFields::*>(rule.member) = boatReal(cell, name);
            break;
        case K::Integer:
            fields.*std::get<std::optional<qint64> BoatFields::*>(rule.member) = boatInteger(cell, name);
            break;
        case K::Flag:
            fields.*std::get<std::optional<bool> BoatFields::*>(rule.member) = boatFlag(cell, name, rowForm);
            break;
        case K::Timestamp: {
            const std::optional<QString> text = boatText(cell, name);
            // Unlike the other dates, which are plain optional texts, these two moments are
            // required.
            if (!text)
                throw FormatError(QStringLiteral("Invalid boat: %1 is missing.").arg(name));
            fields.*std::get<IsoTimestamp BoatFields::*>(rule.member) = IsoTimestamp::parse(*text);
            break;
        }
        }
    }
    return Boat(std::move(fields));
}

// The inverse of readBoat for a single field, with Value being SqlValue or JsonValue. An empty
// optional becomes a default-constructed Value.
template <typename Value> Value boatValueOf(const BoatFields& fields, const BoatFieldRule& rule, bool rowForm)
{
    auto optional = [](const auto& value) -> Value { return value ? Value(*value) : Value(); };
    switch (rule.kind) {
    case K::Id:
    case K::Integer:
        return optional(fields.*std::get<std::optional<qint64> BoatFields::*>(rule.member));
    case K::OptionalText:
        return optional(fields.*std::get<std::optional<QString> BoatFields::*>(rule.member));
    case K::Name:
    case K::Text:
        return Value(fields.*std::get<QString BoatFields::*>(rule.member));
    case K::Real:
        return optional(fields.*std::get<std::optional<double> BoatFields::*>(rule.member));
    case K::Flag: {
        const std::optional<bool>& flag = fields.*std::get<std::optional<bool> BoatFields::*>(rule.member);
        if (!flag)
            return Value();
        // Rows store 1 or 0, which matches boatFlag accepting only the number 1 as true; JSON
        // needs a real boolean, since boatFlag rejects numbers there.
        return rowForm ? Value(qint64(*flag ? 1 : 0)) : Value(*flag);
    }
    case K::Timestamp:
        return Value((fields.*std::get<IsoTimestamp BoatFields::*>(rule.member)).toIsoString());
    }
    // Each kind returns above; this only gives the function a value on every path.
    return Value();
}

} // namespace

Boat::Boat(BoatFields fields) : m_fields(std::move(fields))
{
    // Checks the member, because the parameter has already been moved from.
    if (!m_fields.createdAt.isValid() || !m_fields.updatedAt.isValid())
        throw ArgumentError(QStringLiteral("A boat needs its creation and update times."));
}

Row Boat::toMap() const
{
    Row row;
    // Sets a column for each rule, null values included, so every row has the same shape.
    for (const BoatFieldRule& rule : kBoatFieldRules)
        row.set(QLatin1String(rule.column), boatValueOf<SqlValue>(m_fields, rule, true));
    return row;
}

Boat Boat::fromMap(const Row& row)
{
    return readBoat([&row](const QString& column) { return boatCellFromSql(row, column); }, true);
}

JsonValue Boat::toJson() const
{
    JsonValue::Members members;
    members.reserve(kBoatJsonOrder.size());
    // The index picks a rule, not a position: the eleventh member written is rule 14, imoNumber,
    // while rules 10 to 13 follow rule 31, eRegistryDate. Each index must occur exactly once, or a
    // field would be lost or written twice.
    for (int index : kBoatJsonOrder) {
        const BoatFieldRule& rule = kBoatFieldRules[size_t(index)];
        members.emplace_back(QLatin1String(rule.key), boatValueOf<JsonValue>(m_fields, rule, false));
    }
    return JsonValue(members);
}

Boat Boat::fromJson(const JsonValue& json)
{
    if (!json.isObject())
        throw FormatError(QStringLiteral("Invalid boat: expected a JSON object."),
                          QStringLiteral("Μη έγκυρο σκάφος: τα δεδομένα δεν έχουν έγκυρη μορφή."));
    // Members are looked up by key, so their order in the backup does not matter when reading.
    return readBoat([&json](const QString& key) { return boatCellFromJson(json, key); }, false);
}

} // namespace pelorin

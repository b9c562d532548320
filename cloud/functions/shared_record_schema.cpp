/*
 * Turns the schema text shared with the application into tables that can be looked up by key, and
 * writes them back as compact JSON. sharedRecordSchema() parses the embedded text on first use and
 * hands out that one instance. The constructor reads with at() and get(), so a missing member or
 * one of the wrong type throws instead of leaving a half-filled schema. Nothing changes the schema
 * afterwards, which is why the lookups can return pointers into its vectors.
 */
#include "cloud/functions/shared_record_schema.h"

#include "app/core/shared_boat_schema_json.h"

#include <algorithm>
#include <stdexcept>

namespace pelorin::cloud {

namespace {

// Matches the three names exactly, capitals included, so a new type in the schema text fails while
// decoding rather than passing as text.
SharedRecordType sharedRecordType(const std::string& name)
{
    if (name == "TEXT")
        return SharedRecordType::Text;
    if (name == "INTEGER")
        return SharedRecordType::Integer;
    if (name == "REAL")
        return SharedRecordType::Real;
    throw std::runtime_error("Unknown shared field type " + name + ".");
}

const char* sharedRecordTypeName(SharedRecordType type)
{
    switch (type) {
    case SharedRecordType::Integer:
        return "INTEGER";
    case SharedRecordType::Real:
        return "REAL";
    // Text shares the return after the switch, which gives the function a value on every path.
    case SharedRecordType::Text:
        break;
    }
    return "TEXT";
}

// Fields that carry the shared id of another record: a movement names its inventory item, a
// hydraulic unit the power unit it hangs on.
std::string sharedRecordLink(const std::string& table, const std::string& field)
{
    if (table == "inventory_movements" && field == "item_id")
        return "inventory_items";
    if (table == "hydraulic_equipment" && field == "power_unit_id")
        return "hydraulic_equipment";
    return {};
}

} // namespace

// The pointer goes into this table's own vector: it must not be kept beyond the table, nor taken
// from a temporary copy of one.
const SharedRecordField* SharedRecordTable::field(const std::string& fieldKey) const
{
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&](const SharedRecordField& f) { return f.key == fieldKey; });
    return found == fields.end() ? nullptr : &*found;
}

SharedRecordSchema::SharedRecordSchema(const Json& decoded)
    : m_modules(decoded.at("modules").get<std::vector<std::string>>()),
      m_actions(decoded.at("actions").get<std::vector<std::string>>()),
      m_profileKeys(decoded.at("profileKeys").get<std::vector<std::string>>())
{
    for (const auto& [key, entry] : decoded.at("tables").items()) {
        SharedRecordTable table{key,
                                entry.at("module").get<std::string>(),
                                entry.at("el").get<std::string>(),
                                entry.at("en").get<std::string>(),
                                {}};
        for (const auto& [fieldKey, field] : entry.at("fields").items()) {
            // The link is not read from the text but worked out from both keys: item_id under
            // inventory_movements gets inventory_items, while item_id under another table stays a
            // plain value.
            table.fields.push_back({fieldKey, sharedRecordType(field.at("type").get<std::string>()),
                                    field.at("required").get<bool>(), field.at("default"),
                                    field.at("el").get<std::string>(), field.at("en").get<std::string>(),
                                    sharedRecordLink(key, fieldKey)});
        }
        m_tables.push_back(std::move(table));
    }
}

const SharedRecordTable* SharedRecordSchema::table(const std::string& key) const
{
    const auto found = std::find_if(m_tables.begin(), m_tables.end(),
                                    [&](const SharedRecordTable& t) { return t.key == key; });
    return found == m_tables.end() ? nullptr : &*found;
}

std::string SharedRecordSchema::canonicalText() const
{
    // linkedTable is left out of the text because it is derived, not decoded; a change to
    // sharedRecordLink therefore does not show here.
    Json tables = Json::object();
    for (const SharedRecordTable& table : m_tables) {
        Json fields = Json::object();
        for (const SharedRecordField& field : table.fields) {
            Json entry = Json::object();
            entry["type"] = sharedRecordTypeName(field.type);
            entry["required"] = field.required;
            entry["default"] = field.defaultValue;
            entry["el"] = field.greek;
            entry["en"] = field.english;
            fields[field.key] = std::move(entry);
        }
        Json entry = Json::object();
        entry["module"] = table.module;
        entry["el"] = table.greek;
        entry["en"] = table.english;
        entry["fields"] = std::move(fields);
        tables[table.key] = std::move(entry);
    }
    Json text = Json::object();
    text["modules"] = m_modules;
    text["actions"] = m_actions;
    text["profileKeys"] = m_profileKeys;
    text["tables"] = std::move(tables);
    return text.dump();
}

const SharedRecordSchema& sharedRecordSchema()
{
    // A function-local static is built once even when several threads arrive first together; if
    // parsing throws, the next call tries again.
    static const SharedRecordSchema schema(Json::parse(sharedBoatSchemaJson));
    return schema;
}

} // namespace pelorin::cloud

/*
 * Turns the embedded schema JSON into tables of typed fields, answers lookups by key, and can
 * write the structure back out as JSON text. The shared instance is parsed once, on first use, and
 * handed out as const. Field types are checked while the tables are built, so an unknown type name
 * throws instead of leaving a half-read schema. Lookups walk the stored lists from the front and
 * give null for a key that is not there.
 */
#include "app/sharing/shared_boat_schema.h"

#include "app/core/errors.h"
#include "app/core/shared_boat_schema_json.h"

namespace pelorin {

namespace {

QStringList sharedSchemaTexts(const JsonValue& list)
{
    QStringList texts;
    for (const JsonValue& item : list.items())
        texts << item.toString();
    return texts;
}

// The match is exact and case-sensitive: "REAL" is accepted, "real" throws.
SharedFieldType sharedFieldType(const QString& name)
{
    if (name == QLatin1String("TEXT"))
        return SharedFieldType::Text;
    if (name == QLatin1String("INTEGER"))
        return SharedFieldType::Integer;
    if (name == QLatin1String("REAL"))
        return SharedFieldType::Real;
    throw FormatError(QStringLiteral("Unknown shared field type ") + name + QLatin1Char('.'));
}

// The reverse of sharedFieldType; a new type has to be added to both, or canonicalText would write
// it as TEXT.
QString sharedFieldTypeName(SharedFieldType type)
{
    switch (type) {
    case SharedFieldType::Integer:
        return QStringLiteral("INTEGER");
    case SharedFieldType::Real:
        return QStringLiteral("REAL");
    case SharedFieldType::Text:
        break;
    }
    return QStringLiteral("TEXT");
}

JsonValue sharedSchemaList(const QStringList& texts)
{
    JsonValue list = JsonValue::array();
    for (const QString& text : texts)
        list.append(text);
    return list;
}

} // namespace

// The pointer refers into this table's own field list, so it is good only while the table exists
// and the list is unchanged.
const SharedBoatField* SharedBoatTable::field(const QString& fieldKey) const
{
    for (const SharedBoatField& candidate : fields) {
        if (candidate.key == fieldKey)
            return &candidate;
    }
    return nullptr;
}

SharedBoatSchema::SharedBoatSchema(const JsonValue& decoded)
    : m_modules(sharedSchemaTexts(decoded.value(QStringLiteral("modules")))),
      m_actions(sharedSchemaTexts(decoded.value(QStringLiteral("actions")))),
      m_profileKeys(sharedSchemaTexts(decoded.value(QStringLiteral("profileKeys"))))
{
    // The named value keeps the object alive during the loop. Before C++23, a range-for does not
    // extend the life of a temporary that members() is called on.
    const JsonValue tables = decoded.value(QStringLiteral("tables"));
    for (const auto& [key, entry] : tables.members()) {
        // The values are matched by position, and module, Greek and English are all strings, so
        // reordering the struct's members would swap them without a compile error. The field list
        // starts empty and is filled below.
        SharedBoatTable table{key,
                              entry.value(QStringLiteral("module")).toString(),
                              entry.value(QStringLiteral("el")).toString(),
                              entry.value(QStringLiteral("en")).toString(),
                              {}};
        const JsonValue fields = entry.value(QStringLiteral("fields"));
        for (const auto& [fieldKey, field] : fields.members()) {
            table.fields.push_back(
                {fieldKey, sharedFieldType(field.value(QStringLiteral("type")).toString()),
                 field.value(QStringLiteral("required")).toBool(), field.value(QStringLiteral("default")),
                 field.value(QStringLiteral("el")).toString(), field.value(QStringLiteral("en")).toString()});
        }
        m_tables.push_back(std::move(table));
    }
}

QStringList SharedBoatSchema::tableKeys() const
{
    QStringList keys;
    keys.reserve(qsizetype(m_tables.size()));
    for (const SharedBoatTable& table : m_tables)
        keys << table.key;
    return keys;
}

// A pointer taken from the shared schema stays usable for the rest of the program's normal run, as
// that instance is static and const.
const SharedBoatTable* SharedBoatSchema::table(const QString& key) const
{
    for (const SharedBoatTable& candidate : m_tables) {
        if (candidate.key == key)
            return &candidate;
    }
    return nullptr;
}

// Built from the parsed members, not from the source text, so anything in the JSON that the
// constructor does not read is absent here. The names written must match those the constructor
// looks up, or the text would no longer parse back to the same schema.
QByteArray SharedBoatSchema::canonicalText() const
{
    JsonValue tables = JsonValue::object();
    for (const SharedBoatTable& table : m_tables) {
        JsonValue fields = JsonValue::object();
        for (const SharedBoatField& field : table.fields) {
            fields.insert(field.key,
                          JsonValue::Members{{QStringLiteral("type"), sharedFieldTypeName(field.type)},
                                             {QStringLiteral("required"), field.required},
                                             {QStringLiteral("default"), field.defaultValue},
                                             {QStringLiteral("el"), field.greek},
                                             {QStringLiteral("en"), field.english}});
        }
        tables.insert(table.key,
                      JsonValue::Members{{QStringLiteral("module"), table.module},
                                         {QStringLiteral("el"), table.greek},
                                         {QStringLiteral("en"), table.english},
                                         {QStringLiteral("fields"), fields}});
    }
    return JsonValue(JsonValue::Members{{QStringLiteral("modules"), sharedSchemaList(m_modules)},
                                        {QStringLiteral("actions"), sharedSchemaList(m_actions)},
                                        {QStringLiteral("profileKeys"), sharedSchemaList(m_profileKeys)},
                                        {QStringLiteral("tables"), tables}})
        .serialize();
}

const SharedBoatSchema& sharedBoatSchema()
{
    // If parsing or building throws, the static stays uninitialised and the next call tries again;
    // otherwise later calls return the same object.
    static const SharedBoatSchema schema(JsonValue::parse(QByteArray(sharedBoatSchemaJson)));
    return schema;
}

} // namespace pelorin

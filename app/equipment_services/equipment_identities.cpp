/*
 * Reads and extends a JSON object that holds one member object per equipment unit, plus
 * tender_settings with the tender and outboard counts. Parsing is shared, and the two read methods
 * differ only in what they do with malformed text. The questions about counts, batteries, starters
 * and alternators all fetch a member as text, so a stored true and a stored "true" give the same
 * answer.
 */
#include "app/equipment_services/equipment_identities.h"

#include "app/core/errors.h"
#include "app/core/sql_value.h"
#include "app/equipment_services/equipment_keys.h"

#include <optional>

namespace pelorin {

namespace {

std::optional<JsonValue> identitiesParse(const SqlValue& stored)
{
    // Null and empty text mean nothing is recorded yet and give an empty object. No value is kept
    // for text that is not JSON or not an object, such as [], which read turns into an empty
    // object and readStrict into an error.
    if (stored.isNull())
        return JsonValue::object();
    const QString text = stored.toText();
    if (text.isEmpty())
        return JsonValue::object();
    try {
        JsonValue value = JsonValue::parse(text.toUtf8());
        if (value.isObject())
            return value;
    } catch (const FormatError&) {
    }
    return std::nullopt;
}

// The text a stored member stands for: texts as they are, integers in decimal, booleans as
// "true"/"false"; nothing for other kinds.
std::optional<QString> identitiesMemberText(const JsonValue& value)
{
    switch (value.kind()) {
    case JsonValue::Kind::String:
        return value.toString();
    case JsonValue::Kind::Integer:
        return QString::number(value.toInt());
    case JsonValue::Kind::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return std::nullopt;
    }
}

// A missing unit, a unit that is not an object and a missing member all give nothing, and each
// caller settles what that means.
std::optional<QString> identitiesFlag(const JsonValue& identities, const QString& unitKey, const char* flag)
{
    const JsonValue* entry = identities.isObject() ? identities.find(unitKey) : nullptr;
    if (!entry || !entry->isObject())
        return std::nullopt;
    const JsonValue* value = entry->find(QString::fromLatin1(flag));
    return value ? identitiesMemberText(*value) : std::nullopt;
}

qint64 identitiesCount(const JsonValue& identities, const char* member)
{
    const std::optional<QString> text = identitiesFlag(identities, QStringLiteral("tender_settings"), member);
    if (!text)
        return 0;
    bool ok = false;
    // " 2 " gives 2, while "2.5" gives 0. A negative number passes through unchanged.
    const qint64 count = text->trimmed().toLongLong(&ok, 10);
    return ok ? count : 0;
}

bool identitiesSaysTrue(const JsonValue& identities, int number, const char* flag)
{
    // Nothing stored compares unequal to "true", so an outboard has a part only when the record
    // says so.
    return identitiesFlag(identities, EquipmentKeys::outboardKey(number), flag) == QStringLiteral("true");
}

} // namespace

JsonValue EquipmentIdentities::read(const SqlValue& stored)
{
    return identitiesParse(stored).value_or(JsonValue::object());
}

JsonValue EquipmentIdentities::readStrict(const SqlValue& stored)
{
    std::optional<JsonValue> value = identitiesParse(stored);
    if (!value)
        throw FormatError(QStringLiteral("Equipment identities are not a JSON object."),
                          QStringLiteral("Τα στοιχεία εξοπλισμού δεν έχουν έγκυρη μορφή."));
    return std::move(*value);
}

JsonValue EquipmentIdentities::withEntry(JsonValue identities, const QString& key, const Fields& fields)
{
    if (!identities.isObject())
        identities = JsonValue::object();
    // The entry is built from fields alone, so a caller must pass the members it wants to keep
    // along with the changed ones.
    JsonValue entry = JsonValue::object();
    for (const auto& [name, text] : fields)
        entry.insert(name, text);
    identities.insert(key, std::move(entry));
    return identities;
}

qint64 EquipmentIdentities::tenderCount(const JsonValue& identities)
{
    return identitiesCount(identities, "tender_count");
}

qint64 EquipmentIdentities::outboardCount(const JsonValue& identities)
{
    return identitiesCount(identities, "outboard_count");
}

bool EquipmentIdentities::generatorHasBattery(const JsonValue& identities, int number)
{
    // The default is the reverse of the outboards': a generator has a battery unless the record
    // says "false".
    return identitiesFlag(identities, EquipmentKeys::generatorKey(number), "has_battery") != QStringLiteral("false");
}

bool EquipmentIdentities::outboardHasStarter(const JsonValue& identities, int number)
{
    return identitiesSaysTrue(identities, number, "has_starter");
}

bool EquipmentIdentities::outboardHasAlternator(const JsonValue& identities, int number)
{
    return identitiesSaysTrue(identities, number, "has_alternator");
}

bool EquipmentIdentities::outboardHasBattery(const JsonValue& identities, int number)
{
    return identitiesSaysTrue(identities, number, "has_battery");
}

} // namespace pelorin

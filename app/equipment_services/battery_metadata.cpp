/*
 * Reads, writes and interprets the JSON sheet of a battery. fromJsonString wraps fromJson and
 * turns its exceptions into an empty result; toJsonString goes the other way through toJson. The
 * derived dates take a span from the battery type's row in a fixed table, add it to a stored date
 * through ServiceDueRules::dueDate, and give way to a date that was entered. Each of these steps
 * can come up empty, and that is passed on instead of a guessed date.
 */
#include "app/equipment_services/battery_metadata.h"

#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/equipment_services/service_due_rules.h"

#include <cmath>

namespace pelorin {

namespace {

struct BatteryTypeFacts {
    const char* type;
    int checkMonths;
    int lifeYears;
};

// Each row gives the type, the months between checks and the years of life: an AGM battery is
// checked every 6 months and replaced after 6 years.
constexpr BatteryTypeFacts kBatteryTypeFacts[] = {
    {"Flooded", 3, 4}, {"AGM", 6, 6}, {"GEL", 6, 6}, {"EFB", 6, 5}, {"LiFePO4", 12, 10},
};

// The match is exact, case included: "AGM" finds its row and "agm" does not. "Άλλο" is offered by
// types() but has no row, so a battery of that type gets no calculated dates.
const BatteryTypeFacts* batteryTypeFacts(const std::optional<QString>& type)
{
    if (!type)
        return nullptr;
    for (const BatteryTypeFacts& facts : kBatteryTypeFacts) {
        if (*type == QLatin1String(facts.type))
            return &facts;
    }
    return nullptr;
}

std::optional<QString> batteryText(const JsonValue& object, const char* key)
{
    const JsonValue value = object.value(QLatin1String(key));
    if (value.isNull())
        return std::nullopt;
    if (value.isString())
        return value.toString();
    if (value.isInteger())
        return QString::number(value.toInt());
    // Reals, booleans, arrays and objects keep their JSON text, so a model stored as true reads as
    // "true" and does not reject the sheet.
    return QString::fromUtf8(value.serialize());
}

std::optional<qint64> batteryNumber(const JsonValue& object, const char* key)
{
    const JsonValue value = object.value(QLatin1String(key));
    if (value.isNull())
        return std::nullopt;
    if (value.isInteger())
        return value.toInt();
    if (!value.isReal())
        throw FormatError(QStringLiteral("%1 is not a number").arg(QLatin1String(key)));
    // Fractions are dropped on either side of zero: 12.9 becomes 12 and -12.9 becomes -12.
    const double cut = std::trunc(value.toReal());
    // Beyond the whole-number range there is no sensible cut.
    if (!(std::fabs(cut) < 9.2e18))
        throw FormatError(QStringLiteral("%1 is out of range").arg(QLatin1String(key)));
    // The bound of 9.2e18 lies just below 2^63, about 9.223e18, so this cast cannot overflow.
    // Written as a negated "less than", the test above also turns away NaN, which fails every
    // comparison.
    return qint64(cut);
}

template <typename T> JsonValue batteryJson(const std::optional<T>& value)
{
    return value ? JsonValue(*value) : JsonValue();
}

bool batteryTextEmpty(const std::optional<QString>& text)
{
    return !text || text->isEmpty();
}

std::optional<QDate> batterySetDate(const std::optional<QString>& text)
{
    return text ? BatteryMetadata::readDate(*text) : std::nullopt;
}

} // namespace

QStringList BatteryMetadata::types()
{
    return {QStringLiteral("Flooded"), QStringLiteral("AGM"),     QStringLiteral("GEL"),
            QStringLiteral("EFB"),     QStringLiteral("LiFePO4"), QStringLiteral("Άλλο")};
}

QList<qint64> BatteryMetadata::voltages()
{
    return {12, 24, 48};
}

std::optional<BatteryMetadata> BatteryMetadata::fromJsonString(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    try {
        const JsonValue value = JsonValue::parse(text->toUtf8());
        if (!value.isObject())
            return std::nullopt;
        return fromJson(value);
    } catch (const AppError&) {
        // One bad field is enough to land here: a voltage stored as the text "12" makes
        // batteryNumber throw, and the whole sheet is given up, not just that field.
        return std::nullopt;
    }
}

BatteryMetadata BatteryMetadata::fromJson(const JsonValue& object)
{
    if (!object.isObject())
        throw FormatError(QStringLiteral("Battery details are not an object"));
    BatteryMetadata sheet;
    sheet.batteryType = batteryText(object, "battery_type");
    sheet.manufacturer = batteryText(object, "manufacturer");
    sheet.model = batteryText(object, "model");
    sheet.voltage = batteryNumber(object, "voltage");
    sheet.capacityAh = batteryNumber(object, "capacity_ah");
    sheet.cca = batteryNumber(object, "cca");
    sheet.quantity = batteryNumber(object, "quantity");
    sheet.installDate = batteryText(object, "install_date");
    sheet.expectedReplaceDate = batteryText(object, "expected_replace_date");
    sheet.lastCheckDate = batteryText(object, "last_check_date");
    sheet.nextCheckDate = batteryText(object, "next_check_date");
    return sheet;
}

JsonValue BatteryMetadata::toJson() const
{
    return JsonValue(JsonValue::Members{
        {QStringLiteral("battery_type"), batteryJson(batteryType)},
        {QStringLiteral("manufacturer"), batteryJson(manufacturer)},
        {QStringLiteral("model"), batteryJson(model)},
        {QStringLiteral("voltage"), batteryJson(voltage)},
        {QStringLiteral("capacity_ah"), batteryJson(capacityAh)},
        {QStringLiteral("cca"), batteryJson(cca)},
        {QStringLiteral("quantity"), batteryJson(quantity)},
        {QStringLiteral("install_date"), batteryJson(installDate)},
        {QStringLiteral("expected_replace_date"), batteryJson(expectedReplaceDate)},
        {QStringLiteral("last_check_date"), batteryJson(lastCheckDate)},
        {QStringLiteral("next_check_date"), batteryJson(nextCheckDate)},
    });
}

QString BatteryMetadata::toJsonString() const
{
    return isEmpty() ? QString() : QString::fromUtf8(toJson().serialize());
}

bool BatteryMetadata::isEmpty() const
{
    // Numbers are tested for being set, not for their value, so a sheet holding nothing but a
    // quantity of 0 or 1 is not empty. Texts count only when they have characters.
    return batteryTextEmpty(batteryType) && batteryTextEmpty(manufacturer) && batteryTextEmpty(model)
        && batteryTextEmpty(installDate) && batteryTextEmpty(expectedReplaceDate) && batteryTextEmpty(lastCheckDate)
        && batteryTextEmpty(nextCheckDate) && !voltage && !capacityAh && !cca && !quantity;
}

std::optional<int> BatteryMetadata::checkMonths() const
{
    const BatteryTypeFacts* facts = batteryTypeFacts(batteryType);
    return facts ? std::optional<int>(facts->checkMonths) : std::nullopt;
}

std::optional<int> BatteryMetadata::lifeYears() const
{
    const BatteryTypeFacts* facts = batteryTypeFacts(batteryType);
    return facts ? std::optional<int>(facts->lifeYears) : std::nullopt;
}

std::optional<QDate> BatteryMetadata::calculatedNextCheckDate() const
{
    const std::optional<QString>& base = lastCheckDate ? lastCheckDate : installDate;
    const std::optional<int> months = checkMonths();
    if (!base || !months)
        return std::nullopt;
    const std::optional<QDate> from = readDate(*base);
    if (!from)
        return std::nullopt;
    // For an AGM battery last checked on 2024-01-10 this asks for the date 6 months after that
    // day.
    return ServiceDueRules::dueDate(*from, *months);
}

std::optional<QDate> BatteryMetadata::calculatedReplaceDate() const
{
    const std::optional<int> years = lifeYears();
    if (!installDate || !years)
        return std::nullopt;
    const std::optional<QDate> from = readDate(*installDate);
    if (!from)
        return std::nullopt;
    // dueDate counts in months, so years are converted first: the 10 years of a LiFePO4 battery go
    // in as 120.
    return ServiceDueRules::dueDate(*from, qint64(*years) * 12);
}

std::optional<QDate> BatteryMetadata::effectiveNextCheckDate() const
{
    // Being set is what decides, so even an empty stored text keeps the calculated date out.
    return nextCheckDate ? batterySetDate(nextCheckDate) : calculatedNextCheckDate();
}

std::optional<QDate> BatteryMetadata::effectiveReplaceDate() const
{
    return expectedReplaceDate ? batterySetDate(expectedReplaceDate) : calculatedReplaceDate();
}

std::optional<QDate> BatteryMetadata::readDate(const QString& text)
{
    const std::optional<IsoTimestamp> stamp = IsoTimestamp::tryParse(text);
    if (!stamp || !stamp->isValid())
        return std::nullopt;
    // A UTC stamp is moved to local time before its date is taken: 2024-03-01T23:30Z falls on 2
    // March where local time is two hours ahead. A stamp that is not UTC keeps the date it was
    // written with.
    const QDateTime moment = stamp->isUtc() ? stamp->dateTime().toLocalTime() : stamp->dateTime();
    return moment.date();
}

} // namespace pelorin

/*
 * Converts a battery sheet between its stored JSON and the texts, choices and dates an editor
 * holds. fromStored parses the record's text into a BatteryMetadata and spreads it over the form;
 * sheet builds a fresh BatteryMetadata from the form alone. Since sheet quietly turns a number it
 * cannot read into an unset field, problems has to be asked first. Both rest on wholeNumber and so
 * agree on what counts as a number.
 */
#include "app/equipment_services/battery_details_form.h"

#include "app/core/texts.h"

namespace pelorin {

namespace {

std::optional<QDate> batteryFormDate(const std::optional<QString>& text)
{
    return text ? BatteryMetadata::readDate(*text) : std::nullopt;
}

QString batteryFormNumber(const std::optional<qint64>& number)
{
    return number ? QString::number(*number) : QString();
}

std::optional<QString> batteryFormText(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

std::optional<QString> batteryFormIso(const std::optional<QDate>& date)
{
    return date ? std::optional<QString>(date->toString(Qt::ISODate)) : std::nullopt;
}

} // namespace

BatteryDetailsForm BatteryDetailsForm::fromStored(const SqlValue& metadata)
{
    const std::optional<QString> stored = metadata.isNull() ? std::nullopt : std::optional<QString>(metadata.toText());
    const std::optional<BatteryMetadata> read = BatteryMetadata::fromJsonString(stored);
    const BatteryMetadata sheet = read.value_or(BatteryMetadata());
    BatteryDetailsForm form;
    // A null or empty text simply means no sheet. Only a text that is there and does not parse
    // raises the flag, for example "[]", which is JSON but not an object.
    form.unreadable = !read && stored && !stored->isEmpty();
    form.batteryType = sheet.batteryType;
    form.voltage = sheet.voltage;
    form.manufacturer = sheet.manufacturer.value_or(QString());
    form.model = sheet.model.value_or(QString());
    form.capacity = batteryFormNumber(sheet.capacityAh);
    form.cca = batteryFormNumber(sheet.cca);
    // A sheet without a quantity shows 1, so saving it untouched stores a quantity of 1.
    form.quantity = sheet.quantity ? QString::number(*sheet.quantity) : QStringLiteral("1");
    form.installDate = batteryFormDate(sheet.installDate);
    form.expectedReplaceDate = batteryFormDate(sheet.expectedReplaceDate);
    form.lastCheckDate = batteryFormDate(sheet.lastCheckDate);
    form.nextCheckDate = batteryFormDate(sheet.nextCheckDate);
    return form;
}

BatteryMetadata BatteryDetailsForm::sheet() const
{
    BatteryMetadata sheet;
    sheet.batteryType = batteryType;
    sheet.voltage = voltage;
    sheet.manufacturer = batteryFormText(manufacturer);
    sheet.model = batteryFormText(model);
    sheet.capacityAh = wholeNumber(capacity);
    sheet.cca = wholeNumber(cca);
    sheet.quantity = wholeNumber(quantity);
    sheet.installDate = batteryFormIso(installDate);
    sheet.expectedReplaceDate = batteryFormIso(expectedReplaceDate);
    sheet.lastCheckDate = batteryFormIso(lastCheckDate);
    sheet.nextCheckDate = batteryFormIso(nextCheckDate);
    return sheet;
}

FieldProblems BatteryDetailsForm::problems(const QString& language) const
{
    FieldProblems found;
    for (const auto& [key, text] :
         {std::pair{"capacity", &capacity}, std::pair{"cca", &cca}, std::pair{"quantity", &quantity}}) {
        // An empty box passes, since it means unset. "-3" passes as well, because the test is for
        // a whole number and not for its range.
        if (!text->trimmed().isEmpty() && !wholeNumber(*text))
            found.push_back(
                {QLatin1String(key),
                 pickText(language, "Γράψε έναν ακέραιο αριθμό, π.χ. 100.", "Enter a whole number, e.g. 100.")});
    }
    return found;
}

std::optional<qint64> BatteryDetailsForm::wholeNumber(const QString& text)
{
    bool ok = false;
    // toLongLong also fails on a number beyond 64 bits, so such input counts as not whole instead
    // of wrapping round.
    const qint64 number = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace pelorin

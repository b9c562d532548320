/*
 * Turns the typed texts of a refuelling form into a record, or into a list of what is wrong with
 * them. decimal() and wholeNumber() do the reading for both problems() and refuelling(), so a text
 * that passes the check is also read the same way for the record. Nothing is kept between calls.
 */
#include "app/maintenance/fuel_entry.h"

#include "app/core/texts.h"

#include <cmath>

namespace pelorin {

namespace {

std::optional<QString> fuelEntryText(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Blank text becomes none, so optional fields of the record hold either real text or nothing.
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

QStringList FuelEntry::brands()
{
    return {QStringLiteral("BP"),       QStringLiteral("Shell"),    QStringLiteral("EKO"),    QStringLiteral("AVIN"),
            QStringLiteral("Revoil"),   QStringLiteral("Elin"),     QStringLiteral("Aegean"), QStringLiteral("Cyclon"),
            QStringLiteral("Silk Oil"), QStringLiteral("Coral Gas")};
}

std::optional<double> FuelEntry::decimal(const QString& text)
{
    // "1,5" and "1.5" both give 1.5. There are no thousands separators: "1.234,5" turns into
    // "1.234.5" and is unreadable.
    const QString trimmed = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> FuelEntry::wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool FuelEntry::litersValid(const QString& text)
{
    const std::optional<double> liters = decimal(text);
    return liters && *liters > 0;
}

FieldProblems FuelEntry::problems(const FuelEntryForm& form, const QString& language)
{
    FieldProblems found;
    // Empty, unreadable and zero litres all get this one message.
    if (!litersValid(form.liters))
        found.push_back({QStringLiteral("liters"),
                         pickText(language, "⚠️ Τα λίτρα είναι υποχρεωτικά",
                                  "⚠️ Liters are required")});
    // Reports an optional field only when something was typed and could not be read; blank is
    // allowed.
    const auto typed = [&found](const QString& key, const QString& text, bool readable, const QString& message) {
        if (!text.trimmed().isEmpty() && !readable)
            found.push_back({key, message});
    };
    typed(QStringLiteral("pricePerLiter"), form.pricePerLiter, decimal(form.pricePerLiter).has_value(),
          unreadableNumberText(language));
    typed(QStringLiteral("totalCost"), form.totalCost, decimal(form.totalCost).has_value(),
          unreadableNumberText(language));
    // The meter is kept in whole hours, so the decimal example of the other fields would mislead.
    typed(QStringLiteral("engineHours"), form.engineHours, wholeNumber(form.engineHours).has_value(),
          pickText(language, "Γράψε ακέραιες ώρες, π.χ. 1250.", "Enter whole hours, e.g. 1250."));
    return found;
}

std::optional<Refuelling> FuelEntry::refuelling(const FuelEntryForm& form, qint64 boatId)
{
    // The messages are thrown away here, so the language does not matter. Past this point litres
    // are known to hold a value above 0.
    if (!problems(form, QString()).empty())
        return std::nullopt;
    const std::optional<double> liters = decimal(form.liters);
    Refuelling refuelling;
    refuelling.boatId = boatId;
    refuelling.fuelDate = form.date.toString(Qt::ISODate);
    refuelling.liters = *liters;
    refuelling.pricePerLiter = decimal(form.pricePerLiter);
    refuelling.totalCost = decimal(form.totalCost);
    // A typed total wins, even 0. Otherwise 40 litres at 1.85 give 74; the product is not rounded.
    // Without a price above 0 the total stays none.
    if (!refuelling.totalCost && refuelling.pricePerLiter && *refuelling.pricePerLiter > 0)
        refuelling.totalCost = *refuelling.pricePerLiter * *liters;
    refuelling.engineHours = wholeNumber(form.engineHours);
    refuelling.fuelType = form.fuelType;
    refuelling.location = fuelEntryText(form.location);
    // A chosen brand is itself the supplier name, and any name still typed in the form is ignored.
    refuelling.supplierName = form.brand == QLatin1String("other") ? fuelEntryText(form.supplierName)
                                                                   : std::optional<QString>(form.brand);
    refuelling.supplierPhone = fuelEntryText(form.supplierPhone);
    refuelling.notes = fuelEntryText(form.notes);
    return refuelling;
}

QString FuelEntry::mainEngineKey(const Row& config)
{
    const SqlValue count = config.value(QStringLiteral("engine_count"));
    // A null count or 1 gives "center"; a count of 2 gives "port".
    return count.isNull() || count.toInt() == 1 ? QStringLiteral("center") : QStringLiteral("port");
}

} // namespace pelorin

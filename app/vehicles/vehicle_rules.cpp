/*
 * Converts between what the vehicle dialogs hold as text and what the database stores, and
 * computes readings, dates and totals on the way. Typed text first becomes a VehicleNumber; the
 * form functions then either build a Row or refuse with none, and the matching "problems"
 * functions run their own checks to produce the messages. A rule changed in one of such a pair has
 * to change in the other. Going the other way, stored values are formatted for display, and they
 * may be null, a number or text. The functions share no state; ServiceSchedule alone carries some,
 * the dates of an open service dialog.
 */
#include "app/vehicles/vehicle_rules.h"

#include "app/core/texts.h"

#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/core/money.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace pelorin {

namespace {

// A value that counts only when present: finite, not negative and within the bound.
bool vehicleAcceptable(const VehicleNumber& number, bool bounded)
{
    // An empty field passes here, so a caller that requires a value tests for empty itself, as
    // vehicleValues and vehicleObligation do.
    if (number.empty)
        return true;
    return number.valid && std::isfinite(number.value) && number.value >= 0
        && (!bounded || number.value <= kVehicleMaxAmount);
}

// A stored number, held as a number or as its text.
std::optional<double> vehicleStoredReal(const SqlValue& value)
{
    // Stored text is read with a decimal point: "45000.5" gives a number, "45000,5" gives none.
    // Both callers deal with null before they come here.
    if (value.isNumber())
        return value.toReal();
    bool ok = false;
    const double number = value.toText().trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// The text at a number field that is not acceptable; empty when it is.
QString vehicleNumberProblem(const VehicleNumber& number, bool bounded, const QString& language)
{
    if (vehicleAcceptable(number, bounded))
        return {};
    // Unreadable text is told apart first; what remains was read but is negative, not finite or
    // beyond the bound.
    if (!number.valid)
        return unreadableNumberText(language);
    return pickText(language, "Γράψε έναν αριθμό από 0 και πάνω, εντός ορίων.",
                    "Enter a number from 0 up, within range.");
}

} // namespace

VehicleNumber vehicleNumber(const QString& text)
{
    QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    // With each comma turned into a point, "12,5" reads as 12.5, while "1.234,5" becomes "1.234.5"
    // and is invalid. A thousands separator is thus not understood: "1.234" is 1.234.
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(typed, &ok);
    // valid says only that the text was read. Sign, finiteness and bound are left to the callers,
    // so "-5" comes back valid.
    return {false, ok, ok ? value : 0};
}

VehicleNumber vehicleMoney(const QString& text)
{
    // Blank text is caught before the parse so that it counts as an empty field, valid with value
    // 0, and not as unreadable money.
    if (text.trimmed().isEmpty())
        return {};
    const std::optional<Money> money = Money::parse(text);
    return {false, money.has_value(), money ? money->euros() : 0};
}

std::optional<double> vehicleAmount(const QString& text)
{
    const VehicleNumber number = vehicleMoney(text);
    if (!number.valid)
        return std::nullopt;
    return number.value;
}

std::optional<double> vehiclePositiveReading(const QString& text)
{
    const VehicleNumber number = vehicleNumber(text);
    // The empty test is needed because an empty field is also valid, with the value 0.
    if (number.empty || !number.valid || !std::isfinite(number.value) || number.value <= 0)
        return std::nullopt;
    return number.value;
}

std::optional<QString> vehicleNextReading(const QString& reading, const QString& replaceEvery)
{
    const std::optional<double> start = vehiclePositiveReading(reading);
    const std::optional<double> distance = vehiclePositiveReading(replaceEvery);
    if (!start || !distance)
        return std::nullopt;
    // The reading and the distance are added as numbers: "45000" and "3000" give "48000", "1200,5"
    // and "250" give "1450.5".
    const double sum = *start + *distance;
    return sum == std::floor(sum) ? QString::number(sum, 'f', 0) : QString::number(sum, 'f', 1);
}

QString vehiclePlainReal(double value)
{
    // These two cases leave early because the code below looks for an exponent or adds ".0", which
    // would garble the words to_chars writes for them.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[400];
    const double magnitude = std::fabs(value);
    // Fixed notation covers zero and magnitudes from 1e-6 up to, but not including, 1e21; outside
    // that range the text is scientific. The limits also keep the fixed text far shorter than the
    // buffer, so the result of to_chars is used without an error check.
    const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       plain ? std::chars_format::fixed : std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, written.ptr - buffer);
    if (!plain) {
        // One exponent digit where it suffices: 1e-7, 1e+21.
        const qsizetype e = text.indexOf(QLatin1Char('e'));
        // to_chars writes at least two exponent digits. For "1e-07" the e is at 1 and the size 5
        // exceeds 4, so the zero at index 3 goes and leaves "1e-7"; the size test then stops the
        // loop before the last digit.
        while (text.size() > e + 3 && text.at(e + 2) == QLatin1Char('0'))
            text.remove(e + 2, 1);
        return text;
    }
    // Shortest fixed output has no point for whole values, so 45 is written "45" and becomes
    // "45.0" here.
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString vehicleStoredNumber(const SqlValue& value, const QString& fallback)
{
    if (value.isNull())
        return fallback;
    if (value.isText())
        return value.toText();
    return vehiclePlainReal(value.toReal());
}

QString vehicleReadingText(const SqlValue& value, const QString& fallback)
{
    if (value.isNull())
        return fallback;
    const std::optional<double> number = vehicleStoredReal(value);
    // The 1e15 limit keeps the cast to qint64 in range and exact. Whole values held as text take
    // this path too: both 45000 and "45000.0" show as "45000", while "12.50" falls through and
    // keeps its stored spelling.
    if (number && *number == std::floor(*number) && std::fabs(*number) < 1e15)
        return QString::number(qint64(*number));
    return vehicleStoredNumber(value, fallback);
}

QString vehicleMoneyText(const SqlValue& value)
{
    if (value.isNull())
        return Money().text();
    const std::optional<double> euros = vehicleStoredReal(value);
    // Two failures end in the same fallback: text that is no number, and a number that Money does
    // not take. Either way the stored text is shown with the euro sign after it.
    const std::optional<Money> money = euros ? Money::fromEuros(*euros) : std::nullopt;
    return money ? money->text() : value.toText() + QStringLiteral(" €");
}

SqlValue vehicleCurrentReading(const PersonalVehicle& vehicle, const std::vector<VehicleService>& services)
{
    SqlValue current = vehicle.reading;
    for (const VehicleService& entry : services) {
        const SqlValue& reading = entry.reading;
        // Readings stored as text or null in the entries are skipped. When the vehicle's own
        // reading is not a number, the first numeric entry replaces it, and from then on only a
        // higher one does: 45000 with entries 44000, "46000" as text and 47000 gives 47000.
        // Without a numeric entry the vehicle's value comes back as it is, null included.
        if (reading.isNumber() && (!current.isNumber() || reading.toReal() > current.toReal()))
            current = reading;
    }
    return current;
}

QString vehicleIsoDate(QDate date)
{
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

std::optional<QDate> vehicleDate(const SqlValue& value)
{
    if (!value.isText())
        return std::nullopt;
    const std::optional<IsoTimestamp> stamp = IsoTimestamp::tryParse(value.toText());
    if (!stamp || !stamp->isValid())
        return std::nullopt;
    // A time of day in the stored text is dropped; only the stamp's date is kept.
    return stamp->dateTime().date();
}

QDate vehicleAddMonths(QDate date, int months)
{
    // Counting months from zero lets the division carry the year. November 2024 plus 3 is 24288 +
    // 10 + 3 = 24301, so the year is 2025, the remainder 1, and the month 2. The date must be
    // valid, since an invalid QDate reports 0 for its parts.
    const int index = date.year() * 12 + (date.month() - 1) + months;
    const int year = index / 12;
    const int month = index % 12 + 1;
    const int last = QDate(year, month, 1).daysInMonth();
    // The clamp turns 31 January 2024 plus one month into 29 February 2024. Adding months is
    // therefore not reversible, and two steps of one month can differ from one step of two.
    return QDate(year, month, std::min(date.day(), last));
}

QString vehicleName(const PersonalVehicle& vehicle)
{
    QStringList parts;
    for (const QString* part : {&vehicle.make, &vehicle.model}) {
        if (!part->isEmpty())
            parts << *part;
    }
    return parts.join(QLatin1Char(' '));
}

QString vehicleName(const Row& vehicle)
{
    return vehicleName(PersonalVehicle::fromRow(vehicle));
}

qint64 vehicleCents(double euros, const QString& column)
{
    // The check has to come before the rounding: llround has no defined result for a value that
    // does not fit. At the bound the product is 9e15, still below 2^53, so cents are exactly
    // representable as a double. Negative values are accepted down to the same bound.
    if (!std::isfinite(euros) || std::fabs(euros) > kVehicleMaxAmount)
        throw FormatError(QStringLiteral("Stored %1 is out of range.").arg(column),
                          QStringLiteral("Η αποθηκευμένη τιμή %1 είναι εκτός ορίων.").arg(column));
    // 0.125 euros is 12.5 and rounds to 13 cents; -0.125 gives -13.
    return std::llround(euros * 100.0);
}

qint64 vehicleCostTotalCents(const std::vector<VehicleService>& services)
{
    qint64 total = 0;
    for (const VehicleService& service : services) {
        const SqlValue& cost = service.cost;
        const qint64 cents = cost.isNull() ? 0 : vehicleCents(cost.toReal(), QStringLiteral("cost"));
        // Each cost is at most 9e15 cents, so 1024 entries at the bound still fit in 64 bits and
        // the next one throws. The builtin leaves a wrapped value in total on overflow, which is
        // discarded by the throw.
        if (__builtin_add_overflow(total, cents, &total))
            throw FormatError(QStringLiteral("The service total is too large."),
                              QStringLiteral("Το σύνολο των service είναι υπερβολικά μεγάλο."));
    }
    return total;
}

std::optional<Row> vehicleValues(const VehicleForm& form)
{
    const QString model = form.model.trimmed();
    const QString customType = form.customType.trimmed();
    // The custom type is required for "Other" alone, but whatever was typed is stored for the
    // other types as well.
    if (model.isEmpty() || (form.type == QLatin1String("Other") && customType.isEmpty()))
        return std::nullopt;
    const VehicleNumber reading = vehicleNumber(form.reading);
    // Unlike a service entry's reading, the vehicle's own may not be empty. It has no upper bound
    // beyond being finite.
    if (reading.empty || !vehicleAcceptable(reading, false))
        return std::nullopt;
    return Row{{QStringLiteral("type"), form.type},
               {QStringLiteral("custom_type"), customType},
               {QStringLiteral("make"), form.make.trimmed()},
               {QStringLiteral("model"), model},
               {QStringLiteral("year"), form.year.trimmed()},
               {QStringLiteral("registration"), form.registration.trimmed()},
               {QStringLiteral("serial"), form.serial.trimmed()},
               {QStringLiteral("unit"), form.unit},
               {QStringLiteral("fuel_type"), form.fuelType},
               {QStringLiteral("reading"), reading.value},
               {QStringLiteral("notes"), form.notes.trimmed()},
               {QStringLiteral("owner_company_id"), form.ownerCompanyId}};
}

FieldProblems vehicleProblems(const VehicleForm& form, const QString& language)
{
    // Collects a message for each refused field and does not stop at the first, so the dialog can
    // mark them together.
    FieldProblems found;
    if (form.type == QLatin1String("Other") && form.customType.trimmed().isEmpty())
        found.push_back({QStringLiteral("customType"), pickText(language, "Γράψε τον τύπο.", "Enter the type.")});
    if (form.model.trimmed().isEmpty())
        found.push_back({QStringLiteral("model"), pickText(language, "Γράψε το μοντέλο.", "Enter the model.")});
    const VehicleNumber reading = vehicleNumber(form.reading);
    if (reading.empty)
        found.push_back({QStringLiteral("reading"), pickText(language, "Γράψε την ένδειξη.", "Enter the reading.")});
    else if (const QString problem = vehicleNumberProblem(reading, false, language); !problem.isEmpty())
        found.push_back({QStringLiteral("reading"), problem});
    return found;
}

ServiceSchedule ServiceSchedule::forNewEntry(QDate serviceDate)
{
    // The 12 appears twice and must stay the same: moveServiceDate recomputes the date from the
    // stored interval to see whether the next date still follows it.
    return {serviceDate, vehicleAddMonths(serviceDate, 12), 12};
}

void ServiceSchedule::chooseInterval(int months)
{
    // A next date picked by hand is overwritten, or removed for 0, because choosing an interval
    // sets the date anew.
    intervalMonths = months;
    if (months == 0)
        nextDate.reset();
    else
        nextDate = vehicleAddMonths(serviceDate, months);
}

void ServiceSchedule::moveServiceDate(QDate date)
{
    // This has to be worked out before serviceDate changes, as it compares against the old date.
    // With service on 10 January 2025, interval 12 and next on 10 January 2026, a move to 15
    // February 2025 gives 15 February 2026; a next date of 1 June 2025 picked by hand stays.
    const bool following = nextDate && *nextDate == vehicleAddMonths(serviceDate, intervalMonths);
    serviceDate = date;
    if (following)
        nextDate = vehicleAddMonths(date, intervalMonths);
}

double serviceTotal(const ServiceForm& form)
{
    const auto amount = [](const QString& text) { return vehicleAmount(text).value_or(0); };
    // Quantity and unit price are not read as money, so a price of 1,859 keeps its third decimal
    // where money would be cut to whole cents.
    const auto number = [](const QString& text) {
        const VehicleNumber read = vehicleNumber(text);
        return read.valid ? read.value : 0;
    };
    double total = amount(form.labor) + amount(form.parts) + amount(form.other);
    if (form.category == QLatin1String("fuel"))
        total += number(form.quantity) * number(form.unitPrice);
    return total;
}

std::optional<Row> serviceEntry(const ServiceForm& form)
{
    const QString description = form.description.trimmed();
    if (description.isEmpty())
        return std::nullopt;
    const VehicleNumber reading = vehicleNumber(form.reading);
    const VehicleNumber labor = vehicleMoney(form.labor);
    const VehicleNumber parts = vehicleMoney(form.parts);
    const VehicleNumber other = vehicleMoney(form.other);
    const VehicleNumber quantity = vehicleNumber(form.quantity);
    const VehicleNumber unitPrice = vehicleNumber(form.unitPrice);
    const VehicleNumber nextReading = vehicleNumber(form.nextReading);
    const VehicleNumber replaceEvery = vehicleNumber(form.replaceEvery);
    // Zero is refused here although the other number fields accept it. The distance is checked but
    // not stored; its effect reaches the row through the next reading.
    if (!replaceEvery.empty && (!replaceEvery.valid || !std::isfinite(replaceEvery.value) || replaceEvery.value <= 0))
        return std::nullopt;
    if (!vehicleAcceptable(reading, false) || !vehicleAcceptable(nextReading, false))
        return std::nullopt;
    for (const VehicleNumber* money : {&labor, &parts, &other, &quantity, &unitPrice}) {
        if (!vehicleAcceptable(*money, true))
            return std::nullopt;
    }
    const double cost = labor.value + parts.value + other.value;
    // Each part can be within the bound while the sum is not, as with 50 and 50 trillion. Refusing
    // the sum here keeps a stored cost within what vehicleCents accepts, so the later total does
    // not throw because of it.
    if (cost > kVehicleMaxAmount)
        return std::nullopt;
    // An empty reading, quantity or unit price is stored as NULL and stays distinct from a typed
    // 0; empty labour, parts or other costs are stored as 0.
    const auto nullable = [](const VehicleNumber& number) {
        return number.empty ? SqlValue() : SqlValue(number.value);
    };
    return Row{{QStringLiteral("service_date"), vehicleIsoDate(form.schedule.serviceDate)},
               {QStringLiteral("description"), description},
               {QStringLiteral("reading"), nullable(reading)},
               {QStringLiteral("cost"), cost},
               {QStringLiteral("category"), form.category},
               {QStringLiteral("labor_cost"), labor.value},
               {QStringLiteral("parts_cost"), parts.value},
               {QStringLiteral("other_cost"), other.value},
               {QStringLiteral("fuel_type"), form.fuelType},
               {QStringLiteral("fuel_liters"), nullable(quantity)},
               {QStringLiteral("fuel_unit_price"), nullable(unitPrice)},
               {QStringLiteral("supplier"), form.supplier.trimmed()},
               {QStringLiteral("payment_status"), form.paymentStatus},
               {QStringLiteral("next_date"),
                form.schedule.nextDate ? SqlValue(vehicleIsoDate(*form.schedule.nextDate)) : SqlValue()},
               {QStringLiteral("next_reading"), nullable(nextReading)},
               {QStringLiteral("notes"), form.notes.trimmed()}};
}

FieldProblems serviceProblems(const ServiceForm& form, const QString& language)
{
    FieldProblems found;
    if (form.description.trimmed().isEmpty())
        found.push_back(
            {QStringLiteral("description"), pickText(language, "Γράψε μια περιγραφή.", "Enter a description.")});
    // The keys are matched by name with the widgets listed in the service dialog's save(), so
    // renaming one means changing both places.
    const auto check = [&](const char* key, const QString& text, bool bounded) {
        if (const QString problem = vehicleNumberProblem(vehicleNumber(text), bounded, language); !problem.isEmpty())
            found.push_back({QLatin1String(key), problem});
    };
    check("reading", form.reading, false);
    check("labor", form.labor, true);
    check("parts", form.parts, true);
    check("other", form.other, true);
    check("quantity", form.quantity, true);
    check("unitPrice", form.unitPrice, true);
    check("nextReading", form.nextReading, false);
    const VehicleNumber replaceEvery = vehicleNumber(form.replaceEvery);
    if (!replaceEvery.empty && !replaceEvery.valid)
        found.push_back({QStringLiteral("replaceEvery"), unreadableNumberText(language)});
    else if (!replaceEvery.empty && (!std::isfinite(replaceEvery.value) || replaceEvery.value <= 0))
        found.push_back({QStringLiteral("replaceEvery"),
                         pickText(language, "Γράψε απόσταση πάνω από 0.", "Enter a distance above 0.")});
    // The sum is judged once the single fields have passed, because an unreadable one counts 0 and
    // would make it meaningless. The message is attached to "other", as the total has no field of
    // its own.
    if (found.empty()) {
        const double cost = vehicleNumber(form.labor).value + vehicleNumber(form.parts).value
            + vehicleNumber(form.other).value;
        if (cost > kVehicleMaxAmount)
            found.push_back({QStringLiteral("other"),
                             pickText(language, "Το σύνολο είναι εκτός ορίων.", "The total is out of range.")});
    }
    return found;
}

std::optional<VehicleObligation> vehicleObligation(const QString& kind, QDate due, const QString& amount, bool paid)
{
    const VehicleNumber number = vehicleMoney(amount);
    // An empty amount would pass vehicleAcceptable, hence the separate test; a typed 0 is
    // accepted.
    if (number.empty || !vehicleAcceptable(number, true))
        return std::nullopt;
    return VehicleObligation{kind, vehicleIsoDate(due), number.value, paid};
}

} // namespace pelorin

#pragma once

#include "app/core/field_problem.h"
#include "app/core/row.h"
#include "app/vehicles/vehicle_record.h"

#include <QDate>
#include <QString>
#include <optional>

namespace pelorin {

// Costs, quantities, unit prices and amounts above this many euros are refused: their cents
// must fit a 64-bit integer with room for sums.
inline constexpr double kVehicleMaxAmount = 90'000'000'000'000.0;

// A number field as typed: blanks around it are ignored and a comma is a decimal point.
struct VehicleNumber {
    bool empty = true;
    bool valid = true; // false for text that does not read as a number
    double value = 0;
};
VehicleNumber vehicleNumber(const QString& text);
// A money field (a cost or an obligation's amount): read with the rule every amount uses, so
// its euros are whole cents ("1,005" is 1.00).
VehicleNumber vehicleMoney(const QString& text);
// 0 for an empty field, none for invalid text.
std::optional<double> vehicleAmount(const QString& text);
// The number when it is finite and above 0.
std::optional<double> vehiclePositiveReading(const QString& text);
// The next reading from the reading and the replace-every distance: whole sums without
// decimals, others with one; none when either is not a positive number.
std::optional<QString> vehicleNextReading(const QString& reading, const QString& replaceEvery);

// The shortest decimal text that reads back as the value, keeping ".0" on whole values.
QString vehiclePlainReal(double value);
// A stored number in plain form, or `fallback` when it is missing.
QString vehicleStoredNumber(const SqlValue& value, const QString& fallback);
// A stored meter reading as the pages show it: a whole number without decimals ("45000"), a
// fraction in plain form, `fallback` when missing, a text that is no number as it stands.
QString vehicleReadingText(const SqlValue& value, const QString& fallback);
// A stored amount in euros as money is written ("100,50 €"); none counts 0, a text that is no
// amount is shown as it stands.
QString vehicleMoneyText(const SqlValue& value);
// year-month-day, zero-padded.
QString vehicleIsoDate(QDate date);
// The stored text as a date, when it reads as one.
std::optional<QDate> vehicleDate(const SqlValue& value);
// Adds months, carrying into the year and clamping the day to the target month's last day.
QDate vehicleAddMonths(QDate date, int months);

// The vehicle's reading as it stands: the highest of its own and its entries' readings.
SqlValue vehicleCurrentReading(const PersonalVehicle& vehicle, const std::vector<VehicleService>& services);

// make and model, the non-empty ones joined by one blank.
QString vehicleName(const PersonalVehicle& vehicle);
// The same of a stored row, for the company figures that read the rows themselves.
QString vehicleName(const Row& vehicle);

// Euros as stored to cents, halves away from zero. A value beyond the bound or not finite is
// a FormatError that names the column.
qint64 vehicleCents(double euros, const QString& column);
// The sum of the entries' cost in cents (a missing cost counts 0), checked against overflow.
qint64 vehicleCostTotalCents(const std::vector<VehicleService>& services);

// The vehicle dialog's fields as typed.
struct VehicleForm {
    QString type = QStringLiteral("Car");
    QString customType;
    QString make;
    QString model;
    QString year;
    QString registration;
    QString serial;
    QString unit = QStringLiteral("km");
    QString fuelType = QStringLiteral("unknown");
    QString reading = QStringLiteral("0");
    QString notes;
    SqlValue ownerCompanyId; // NULL for a personal vehicle
};
// The twelve stored values, or none when the model, the custom type of "Other" or the reading
// is not acceptable.
std::optional<Row> vehicleValues(const VehicleForm& form);
// What vehicleValues refuses, keyed "customType", "model" and "reading".
FieldProblems vehicleProblems(const VehicleForm& form, const QString& language);

// The service dialog's dates: the service date, the next date and the open interval.
struct ServiceSchedule {
    QDate serviceDate;
    std::optional<QDate> nextDate;
    int intervalMonths = 12;

    // A new entry: the next date one interval after the service date.
    static ServiceSchedule forNewEntry(QDate serviceDate);
    // The interval's next date, or none for 0.
    void chooseInterval(int months);
    // Moves the next date along only while it still is the interval's date.
    void moveServiceDate(QDate date);
    void pickNextDate(QDate date) { nextDate = date; }
    void clearNextDate() { nextDate.reset(); }
};

// The service dialog's fields as typed.
struct ServiceForm {
    QString category = QStringLiteral("service");
    QString fuelType = QStringLiteral("unknown");
    QString quantity;
    QString unitPrice;
    QString description;
    QString reading;
    QString labor = QStringLiteral("0");
    QString parts = QStringLiteral("0");
    QString other = QStringLiteral("0");
    QString supplier;
    QString paymentStatus = QStringLiteral("unpaid");
    QString replaceEvery;
    QString nextReading;
    QString notes;
    ServiceSchedule schedule;
};
// What the dialog's total line shows: labour + parts + other, plus quantity × unit price for
// a refuelling. Unreadable fields count 0.
double serviceTotal(const ServiceForm& form);
// The entry's stored keys, or none when a field is not acceptable.
std::optional<Row> serviceEntry(const ServiceForm& form);
// What serviceEntry refuses, keyed by the form member: "description", "reading", "labor",
// "parts", "other", "quantity", "unitPrice", "nextReading" and "replaceEvery".
FieldProblems serviceProblems(const ServiceForm& form, const QString& language);

// The obligation dialog's result.
struct VehicleObligation {
    QString kind;
    QString dueDate;
    double amount = 0;
    bool paid = false;
};
// None for an amount that is empty, unreadable, negative, not finite or beyond the bound.
std::optional<VehicleObligation> vehicleObligation(const QString& kind, QDate due, const QString& amount, bool paid);

} // namespace pelorin

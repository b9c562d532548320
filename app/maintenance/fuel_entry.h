#pragma once

#include "app/core/field_problem.h"
#include "app/core/row.h"
#include "app/maintenance/fuel_log_store.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace pelorin {

// What the new-fuel dialog collects, as typed.
struct FuelEntryForm {
    QDate date;
    QString fuelType = QStringLiteral("diesel");
    QString brand = QStringLiteral("other"); // a brand of FuelEntry::brands() or "other"
    QString liters;
    QString pricePerLiter;
    QString totalCost;
    QString engineHours;
    QString location;
    QString supplierName; // used only with the brand "other"
    QString supplierPhone;
    QString notes;
};

// The rules of a new refuelling: reading the typed numbers, the record stored, and which
// engine a typed hour reading raises.
class FuelEntry {
public:
    static QStringList brands();
    // A trimmed decimal with a comma or a point; none when empty or unreadable.
    static std::optional<double> decimal(const QString& text);
    // A trimmed whole number without separators; none when empty or unreadable.
    static std::optional<qint64> wholeNumber(const QString& text);
    static bool litersValid(const QString& text);
    // What stops the save, keyed "liters", "pricePerLiter", "totalCost" and "engineHours":
    // litres must be above 0, and a number typed in any of the others must read.
    static FieldProblems problems(const FuelEntryForm& form, const QString& language);
    // The record to store; none while problems() names anything. The total is price × litres when
    // only a price above 0 was typed; a price is never derived from a total.
    static std::optional<Refuelling> refuelling(const FuelEntryForm& form, qint64 boatId);
    // "center" for one engine or none configured, else "port".
    static QString mainEngineKey(const Row& config);
};

} // namespace pelorin

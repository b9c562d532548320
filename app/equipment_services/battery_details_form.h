#pragma once

#include "app/core/field_problem.h"
#include "app/core/sql_value.h"
#include "app/equipment_services/battery_metadata.h"

#include <QDate>
#include <QString>
#include <optional>

namespace pelorin {

// What the battery details editor holds while open: choices, typed texts and picked dates.
struct BatteryDetailsForm {
    std::optional<QString> batteryType;
    std::optional<qint64> voltage;
    QString manufacturer;
    QString model;
    QString capacity;
    QString cca;
    QString quantity;
    std::optional<QDate> installDate;
    std::optional<QDate> expectedReplaceDate;
    std::optional<QDate> lastCheckDate;
    std::optional<QDate> nextCheckDate;
    // The record holds a sheet that does not read; saving would destroy it, so the editor
    // keeps it as it is.
    bool unreadable = false;

    // The editor's start from the record's stored text: an empty form with quantity "1" when
    // there is no sheet; stored dates that do not read start unset.
    static BatteryDetailsForm fromStored(const SqlValue& metadata);

    // The new sheet, replacing the old one entirely: texts trimmed (unset when empty), numbers
    // whole (unset when empty or not whole), dates as yyyy-MM-dd.
    BatteryMetadata sheet() const;
    // Typed numbers that are not whole numbers stop the save: keyed "capacity", "cca", "quantity".
    FieldProblems problems(const QString& language) const;

    // A trimmed whole number ("100", " 100 ", "-3"); none for anything else ("100.5", "abc").
    static std::optional<qint64> wholeNumber(const QString& text);
};

} // namespace pelorin

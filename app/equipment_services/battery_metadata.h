#pragma once

#include "app/core/json_value.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace pelorin {

// The details sheet of one battery unit, stored as a JSON object in the `metadata` column of
// each battery service record. Every field may be unset; dates are yyyy-MM-dd texts read as local
// calendar dates. Derived dates follow the battery type's check interval and service life.
struct BatteryMetadata {
    std::optional<QString> batteryType;
    std::optional<QString> manufacturer;
    std::optional<QString> model;
    std::optional<qint64> voltage;
    std::optional<qint64> capacityAh;
    std::optional<qint64> cca;
    std::optional<qint64> quantity;
    std::optional<QString> installDate;
    std::optional<QString> expectedReplaceDate;
    std::optional<QString> lastCheckDate;
    std::optional<QString> nextCheckDate;

    // The types the editor offers, in its order.
    static QStringList types();
    static QList<qint64> voltages();

    // None for a missing or empty text, text that is not a JSON object, or a sheet that does not
    // read: nothing is ever half read.
    static std::optional<BatteryMetadata> fromJsonString(const std::optional<QString>& text);
    // Missing keys and nulls leave a field unset; texts take the text form of any value; the
    // numbers must be JSON numbers, cut toward zero. Anything else throws FormatError.
    static BatteryMetadata fromJson(const JsonValue& object);

    // All eleven keys in their fixed order, nulls for unset fields.
    JsonValue toJson() const;
    // The empty text for an empty sheet, else the compact JSON of toJson.
    QString toJsonString() const;
    // No text beyond empty ones and no number.
    bool isEmpty() const;

    std::optional<int> checkMonths() const;
    std::optional<int> lifeYears() const;

    // The last check (else the installation) plus the type's check months; a set last check that
    // does not read gives none rather than falling back to the installation.
    std::optional<QDate> calculatedNextCheckDate() const;
    // The installation plus the type's life in years.
    std::optional<QDate> calculatedReplaceDate() const;
    // An entered date wins, even one that does not read (which then gives none).
    std::optional<QDate> effectiveNextCheckDate() const;
    std::optional<QDate> effectiveReplaceDate() const;

    // A stored date text (yyyy-MM-dd, also with a time part) as a calendar date.
    static std::optional<QDate> readDate(const QString& text);

    bool operator==(const BatteryMetadata& other) const = default;
};

} // namespace pelorin

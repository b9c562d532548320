#pragma once

#include "app/core/sql_value.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace pelorin {

// How an item's stock reads against its minimum.
enum class StockState { Out, Low, InStock };

// The inventory's number, photo and note rules, apart from any widget.
class InventoryRules {
public:
    // Quantities are stored to six decimals, so sums of decimal amounts come out exact and an
    // emptied item reads exactly 0; below this bound that rounding is exact.
    static constexpr double kQuantityLimit = 1e9;
    static constexpr double kPriceLimitEuros = 100'000'000;
    static constexpr int kMaxPhotos = 5;
    static constexpr qint64 kMaxPhotoBytes = 1'500'000;

    // A missing value counts as 0, any number as a real.
    static double asDouble(const SqlValue& value);
    static double roundQuantity(double value);
    // 3, 0, -2 for whole values; 2,50 and -0,25 otherwise.
    static QString quantityText(double value);
    static StockState stockState(double quantity, double minimum);
    // Whether the summary counts the item as low stock (out of stock included).
    static bool countsAsLow(double quantity, double minimum);

    // A typed number with "," read as "."; nothing for anything but a finite number.
    static std::optional<double> parseNumber(const QString& text);
    // A stock amount of at least 0 and below the limit, rounded; nothing otherwise.
    static std::optional<double> parseStockAmount(const QString& text);
    // A movement's amount: above 0 and below the limit, rounded; nothing otherwise.
    static std::optional<double> parseMovementAmount(const QString& text);
    // A price in euros: an empty text is no price (a null value); cents rounded half away
    // from zero. Nothing when the text is no price from 0 to the limit.
    static std::optional<SqlValue> parsePriceCents(const QString& text);
    // Stored cents as the editors show them: 12.50; empty when none.
    static QString centsText(const SqlValue& cents);
    // The stored minimum as the edit dialog shows it: a real with at least one decimal (1.0).
    static QString minimumText(double minimum);

    // The photo texts of a photos_json value: the text elements of a JSON array, at most five;
    // anything unreadable is no photo.
    static QStringList photos(const SqlValue& photosJson);
    static QString photosJson(const QStringList& photos);

    // A movement's note lines: for stock added the supplier and the unit price as typed, then
    // the notes, each only when not blank.
    static QString movementNotes(bool added, const QString& supplier, const QString& unitPrice, const QString& notes);
    // "2024-05-03" of a stored movement date; empty when missing.
    static QString historyDate(const SqlValue& movementDate);
};

} // namespace pelorin

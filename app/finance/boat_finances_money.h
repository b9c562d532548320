#pragma once

#include "app/core/row.h"

#include <QString>
#include <QtGlobal>

namespace pelorin {

// The money functions every figure of the boat finances page goes through. Amounts are integer
// hundredths of a euro. The row readers throw FormatError "Invalid amount: " and the column for
// a value they cannot count.
class BoatFinancesMoney {
public:
    BoatFinancesMoney() = delete;

    // Money::wideText, under the name the company expense pages still call it by.
    static QString money(__int128 hundredths);
    // The value as an integer, a real truncated toward zero; 0 when missing or NULL. A real
    // outside the integer range, not finite, a text or bytes is refused.
    static qint64 cents(const Row& row, const QString& key);
    // The same of a value already read; key names it in the error.
    static qint64 cents(const SqlValue& value, const QString& key);
    // 0 when the charterer paid the cleaning, else its amount.
    static qint64 cleaningCost(const Row& charter);
    // The charter's direct costs with the owner's cleaning; no gasoline.
    static qint64 costs(const Row& charter);
    // The platform withholding, else the commission estimated from the rate.
    static qint64 fee(const Row& charter);
    // Deposit plus the platform, bank, card and cash payments.
    static qint64 receipts(const Row& charter);
    // Euros as a real (NULL counting 0) in hundredths, halves away from zero; none for a value
    // that is not a finite number within range.
    static std::optional<qint64> euroHundredths(const SqlValue& euros);
};

} // namespace pelorin

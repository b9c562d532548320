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

    // Euros with exactly two decimals, a decimal comma, no grouping and " €": 5 → "0,05 €".
    // Wide, so that a difference of two amounts is written as it is.
    static QString money(__int128 hundredths);
    // The same digits with `mark` before the cents and nothing after: -5 with '.' → "-0.05".
    static QString amount(__int128 hundredths, QChar mark);
    // The value as an integer, a real truncated toward zero; 0 when missing or NULL. A real
    // outside the integer range, not finite, a text or bytes is refused.
    static qint64 cents(const Row& row, const QString& key);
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

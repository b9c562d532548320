#pragma once

#include <QString>
#include <optional>

namespace pelorin {

// Amounts typed into the company expense and payment forms. A comma or a point is the decimal
// mark with at most two decimals, blanks around are ignored, thousands separators and signs are
// refused. The digits are read with checked bounds, never through a double.
class CompanyAmounts {
public:
    CompanyAmounts() = delete;

    // An expense amount: cents above 0 and at most 9,000,000,000,000,000.
    static std::optional<qint64> parseAmountCents(const QString& text);
    // A payment amount: cents above 0 with the whole euros at most 90,000,000,000,000.
    static std::optional<qint64> parseCents(const QString& text);
};

} // namespace pelorin

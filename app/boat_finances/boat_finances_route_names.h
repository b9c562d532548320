#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace pelorin::routes {

// BoatFinancesArguments.
inline constexpr char kBoatFinances[] = "boatFinances";
// The financial summary of a company and its boats. No arguments.
inline constexpr char kFinancialSummary[] = "financialSummary";

} // namespace pelorin::routes

namespace pelorin {

// quickCreate: "charter" or "expense", the editor opened once the page has loaded.
struct BoatFinancesArguments {
    qint64 boatId = 0;
    bool expensesExpanded = false;
    bool chartersOnly = false;
    std::optional<QString> quickCreate;

    QVariantMap toMap() const;
    // A null quickCreate reads as none.
    static BoatFinancesArguments fromMap(const QVariantMap& map);
    bool operator==(const BoatFinancesArguments&) const = default;
};

} // namespace pelorin

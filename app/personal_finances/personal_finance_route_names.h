#pragma once

#include <QVariantMap>

namespace pelorin::routes {

inline constexpr char kPersonalFinances[] = "personalFinances";

} // namespace pelorin::routes

namespace pelorin {

// openAddOnStart: the new-expense form at once.
struct PersonalFinancesArguments {
    bool openAddOnStart = false;

    QVariantMap toMap() const;
    static PersonalFinancesArguments fromMap(const QVariantMap& map);
    bool operator==(const PersonalFinancesArguments&) const = default;
};

} // namespace pelorin

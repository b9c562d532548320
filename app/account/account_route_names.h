#pragma once

#include <QVariantMap>

namespace pelorin::routes {

inline constexpr char kAccountSettings[] = "accountSettings";

} // namespace pelorin::routes

namespace pelorin {

// insideSharedBoat: opened from a shared boat's page, whose owner's account it is not.
struct AccountSettingsArguments {
    bool insideSharedBoat = false;

    QVariantMap toMap() const;
    static AccountSettingsArguments fromMap(const QVariantMap& map);
    bool operator==(const AccountSettingsArguments&) const = default;
};

} // namespace pelorin

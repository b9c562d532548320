#pragma once

#include <QString>
#include <optional>

namespace pelorin {

// The signed-in account's default boat: its uuid under "default_boat_uuid_" + uid in the
// preferences store. The welcome screen opens it after sign-in; the fleet marks and sets it.
class DefaultBoatService {
public:
    // The preference key of the signed-in account; none when nobody is signed in.
    static std::optional<QString> key();
    // The stored uuid; none when nobody is signed in or nothing (or an empty text) is stored.
    static std::optional<QString> getUuid();
    // Stores uuid for the signed-in account; does nothing when nobody is signed in.
    static void setUuid(const QString& uuid);
};

} // namespace pelorin

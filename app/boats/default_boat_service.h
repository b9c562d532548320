#pragma once

#include <QString>
#include <optional>

namespace pelorin {

// The signed-in account's default boat: its uuid under PreferenceKeys::defaultBoat(uid). The
// welcome screen opens it after sign-in; the fleet marks and sets it.
class DefaultBoatService {
public:
    // The stored uuid; none when nobody is signed in or nothing (or an empty text) is stored.
    static std::optional<QString> getUuid();
    // Stores uuid for the signed-in account; does nothing when nobody is signed in.
    static void setUuid(const QString& uuid);
};

} // namespace pelorin

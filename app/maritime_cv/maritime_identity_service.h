#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <chrono>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// A boat the user crews on, and whether the user lets its owner or captain export the
// identity into a crew manifest.
struct MaritimeConsentBoat {
    QString id;
    QString name;
    bool allowed = false;

    bool operator==(const MaritimeConsentBoat&) const = default;
};

// The private crew profile (function privateCrewProfile, kept only in the cloud) and the
// per-boat manifest consent (function crewManifest) of the signed-in user.
class MaritimeIdentityService {
public:
    static constexpr std::chrono::seconds kTimeout{30};

    // The answer's profile map; FormatError when the answer holds none.
    static QCoro::Task<JsonValue> fetchProfile();
    // Sends {"op": "save", "profile": profile}. The function's refusal raises CloudFunctionError
    // with its code and message (empty when it gave none).
    static QCoro::Task<> saveProfile(JsonValue profile);

    // The crew function's boats in its order (a missing or null list is none), each with its
    // consent asked one boat after another; allowed only when answered exactly true.
    static QCoro::Task<std::vector<MaritimeConsentBoat>> consentBoats();
    static QCoro::Task<> setConsent(QString boatId, bool allowed);
};

// The onboarding's test of the identity step: true when the profile's first and last names are
// both present once trimmed. A failed call or an answer without a profile map raises.
class MaritimeIdentityScreenProfileReader {
public:
    static QCoro::Task<bool> read();
};

} // namespace pelorin

#pragma once

#include "cloud/call_context.h"
#include "cloud/cloud_store.h"
#include "cloud/function_registry.h"

namespace pelorin::cloud {

// marivoChat: the assistance network between vessels, one function with an operation "op".
// The caller is always the token's account. Per account it keeps the profile; per vessel (a
// crew workspace id) and account the alert opt-in and the last position; and the incidents with
// the vessels they were delivered to. Every operation with a "boatId" first checks that the
// caller owns that workspace or is a member of it.
// - getMyProfile: {"displayName", "phone", "showPhoneOnPosts"}
// - saveMyProfile {"displayName"} (trimmed, 2..60): {"displayName"}
// - saveMyContact {"phone" ("" or +country and number), "showPhoneOnPosts"}: both back
// - getMySosAlertPreference / setMySosAlertPreference {"boatId", "enabled"}: {"enabled"}
// - updateMySosPosition {"boatId", "latitude", "longitude", "accuracyMeters", "observedAt",
//   "automatic"?}: {"stored"}, false for a fix out of range, in the future, too old, too
//   inaccurate, or too far from the account's own fix of the last ten minutes. An accuracy left
//   out or null is held as unknown, and such a fix counts as accurate enough for a request
// - clearMySosPosition {"boatId"}: {}
// - createSosDraft {"boatId", "requestId", "details", "contactPhone"?}: {"incidentId",
//   "contactPhoneSaved"}; the same account and request id give the same draft. A new one needs
//   the held fix no older than five minutes and accurate to 500 m, as does the dispatch
// - dispatchMySos {"boatId", "incidentId", "radiusNm", "confirmed"}: {"recipients"}; the
//   incident ends two hours after dispatch, whatever the sender says. One search for recipients
//   per account a minute, whether it reached anyone or not. A vessel counts only through another
//   account listening there.
// - listMySosInbox {"boatId"}: {"incidents"}, the unexpired ones delivered to the vessel, but
//   never the caller's own requests
// - acknowledgeSos {"boatId", "incidentId", "response": "read"}: {}
// An account's assistance profile as stored; empty texts and false when it saved none.
struct AssistanceProfile {
    QString displayName;
    QString phone;
    bool showPhoneOnPosts = false;
};
AssistanceProfile storedAssistanceProfile(Database& db, const QString& uid);

class MarivoChatFunctions {
public:
    explicit MarivoChatFunctions(CloudStore& store);

    void registerIn(FunctionRegistry& functions);

    static constexpr qint64 kPositionMaxAgeMs = 5 * 60 * 1000; // a fix older than this is refused
    static constexpr qint64 kRecentPositionMs = 10 * 60 * 1000; // a vessel is reachable this long
    static constexpr qint64 kDispatchIntervalMs = 60 * 1000; // per account
    static constexpr qint64 kIncidentLifetimeMs = 2 * 60 * 60 * 1000;
    static constexpr double kMaxRadiusNm = 10.0;
    static constexpr double kMaxAccuracyMeters = 100000.0;
    static constexpr double kFreshAccuracyMeters = 500.0; // a request for help needs at least this
    static constexpr double kMaxPositionJumpNm = 100.0; // between fixes of the last ten minutes

    // Removes every row of a deleted workspace: positions, alert preferences, its incidents
    // with their deliveries, and the deliveries to it. Runs inside the caller's transaction.
    static void forgetVessel(Database& db, const QString& boatId);

private:
    Json dispatch(const CallContext& call);
    Json getMyProfile(const VerifiedCaller& caller);
    Json saveMyProfile(const VerifiedCaller& caller, const Json& data);
    Json saveMyContact(const VerifiedCaller& caller, const Json& data);
    Json getAlertPreference(const VerifiedCaller& caller, const QString& boatId);
    Json setAlertPreference(const VerifiedCaller& caller, const QString& boatId, const Json& data);
    Json updatePosition(const VerifiedCaller& caller, const QString& boatId, const Json& data);
    Json clearPosition(const VerifiedCaller& caller, const QString& boatId);
    Json createDraft(const VerifiedCaller& caller, const QString& boatId, const Json& data);
    Json dispatchSos(const VerifiedCaller& caller, const QString& boatId, const Json& data);
    Json listInbox(const VerifiedCaller& caller, const QString& boatId);
    Json acknowledge(const QString& boatId, const Json& data);
    // Throws PERMISSION_DENIED unless the caller owns the workspace or is a member of it.
    void requireVesselAccess(const VerifiedCaller& caller, const QString& boatId);

    CloudStore& m_store;
};

} // namespace pelorin::cloud

#pragma once

#include "cloud/call_context.h"
#include "cloud/cloud_store.h"
#include "cloud/function_registry.h"

namespace pelorin::cloud {

// crewManifest: who sails on a charter and the identity rows of its crew manifest. Every
// operation names a crew workspace by "boatId"; an unknown one is NOT_FOUND, one the caller has
// no part in PERMISSION_DENIED. The workspace's people are its owner and its members.
// - roster, getSelection, saveSelection, export: the owner or a member with role "captain" only.
//   - roster: {"members": [{"uid", "name"?, "role", "consent", "ready"}]}, the owner first, then
//     the members as they joined; "name" is first and last name of the private profile (left
//     out when blank), "ready" the profile's completeness for a manifest row.
//   - getSelection {"charterId"}: {"selected"}, the ids last saved for that charter.
//   - saveSelection {"charterId", "selected"}: {}; keeps, once each, only current people.
//   - export {"charterId"}: {"rows": [{"fullName", "documentNumber", "sex", "nationality",
//     "birthDate"}]}, one per stored id whose consent stands and whose profile is ready now.
//   A charter id is a text of at most 100 characters (empty for a charter without one); at
//   most 200 ids may be selected.
// - consentStatus: {"allowed"}; setConsent {"allowed": boolean}: {}. The caller's own consent
//   for that workspace, for its owner and members alike.
class CrewManifestFunctions {
public:
    explicit CrewManifestFunctions(CloudStore& store);

    void registerIn(FunctionRegistry& functions);

    // Removes a deleted workspace's consents and selections; runs inside the caller's transaction.
    static void forgetWorkspace(Database& db, const QString& workspaceId);

private:
    Json dispatch(const CallContext& call);

    CloudStore& m_store;
};

} // namespace pelorin::cloud

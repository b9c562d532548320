#pragma once

#include "cloud/call_context.h"
#include "cloud/cloud_store.h"
#include "cloud/function_registry.h"

namespace pelorin::cloud {

// privateCrewProfile: the personal details a crew manifest needs, one profile per account, seen
// only by its own account (nobody else, administrators included, may read or write it).
// - get: {"profile": the caller's profile, or {} when none was saved}
// - save {"profile": all eight keys as texts}: {}; values are trimmed and checked: firstName,
//   lastName and birthPlace at most 80 characters, documentNumber at most 60, birthDate empty
//   or a real "YYYY-MM-DD" date, nationality empty or three capital letters, sex "", "M", "F"
//   or "X", documentType "", "id", "passport" or "other".
// The profile uid saved, or {} when none; shared with the crew manifest, which reads it to
// answer names and rows.
Json storedCrewProfile(Database& db, const QString& uid);

// Whether a profile is complete enough for a manifest row: first and last name and document
// number not blank, sex "M" or "F", a three-capital-letter nationality and a real birth date.
bool crewProfileIsReady(const Json& profile);

class PrivateCrewProfileFunctions {
public:
    explicit PrivateCrewProfileFunctions(CloudStore& store);

    void registerIn(FunctionRegistry& functions);

private:
    Json dispatch(const CallContext& call);
    Json get(const VerifiedCaller& caller);
    Json save(const VerifiedCaller& caller, const Json& data);

    CloudStore& m_store;
};

} // namespace pelorin::cloud

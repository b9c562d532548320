#pragma once

#include "cloud/cloud_json.h"
#include "cloud/verified_caller.h"

#include <optional>
#include <string>

namespace pelorin::cloud {

// One call of a cloud function: who calls (always present for functions that require sign-in)
// and the "data" the caller sent.
struct CallContext {
    std::string function;
    std::optional<VerifiedCaller> caller;
    Json data;

    // The caller; throws CallableError UNAUTHENTICATED when the call came without a token.
    const VerifiedCaller& requireCaller() const;
};

} // namespace pelorin::cloud

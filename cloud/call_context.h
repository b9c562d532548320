#pragma once

#include "cloud/cloud_json.h"
#include "cloud/streamed_answer.h"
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
    // Set by a handler whose result is too large to build whole: the pieces of the "result"
    // value, written out as they are read. The value the handler returns is then not used.
    mutable AnswerPieces streamedResult = {};

    // The caller; throws CallableError UNAUTHENTICATED when the call came without a token.
    const VerifiedCaller& requireCaller() const;
};

} // namespace pelorin::cloud

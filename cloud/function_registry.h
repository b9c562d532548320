#pragma once

#include "cloud/call_context.h"
#include "cloud/cloud_json.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace pelorin::cloud {

// Whether a function needs a valid ID token, and whether it serves a suspended account. A public
// function still refuses an invalid token, and a suspended caller who sends one.
enum class FunctionAccess { SignedIn, SignedInEvenSuspended, Public };

// Answers one call with the value that goes back as "result", or throws CallableError.
// Handlers run on the server's worker threads, several at a time.
using FunctionHandler = std::function<Json(const CallContext&)>;

struct RegisteredFunction {
    FunctionHandler handler;
    FunctionAccess access = FunctionAccess::SignedIn;
};

// The cloud functions by name. Safe to use from any thread.
class FunctionRegistry {
public:
    // Throws ArgumentError for an empty name, a name with "/", or a name already taken.
    void add(const std::string& name, FunctionHandler handler, FunctionAccess access = FunctionAccess::SignedIn);
    std::optional<RegisteredFunction> find(const std::string& name) const;
    // Puts handler in place of whatever serves name, so a test can script a function's answers.
    void replaceForTesting(const std::string& name, FunctionHandler handler,
                           FunctionAccess access = FunctionAccess::SignedIn);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, RegisteredFunction> m_functions;
};

} // namespace pelorin::cloud

#pragma once

#include "cloud/function_registry.h"
#include "cloud/host_registry.h"
#include "cloud/token_verifier.h"

#include <functional>

namespace pelorin::cloud {

// Serves the callable-function protocol on the functions hosts (REGION-PROJECT.cloudfunctions.net):
// POST /<name> with {"data": ...} answers {"result": ...}, or {"error": {"status", "message"}}
// with the status's HTTP code. Checks in this order: the function exists (404), the request is a
// JSON POST (400), the ID token is valid (401), the body is {"data": ...} (400), the caller is
// not suspended (403), then the handler runs. The body is parsed only once the token is.
class FunctionsRouter {
public:
    // True when the caller's account is suspended.
    using SuspensionCheck = std::function<bool(const VerifiedCaller&)>;

    FunctionsRouter(const FunctionRegistry& functions, const TokenVerifier& verifier);

    // From now on a suspended caller gets PERMISSION_DENIED from every function but those
    // registered as SignedInEvenSuspended. Set before serving.
    void refuseSuspended(SuspensionCheck isSuspended);

    void handle(const HostRequest& request, httplib::Response& response) const;

    // True for the hosts this router serves.
    static bool servesHost(const std::string& host);

private:
    const FunctionRegistry& m_functions;
    const TokenVerifier& m_verifier;
    SuspensionCheck m_isSuspended;
};

} // namespace pelorin::cloud

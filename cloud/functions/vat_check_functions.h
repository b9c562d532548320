#pragma once

#include "cloud/call_context.h"
#include "cloud/function_registry.h"
#include "cloud/functions/account_rate_limiter.h"
#include "cloud/vendor_calls.h"

#include <QString>
#include <functional>
#include <semaphore>

namespace pelorin::cloud {

// checkVatVies {"countryCode", "vatNumber"}: the EU VAT register's answer for one number,
// {"countryCode", "vatNumber", "requestDate", "valid", "name", "address"} with the details the
// register withholds ("---" or empty) left out. Signed-in callers only, at most kCallsPerMinute
// calls per account a minute. The register's errors become "unavailable" (busy, down, slow or
// unreachable), "invalid-argument" (it refused the input) or "internal"; nothing it answers is
// logged. At most kRegisterCallsAtOnce calls to the register are under way at a time; the others
// wait their turn within the register's time-out.
class VatCheckFunctions {
public:
    static constexpr int kCallsPerMinute = 10;
    static constexpr int kRegisterTimeoutSeconds = 20;
    static constexpr int kRegisterCallsAtOnce = 2;

    // Answers a POST of body to "/<host><path>" of the register's address without leaving the
    // process: {HTTP status, body}.
    using InProcessRegister
        = std::function<std::pair<int, std::string>(const std::string& target, const std::string& body)>;

    explicit VatCheckFunctions(VendorCalls calls);

    void registerIn(FunctionRegistry& functions);
    // For a server that is its own vendor root: the register's stand-in answers in the calling
    // worker, so a check never waits for a second worker of the same server.
    void answerInProcess(InProcessRegister local);

private:
    Json check(const CallContext& call);
    Json askRegister(const std::string& countryCode, const std::string& vatNumber) const;
    // Over the network: {HTTP status, body}; throws "unavailable" when there is no answer in time.
    std::pair<int, std::string> callRegister(const std::string& request) const;

    VendorCalls m_calls; // fixed once constructed
    InProcessRegister m_inProcess;
    mutable std::counting_semaphore<kRegisterCallsAtOnce> m_registerSlots{kRegisterCallsAtOnce};
    AccountRateLimiter m_limiter;
};

} // namespace pelorin::cloud

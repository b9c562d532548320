#pragma once

#include "cloud/call_context.h"
#include "cloud/function_registry.h"
#include "cloud/functions/account_rate_limiter.h"
#include "cloud/vendor_calls.h"

#include <QString>
#include <mutex>

namespace pelorin::cloud {

// checkVatVies {"countryCode", "vatNumber"}: the EU VAT register's answer for one number,
// {"countryCode", "vatNumber", "requestDate", "valid", "name", "address"} with the details the
// register withholds ("---" or empty) left out. Signed-in callers only, at most kCallsPerMinute
// calls per account a minute. The register's errors become "unavailable" (busy, down, slow or
// unreachable), "invalid-argument" (it refused the input) or "internal"; nothing it answers is
// logged.
class VatCheckFunctions {
public:
    static constexpr int kCallsPerMinute = 10;
    static constexpr int kRegisterTimeoutSeconds = 20;

    explicit VatCheckFunctions(VendorCalls calls);

    void registerIn(FunctionRegistry& functions);
    // For a server told to send vendor calls to itself, once its address is known.
    void setVendorRoot(const QString& root);

private:
    Json check(const CallContext& call);
    Json askRegister(const std::string& countryCode, const std::string& vatNumber) const;

    mutable std::mutex m_mutex; // guards m_calls
    VendorCalls m_calls;
    AccountRateLimiter m_limiter;
};

} // namespace pelorin::cloud

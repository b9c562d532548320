#pragma once

#include "cloud/account_directory.h"
#include "cloud/call_context.h"
#include "cloud/cloud_store.h"
#include "cloud/function_registry.h"

namespace pelorin::cloud {

// The account-access functions. Who may call what is decided here, from the verified ID token:
// - getAccountAccess (any signed-in account): {"uid", "suspended", "isAdmin", "updatedAt"} of
//   the caller, isAdmin being the token's pelorinAdmin claim.
// - adminFindAccount {"query"}: {"user": account or null}, the query being a uid or an e-mail.
// - adminListAccounts {"pageToken"?, "pageSize"? (1-100, default 50)}: {"users", "nextPageToken"},
//   the token null on the last page.
// - adminUpdateAccount {"uid", "action": "suspend" | "unsuspend"}: {"uid", "access"};
//   an administrator cannot be suspended.
// A suspended account may call getAccountAccess only; every other function refuses it.
// The admin* functions need the claim pelorinAdmin to be exactly true. An account object is
// {"uid", "email"?, "isAdmin", "disabled", "createdAt", "lastSignInAt"?, "access": {"suspended",
// "updatedAt"}}, times in ISO-8601 UTC.
class AccountAccessFunctions {
public:
    AccountAccessFunctions(CloudStore& store, AccountDirectory& accounts);

    void registerIn(FunctionRegistry& functions);

    // True when the caller's account is suspended; never for an administrator.
    bool isSuspended(const VerifiedCaller& caller);

    static constexpr int defaultPageSize = 50;

private:
    Json getAccountAccess(const CallContext& call);
    Json adminFindAccount(const CallContext& call);
    Json adminListAccounts(const CallContext& call);
    Json adminUpdateAccount(const CallContext& call);

    Json accessRecord(const QString& uid);
    Json accountObject(const AccountRecord& user);

    CloudStore& m_store;
    AccountDirectory& m_accounts;
};

} // namespace pelorin::cloud

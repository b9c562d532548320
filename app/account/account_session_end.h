#pragma once

#include "app/account/session_end.h"

namespace pelorin {

// The account's steps of a session's end: the cloud sign-out, then the token store with the
// refresh token.
class AccountSessionEnd {
public:
    static SessionEnd::Step cloudSignOutStep();
    static SessionEnd::Step tokenStoreStep();

    // Replaces the cloud authentication's sign-out (which cannot fail on its own) so tests can
    // make it fail; nullptr restores it.
    static void setCloudSignOutForTesting(std::function<QCoro::Task<>()> signOut);
};

} // namespace pelorin

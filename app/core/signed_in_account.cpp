/*
 * Holds the one shared account, made at the first call.
 */
#include "app/core/signed_in_account.h"

namespace pelorin {

SignedInAccount& SignedInAccount::instance()
{
    static SignedInAccount account;
    return account;
}

} // namespace pelorin

/*
 * Compares the uid copied at construction with the current one; an empty copy makes stillSame()
 * false from the start.
 */
#include "app/core/account_turn.h"

#include "app/core/signed_in_account.h"

namespace pelorin {

AccountTurn::AccountTurn() : m_uid(SignedInAccount::instance().uid())
{
}

bool AccountTurn::stillSame() const
{
    return !m_uid.isEmpty() && SignedInAccount::instance().uid() == m_uid;
}

} // namespace pelorin

#include "app/ui/screen_guard.h"

#include "app/core/signed_in_account.h"

namespace pelorin {

ScreenGuard::ScreenGuard(QObject* screen, Account account)
    : m_screen(screen), m_sameAccount(account == Account::Same), m_uid(SignedInAccount::instance().uid())
{
}

bool ScreenGuard::ok() const
{
    if (m_screen.isNull())
        return false;
    if (!m_sameAccount)
        return true;
    return !m_uid.isEmpty() && SignedInAccount::instance().uid() == m_uid;
}

} // namespace pelorin

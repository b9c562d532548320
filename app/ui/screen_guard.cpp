#include "app/ui/screen_guard.h"

#include "app/account/current_user.h"

namespace pelorin {

ScreenGuard::ScreenGuard(QObject* screen, Account account)
    : m_screen(screen), m_sameAccount(account == Account::Same), m_uid(CurrentUser::instance().uid())
{
}

bool ScreenGuard::ok() const
{
    if (m_screen.isNull())
        return false;
    if (!m_sameAccount)
        return true;
    return !m_uid.isEmpty() && CurrentUser::instance().uid() == m_uid;
}

} // namespace pelorin

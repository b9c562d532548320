/*
 * Answers whether a screen's coroutine may go on, testing the screen's life first and the account
 * only on request.
 */
#include "app/ui/screen_guard.h"

namespace pelorin {

ScreenGuard::ScreenGuard(QObject* screen, Account account) : m_screen(screen), m_sameAccount(account == Account::Same)
{
}

bool ScreenGuard::ok() const
{
    if (m_screen.isNull())
        return false;
    if (!m_sameAccount)
        return true;
    return m_turn.stillSame();
}

} // namespace pelorin

/*
 * Repeats the final backup until it succeeds or the chooser's answer ends the loop.
 */
#include "app/account/signout_backup_flow.h"

namespace pelorin {

QCoro::Task<bool> runSignOutBackupFlow(SignOutBackupAction backup, SignOutBackupChooser chooser)
{
    while (true) {
        std::exception_ptr failure;
        try {
            co_await backup();
            co_return true;
        } catch (...) {
            // Kept for use after the handler, because C++ allows no co_await inside a catch block.
            failure = std::current_exception();
        }
        // Awaited apart from the switch: GCC 12 mishandles a co_await inside a condition.
        const SignOutBackupChoice choice = co_await chooser(failure);
        switch (choice) {
        case SignOutBackupChoice::cancel:
            co_return false;
        case SignOutBackupChoice::skip:
            co_return true;
        // The break leaves just the switch, so the loop runs the backup again.
        case SignOutBackupChoice::retry:
            break;
        }
    }
}

} // namespace pelorin

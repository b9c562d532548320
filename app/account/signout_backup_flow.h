#pragma once

#include <exception>
#include <functional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// What the user wants after the final backup before sign-out failed.
enum class SignOutBackupChoice {
    retry, // run the backup again
    skip, // sign out without a backup
    cancel, // stay signed in
};

using SignOutBackupAction = std::function<QCoro::Task<>()>;
// Gets what the failed backup raised.
using SignOutBackupChooser = std::function<QCoro::Task<SignOutBackupChoice>(std::exception_ptr)>;

// Runs the backup until it succeeds or the user gives up; as often as the user retries.
// True: go on signing out (backed up, or skipped); false: stay signed in. Raises nothing of the
// backup's own.
QCoro::Task<bool> runSignOutBackupFlow(SignOutBackupAction backup, SignOutBackupChooser chooser);

} // namespace pelorin

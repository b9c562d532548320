#pragma once

#include <QString>
#include <optional>

namespace pelorin {

// The drive account the automatic backup works for. The desktop sign-in passes none; a drive
// account is kept only for the signed-in user.
class DriveBackupAccount {
public:
    // Remembers the account and resumes the automatic backup a sign-out paused.
    static void set(const std::optional<QString>& driveAccountEmail);
    static void clearSignedOut();
    static std::optional<QString> current();
};

} // namespace pelorin

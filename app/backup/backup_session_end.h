#pragma once

#include "app/account/session_end.h"

namespace pelorin {

// The backup's steps of a session's end. First the final backup: the automatic backup pauses,
// then the whole account is backed up, retried or skipped as the user chooses; staying signed
// in lets the automatic backup run again. Last, the drive account is forgotten.
class BackupSessionEnd {
public:
    static SessionEnd::Step finalBackupStep();
    static SessionEnd::Step driveAccountStep();
};

} // namespace pelorin

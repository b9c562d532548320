#pragma once

#include <QString>

namespace pelorin {

// The one form of a cloud-drive account's e-mail.
class DriveAccountIdentity {
public:
    // The e-mail trimmed and lower-cased. Throws ArgumentError "A verified Google Drive email
    // is required." when it is empty after trimming or has no "@".
    static QString fromEmail(const QString& email);
};

} // namespace pelorin

#include "cloud/standins/first_backup.h"

#include "cloud/first_backup_json.h"

namespace pelorin::cloud {

QByteArray FirstBackup::document()
{
    // The asset ends with a newline that the program's own documents do not have.
    return QByteArray(firstBackupJson).trimmed();
}

} // namespace pelorin::cloud

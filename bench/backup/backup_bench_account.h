#pragma once

namespace pelorin {
class Database;
}

namespace pelorin::bench {

// The account the backup benchmarks read: 20 boats of 2,000 records each (fillBoatRecords), with
// `attachments` of the documents (at most 27 a boat) carrying a file of `attachmentBytes` random
// bytes in the documents folder.
void fillBackupAccount(Database& db, int attachments, int attachmentBytes);

} // namespace pelorin::bench

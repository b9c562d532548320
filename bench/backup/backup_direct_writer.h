#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace pelorin::bench {

// What the backup takes from outside the database: the two timestamps, the custom VHF channels
// (JSON text) and the e-mail switch.
struct DirectBackupInputs {
    QByteArray generatedAt;
    QByteArray exportedAt;
    QByteArray vhfChannels;
    bool emailEnabled = false;
    // The boats in their backup form, as one JSON array: the 20 boats go through the program's
    // own boat rules, everything else is read here.
    QByteArray boats;
    qint64 boatCount = 0;
    // Where a restored document's "documents/<name>" lies.
    QString documentsRoot;
};

// The baseline of the backup build: the same document, written straight from SQLite's own
// values into one reserved buffer as each list's query steps, the attached files
// base64-encoded into place. The report's counts are taken while writing and put in front at
// the end, into room left for them. No reference checks.
QByteArray writeBackupDirectly(sqlite3* db, const DirectBackupInputs& inputs);

} // namespace pelorin::bench

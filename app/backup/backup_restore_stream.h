#pragma once

#include "app/backup/backup_content.h"
#include "app/backup/backup_restore_validation.h"
#include "app/core/json_pull_reader.h"

#include <QString>

namespace pelorin {

class BackupRestoreStore;
class Database;
class RestoredAttachmentFiles;

// A backup document restored while it is read, never held as a tree. The program writes the
// version first, then the boats and the document records, and every list after those it is
// checked against (categories before expenses before payments, vehicles before their records,
// companies and charters before the side tables); each list once. That head is read before the
// database is touched, so the attachments are staged and checked first; every later row is
// checked as it comes, against the rows before it, and written at once inside the restore's
// transaction. A document in another order, or one that fails any check, throws; its
// transaction is rolled back, and the caller reads it whole instead, which gives a refused
// document its own error.
class BackupRestoreStream {
public:
    explicit BackupRestoreStream(const DocumentText& text);

    // Reads the version, the boats and the document records, staging their attachments.
    void readHead(RestoredAttachmentFiles& files);
    // The document records as they are restored: their attachments named as staged files.
    const BackupRows& documentRecords() const { return m_documentRecords; }

    // Inside the restore's transaction: the boats, the document records and then every other
    // row as it is read.
    void write(Database& db);

    // The device settings the document carries, null when absent; complete after write.
    const JsonValue& vhfChannels() const { return m_vhfChannels; }
    const JsonValue& emailEnabled() const { return m_emailEnabled; }

private:
    // A device setting, or a member the restore passes over, read; false for a list of rows.
    bool readSetting(const QString& member);
    // Notes a list as read; throws when it was read before or after a list checked against it.
    void take(const QString& member);
    void writeRows(const QString& member, BackupRestoreStore& store);
    void writeAdditionalTables(BackupRestoreStore& store);
    JsonValue readRow();
    // Whether the document's version carries member; lists it does not are passed over.
    bool carried(const QString& member) const;

    JsonPullReader m_reader;
    BackupRestoreValidation m_checks;
    int m_version = 0;
    bool m_vehiclesBegun = false;
    QSet<QString> m_seen;
    BackupRows m_boats;
    BackupRows m_documentRecords;
    JsonValue m_vhfChannels;
    JsonValue m_emailEnabled;
};

} // namespace pelorin

#pragma once

#include "app/core/row.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>

namespace pelorin {
class Database;
}

namespace pelorin::test {

// A transfer file's container written and read with OpenSSL directly, apart from the program's
// own code, so the format is checked against its description rather than against itself.
QByteArray sealTransferWithOpenSsl(const QString& password, const QByteArray& salt, const QByteArray& nonce,
                                   const QByteArray& payload);
// The payload, or an empty array when the tag does not verify.
QByteArray openTransferWithOpenSsl(const QByteArray& file, const QString& password);
// The payload text with `,"checksum":"<sha256 of text>"` put before its closing brace.
QByteArray withTransferChecksum(const QByteArray& payloadText);

// A boat with a row in each of the thirteen child tables (two documents with a PDF and a JPEG
// attached in documentsFolder, one without, inventory with movements, a hydraulic unit driven
// by a power unit).
struct FilledBoat {
    qint64 boatId = 0;
    QString name;
    QByteArray pdf;
    QByteArray jpeg;
};
FilledBoat fillTransferBoat(Database& db, const QString& documentsFolder, const QString& name);

// Every table's rows and every file under folder: equal snapshots mean nothing was written.
struct TransferSnapshot {
    std::map<QString, Rows> tables;
    QStringList files;
    bool operator==(const TransferSnapshot& other) const { return tables == other.tables && files == other.files; }
};
TransferSnapshot snapshotTransferState(Database& db, const QString& folder);

} // namespace pelorin::test

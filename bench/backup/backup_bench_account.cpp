/*
 * Fills the database with boat records, then writes numbered files of pseudo-random bytes and
 * points existing document rows at them. The rows come first because the UPDATE can only change
 * rows that are already there.
 */
#include "bench/backup/backup_bench_account.h"

#include "app/core/paths.h"
#include "app/store/database.h"
#include "bench/support/bench_support.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace pelorin::bench {

void fillBackupAccount(Database& db, int attachments, int attachmentBytes)
{
    constexpr int boats = 20;
    fillBoatRecords(db, boats);
    const QString folder = QDir(AppPaths::documents()).filePath(QStringLiteral("documents"));
    QDir().mkpath(folder);
    // The fixed seed gives the same bytes on each run of the same sizes.
    QRandomGenerator random(42);
    int attached = 0;
    for (int boat = 1; boat <= boats; ++boat) {
        // The division drops the remainder: 100 attachments give 5 a boat, and so do 119.
        for (int i = 0; i < attachments / boats; ++i) {
            QByteArray bytes(attachmentBytes, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
            QFile file(QDir(folder).filePath(QStringLiteral("scan_%1.pdf").arg(++attached)));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            db.execute(QStringLiteral(
                           "UPDATE document_records SET attachment_path = ? WHERE boat_id = ? AND document_key = ?"),
                       {file.fileName(), boat, QStringLiteral("doc_%1").arg(i)});
        }
    }
}

} // namespace pelorin::bench

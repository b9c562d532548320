#include "app/backup/firestore_snapshot_removal.h"

#include "app/core/errors.h"

#include <QSet>
#include <QStringList>

namespace pelorin {

namespace {

constexpr int kChunkPage = 200;

} // namespace

QCoro::Task<> removeFirestoreSnapshotChunks(DocumentDatabase& database, QString snapshotPath)
{
    QSet<QString> deleted;
    while (true) {
        // Named tasks: GCC 12 destroys temporaries of an awaited expression twice.
        QCoro::Task<DocumentPage> listing = database.listPage(snapshotPath + QStringLiteral("/chunks"), kChunkPage);
        const DocumentPage page = co_await std::move(listing);
        if (page.documents.empty())
            break;
        QStringList paths;
        for (const DocumentSnapshot& chunk : page.documents) {
            // A chunk listed again after its batch was committed would keep this loop going.
            if (deleted.contains(chunk.path))
                throw StateError(QStringLiteral("Firestore backup verification failed."),
                                 QStringLiteral("Ο έλεγχος των αντιγράφων στο Firestore απέτυχε."));
            paths.append(chunk.path);
        }
        QCoro::Task<> removal = database.removeAll(paths);
        co_await std::move(removal);
        for (const QString& path : paths)
            deleted.insert(path);
    }
}

} // namespace pelorin

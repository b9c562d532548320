#pragma once

#include "app/account/document_database.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Deletes every document of the snapshot's "chunks" collection, a page at a time, each page in
// one write batch, until the collection is empty; the manifest itself is left to the caller, so
// that a snapshot interrupted halfway is still found by its manifest. Throws StateError
// "Firestore backup verification failed." when a deleted chunk is listed again.
QCoro::Task<> removeFirestoreSnapshotChunks(DocumentDatabase& database, QString snapshotPath);

} // namespace pelorin

/*
 * Keeps copies of the account's backup in Firestore, each as numbered Base64 chunks under a
 * manifest, and downloads the newest complete one. _queueFirestoreBackup holds one pending backup,
 * the latest, and _retryFirestoreBackup uploads it, one upload at a time, with a timer for
 * repeats. An upload prunes old copies, writes the chunks, reads them back and only then writes
 * the manifest that lets a restore choose the copy. The pending bytes, their uid and generation,
 * and the uid under reset can change while a coroutine is suspended, so they are tested again
 * after waiting.
 */
#include "app/backup/firestore_backup_copy.h"

#include "app/backup/backup_content_proof.h"
#include "app/backup/backup_outline.h"
#include "app/backup/firestore_snapshot_removal.h"
#include "app/backup/unfinished_cloud_copies.h"
#include "app/core/clock.h"
#include "app/account/cloud_app.h"
#include "app/account/current_user.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"

#include <algorithm>

namespace pelorin {

namespace {

// Holds the one object outside instance(), so that resetForTesting() can destroy it and the next
// instance() make a fresh one.
std::unique_ptr<FirestoreBackupCopy>& copyInstanceSlot()
{
    static std::unique_ptr<FirestoreBackupCopy> slot;
    return slot;
}

// The cloud account's uid, or none when the cloud app is not started or nobody is signed in.
std::optional<QString> copySignedInUid()
{
    // The cloud app is asked first, and the short circuit keeps the user from being consulted
    // before it is started.
    if (!CloudApp::instance().isInitialized() || !CurrentUser::instance().isSignedIn())
        return std::nullopt;
    return CurrentUser::instance().uid();
}

QString copySnapshotsPath(const QString& uid)
{
    return QStringLiteral("account_backups/") + uid + QStringLiteral("/snapshots");
}

QString copyChunkPath(const QString& snapshotPath, qint64 index)
{
    // Pads to six digits: index 12 gives chunks/000012, and up to 999999 the ids sort as text in
    // numeric order. Upload and download both build the path here, so a change of form would hide
    // the chunks already stored.
    return snapshotPath + QStringLiteral("/chunks/") + QString::number(index).rightJustified(6, QLatin1Char('0'));
}

bool copyHasText(const DocumentSnapshot& document, const QString& field, const QString& expected)
{
    const DocumentValue* value = document.field(field);
    return value && value->kind() == DocumentValue::Kind::String && value->toString() == expected;
}

std::optional<qint64> copyIntegerField(const DocumentSnapshot& document, const QString& field)
{
    const DocumentValue* value = document.field(field);
    if (!value || value->kind() != DocumentValue::Kind::Integer)
        return std::nullopt;
    return value->toInt();
}

// The bytes of a chunk document that sits at its place: `index` equal to the expected index
// and `bytes` a Base64 text; none otherwise.
std::optional<QByteArray> copyChunkBytes(const DocumentSnapshot& chunk, qint64 index)
{
    // A missing or non-integer index comes back as none, which is unequal to every number, so this
    // one comparison refuses it together with a wrong index.
    if (!chunk.exists || copyIntegerField(chunk, QStringLiteral("index")) != index)
        return std::nullopt;
    const DocumentValue* text = chunk.field(QStringLiteral("bytes"));
    if (!text || text->kind() != DocumentValue::Kind::String)
        return std::nullopt;
    // Strict decoding: a character outside the alphabet fails the chunk, where Qt's default would
    // skip it.
    const auto decoded = QByteArray::fromBase64Encoding(text->toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool copyIsSnapshotId(const QString& id)
{
    // all_of is true for an empty range, so the empty id needs its own test. The comparison takes
    // the ASCII digits only, where QChar::isDigit would also accept those of other scripts.
    return !id.isEmpty()
        && std::all_of(id.begin(), id.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

FirestoreBackupCopy& FirestoreBackupCopy::instance()
{
    auto& slot = copyInstanceSlot();
    if (!slot)
        slot.reset(new FirestoreBackupCopy);
    return *slot;
}

void FirestoreBackupCopy::resetForTesting()
{
    // Destroys the object with its pending backup and timer. References got from instance() dangle
    // afterwards, so no upload or other coroutine of the object may still be running.
    copyInstanceSlot().reset();
}

QCoro::Task<> FirestoreBackupCopy::_queueFirestoreBackup(DocumentText bytes)
{
    // Replaces whatever was pending, so only the latest backup is kept. The caller waits for the
    // first attempt, whose failure is logged and retried, not thrown; while an older upload is
    // running, the call only sets the timer. The throw below is for an account under reset.
    const std::optional<QString> uid = copySignedInUid();
    if (uid && uid == _firestoreResetUid)
        throw StateError(QStringLiteral("Backup blocked during account reset."),
                         QStringLiteral("Το αντίγραφο ασφαλείας μπλοκαρίστηκε κατά την επαναφορά του λογαριασμού."));
    if (!uid) {
        debugLine(QStringLiteral("FIRESTORE BACKUP SKIPPED: no Firebase user"));
        co_return;
    }
    cancelRetryTimer();
    _pendingFirestoreUid = *uid;
    _pendingFirestoreBytes = std::move(bytes);
    // Tells this backup from one being uploaded now: if that one is number 4 and this is 5, the
    // running attempt sees the mismatch at its end and leaves the new bytes alone.
    ++m_pendingGeneration;
    _firestoreAttempt = 0;
    QCoro::Task<> firstRun = _retryFirestoreBackup();
    co_await std::move(firstRun);
}

QCoro::Task<> FirestoreBackupCopy::_retryFirestoreBackup()
{
    // An upload suspended in a co_await lets other calls in, and this flag keeps them from
    // starting a second one. The bytes stay pending for the timer.
    if (_firestoreUploading) {
        _scheduleFirestoreRetry();
        co_return;
    }
    if (!_pendingFirestoreBytes || !_pendingFirestoreUid)
        co_return;
    // The bytes belong to the account that queued them. After a sign-out or a switch they are
    // dropped, so they cannot be written under another user's path.
    if (copySignedInUid() != _pendingFirestoreUid) {
        debugLine(QStringLiteral("FIRESTORE BACKUP RETRY STOPPED: account changed"));
        dropPending();
        co_return;
    }

    _firestoreUploading = true;
    const quint64 generation = m_pendingGeneration;
    // A copy of its own, because a newer backup may replace the member, or a reset clear it, while
    // the upload is suspended.
    const DocumentText bytes = *_pendingFirestoreBytes;
    // Whether the bytes written are still the pending ones: no newer copy was queued and no
    // reset dropped them meanwhile.
    const auto stillPending = [this, generation] {
        return _pendingFirestoreBytes && m_pendingGeneration == generation;
    };
    try {
        QCoro::Task<> upload = _uploadFirestoreBackup(bytes);
        co_await std::move(upload);
        if (stillPending()) {
            dropPending();
            _firestoreAttempt = 0;
            cancelRetryTimer();
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("FIRESTORE BACKUP FAILED: ") + errorText(error));
        if (stillPending()) {
            // Counted only for the backup still pending. A newer one starts from zero, and an
            // older one's failure must not lengthen its wait.
            ++_firestoreAttempt;
            _scheduleFirestoreRetry();
        }
    }
    _firestoreUploading = false;
    // A newer backup arrived during this run. If no timer is waiting for it, one is set here, as
    // nothing else would start it.
    if (_pendingFirestoreBytes && m_pendingGeneration != generation && !_firestoreRetryTimer)
        _scheduleFirestoreRetry();
}

void FirestoreBackupCopy::_scheduleFirestoreRetry()
{
    if (!_pendingFirestoreBytes || !_pendingFirestoreUid)
        return;
    // Attempts 0 and 1 wait 30 seconds, attempt 2 waits 120 and later ones 300. Zero occurs when a
    // fresh backup meets a running upload. There is no last attempt: it goes on until an upload
    // succeeds, the account changes or a reset drops the backup.
    const int seconds = _firestoreAttempt <= 1 ? 30 : _firestoreAttempt == 2 ? 120 : 300;
    cancelRetryTimer();
    _firestoreRetryTimer = TimerSource::instance().singleShot(std::chrono::seconds(seconds), [this] {
        _firestoreRetryTimer.reset();
        _retryFirestoreBackup(); // nobody waits for a retry; it reports its own failure
    });
    debugLine(QStringLiteral("FIRESTORE BACKUP RETRY scheduled in %1s").arg(seconds));
}

QCoro::Task<> FirestoreBackupCopy::_uploadFirestoreBackup(DocumentText bytes)
{
    // Read once for the whole upload: the paths are built from this uid, and the later check
    // compares the current sign-in with it.
    const std::optional<QString> uid = copySignedInUid();
    if (!uid)
        throw StateError(QStringLiteral("Firestore backup requires Firebase sign-in."),
                         QStringLiteral("Το αντίγραφο στη βάση cloud χρειάζεται σύνδεση."));
    if (uid == _firestoreResetUid)
        throw StateError(QStringLiteral("Backup blocked during account reset."),
                         QStringLiteral("Το αντίγραφο ασφαλείας μπλοκαρίστηκε κατά την επαναφορά του λογαριασμού."));

    // Room first, so that an account whose store is full gets it back for this copy.
    try {
        QCoro::Task<> prune = pruneSnapshots(*uid);
        co_await std::move(prune);
    } catch (const std::exception& error) {
        // A failed prune only leaves old copies lying, so it is logged and the new copy still goes
        // on.
        debugLine(QStringLiteral("FIRESTORE BACKUP PRUNE FAILED: ") + errorText(error));
    }

    const QString snapshotId = nextSnapshotId();
    const QString snapshotPath = copySnapshotsPath(*uid) + QLatin1Char('/') + snapshotId;
    const qint64 byteLength = bytes.size();
    // Division rounded up. Were kChunkBytes 4, ten bytes would give (10 + 3) / 4 = 3 chunks, of 4,
    // 4 and 2 bytes; the std::min in the loop cuts the last one short.
    const qint64 chunkCount = (byteLength + kChunkBytes - 1) / kChunkBytes;
    const QString hash = backupContentHash(bytes);

    // Kept before the first chunk: an attempt cut off, with the process too, is then found and
    // taken away by the next copy. Without the record the copy still goes on; its chunks would
    // then wait for the age at which any attempt counts as abandoned.
    if (!UnfinishedCloudCopies::remember(*uid, snapshotId))
        debugLine(QStringLiteral("FIRESTORE BACKUP ATTEMPT NOT RECORDED: snapshot=") + snapshotId);
    for (qint64 index = 0; index < chunkCount; ++index) {
        // Calls are made into named tasks before they are awaited: GCC 12 destroys temporaries
        // of an awaited expression (argument copies included) twice.
        DocumentValue::Fields chunk;
        chunk.emplace_back(QStringLiteral("index"), DocumentValue(index));
        const qsizetype from = index * kChunkBytes;
        const QByteArrayView piece = bytes.view().sliced(from, std::min(kChunkBytes, bytes.size() - from));
        chunk.emplace_back(QStringLiteral("bytes"), DocumentValue(QString::fromLatin1(piece.toByteArray().toBase64())));
        bytes.passed(from + piece.size());
        QCoro::Task<> write = m_database.set(copyChunkPath(snapshotPath, index), std::move(chunk));
        co_await std::move(write);
    }

    // Read back and hashed chunk by chunk: a second copy of the document is never held.
    BackupContentHasher readBack;
    qint64 readLength = 0;
    for (qint64 index = 0; index < chunkCount; ++index) {
        QCoro::Task<DocumentSnapshot> read = m_database.get(copyChunkPath(snapshotPath, index));
        const DocumentSnapshot chunk = co_await std::move(read);
        const std::optional<QByteArray> piece = copyChunkBytes(chunk, index);
        if (!piece)
            throw StateError(QStringLiteral("Firestore chunk %1 missing or invalid.").arg(index));
        readBack.addData(*piece);
        readLength += piece->size();
    }
    // Both figures are taken from the decoded bytes as the store returned them, so a lost, cut or
    // altered chunk stops the copy before it has a manifest.
    if (readLength != byteLength || readBack.result() != hash)
        throw StateError(QStringLiteral("Firestore backup verification mismatch."),
                         QStringLiteral("Ο έλεγχος του αντιγράφου στη βάση cloud δεν ταιριάζει."));

    // The chunk writes and reads suspended many times, so the account is compared again. From here
    // to the call that writes the manifest there is no co_await, so this check and the reset check
    // below are still true when that call is made.
    if (copySignedInUid() != uid)
        throw StateError(QStringLiteral("Firebase account changed during backup."),
                         QStringLiteral("Ο λογαριασμός cloud άλλαξε κατά τη δημιουργία αντιγράφου."));
    // The manifest's two members only; the attached files are passed over, never parsed.
    const BackupOutline document = BackupOutline::read(bytes);
    if (!document.object)
        throw FormatError(QStringLiteral("The backup is not a JSON object."),
                          QStringLiteral("Το αντίγραφο ασφαλείας δεν έχει έγκυρη μορφή."));
    if (uid == _firestoreResetUid)
        throw StateError(QStringLiteral("Backup cancelled during account reset."),
                         QStringLiteral("Το αντίγραφο ακυρώθηκε κατά την επαναφορά του λογαριασμού."));

    // A backup without a report gets a null one; that is no reason to refuse the copy.
    const JsonValue report = document.report.value_or(JsonValue());
    DocumentValue::Fields manifestFields;
    // The mark that downloads and pruning look for. It is written after the chunks were verified,
    // so an upload cut off earlier has no document carrying it.
    manifestFields.emplace_back(QStringLiteral("state"), DocumentValue("complete"));
    // The server's time, not this machine's: downloads and pruning order the copies by it, and
    // machines may disagree about the clock.
    manifestFields.emplace_back(QStringLiteral("createdAt"), DocumentValue::serverTimestamp());
    manifestFields.emplace_back(QStringLiteral("schemaVersion"), DocumentValue::fromJson(document.version));
    manifestFields.emplace_back(QStringLiteral("backupReport"), DocumentValue::fromJson(report));
    manifestFields.emplace_back(QStringLiteral("chunkCount"), DocumentValue(chunkCount));
    manifestFields.emplace_back(QStringLiteral("byteLength"), DocumentValue(byteLength));
    manifestFields.emplace_back(QStringLiteral("contentHash"), DocumentValue(hash));
    manifestFields.emplace_back(QStringLiteral("source"), DocumentValue("google_drive_backup"));
    QCoro::Task<> writeManifest = m_database.set(snapshotPath, std::move(manifestFields));
    co_await std::move(writeManifest);
    // Only after the manifest is written. From then on the snapshot is an existing document, which
    // pruneUnfinished passes over; forgotten earlier, a failed manifest write would leave chunks
    // without a record.
    UnfinishedCloudCopies::forget(*uid, snapshotId);

    QCoro::Task<DocumentSnapshot> readManifest = m_database.get(snapshotPath);
    const DocumentSnapshot manifest = co_await std::move(readManifest);
    // A throw here does not take the manifest away. If the backup is still pending, the retry
    // writes another copy under a new id.
    if (!manifest.exists || !copyHasText(manifest, QStringLiteral("state"), QStringLiteral("complete"))
        || !copyHasText(manifest, QStringLiteral("contentHash"), hash))
        throw StateError(QStringLiteral("Firestore backup manifest verification failed."),
                         QStringLiteral("Ο έλεγχος του καταλόγου του αντιγράφου στη βάση cloud απέτυχε."));

    debugLine(QStringLiteral("FIRESTORE BACKUP VERIFIED: uid=%1 snapshot=%2 chunks=%3 bytes=%4 hash=%5")
                  .arg(*uid, snapshotId, QString::number(chunkCount), QString::number(byteLength), hash));
    debugLine(QStringLiteral("FIRESTORE BACKUP REPORT: ") + QString::fromUtf8(report.serialize()));
}

QCoro::Task<std::optional<RestorePreview::Backup>> FirestoreBackupCopy::downloadFirestoreBackup()
{
    const std::optional<QString> uid = copySignedInUid();
    if (!uid)
        throw StateError(QStringLiteral("Firebase sign-in required."), QStringLiteral("Χρειάζεται σύνδεση στο cloud."));

    // Named tasks: GCC 12 destroys temporaries of an awaited expression twice.
    QCoro::Task<std::vector<DocumentSnapshot>> query = m_database.queryDescending(
        copySnapshotsPath(*uid), QStringLiteral("createdAt"), kNewestManifests);
    const std::vector<DocumentSnapshot> newest = co_await std::move(query);
    // Documents of other features share the collection under ids that are not all digits.
    const auto manifest = std::find_if(newest.begin(), newest.end(), [](const DocumentSnapshot& document) {
        return copyIsSnapshotId(document.id)
            && copyHasText(document, QStringLiteral("state"), QStringLiteral("complete"));
    });
    // The query gives the newest first, so the match is the newest complete copy among the
    // kNewestManifests documents fetched. If none of them qualifies, the answer is none, even if
    // an older copy lies beyond them.
    if (manifest == newest.end())
        co_return std::nullopt;

    const std::optional<qint64> chunkCount = copyIntegerField(*manifest, QStringLiteral("chunkCount"));
    const std::optional<qint64> byteLength = copyIntegerField(*manifest, QStringLiteral("byteLength"));
    const DocumentValue* hash = manifest->field(QStringLiteral("contentHash"));
    // Checked before any chunk is fetched, since the count drives the loop: 0 or more than
    // kMaxChunks is refused. A bad manifest throws; the search does not go on to an older copy.
    if (!chunkCount || *chunkCount < 1 || *chunkCount > kMaxChunks || !byteLength || *byteLength <= 0 || !hash
        || hash->kind() != DocumentValue::Kind::String)
        throw FormatError(QStringLiteral("Invalid Firestore backup manifest."),
                          QStringLiteral("Μη έγκυρος κατάλογος του αντιγράφου στη βάση cloud."));

    // Gathered into a file and hashed as the chunks come, so the document is never held whole.
    DocumentTextWriter gathered;
    BackupContentHasher gatheredHash;
    for (qint64 index = 0; index < *chunkCount; ++index) {
        QCoro::Task<DocumentSnapshot> read = m_database.get(copyChunkPath(manifest->path, index));
        const DocumentSnapshot chunk = co_await std::move(read);
        const std::optional<QByteArray> piece = copyChunkBytes(chunk, index);
        if (!piece)
            throw StateError(QStringLiteral("Firestore backup chunk %1 missing.").arg(index));
        gathered.append(*piece);
        gatheredHash.addData(*piece);
    }
    // The chunks were each valid on their own; this shows that together they are the content the
    // manifest describes, before the text is finished and read for its figures.
    if (gathered.size() != *byteLength || gatheredHash.result() != hash->toString())
        throw StateError(QStringLiteral("Firestore backup content verification failed."),
                         QStringLiteral("Ο έλεγχος του περιεχομένου του αντιγράφου στη βάση cloud απέτυχε."));
    DocumentText bytes = gathered.finish();
    if (copySignedInUid() != uid)
        throw StateError(QStringLiteral("Firebase account changed during download."),
                         QStringLiteral("Ο λογαριασμός cloud άλλαξε κατά τη λήψη."));

    RestorePreview::Figures figures = RestorePreview::read(
        bytes,
        FormatError(QStringLiteral("Invalid Firestore backup JSON."),
                    QStringLiteral("Μη έγκυρο αντίγραφο στη βάση cloud.")));
    debugLine(
        QStringLiteral("FIRESTORE RESTORE PREVIEW VERIFIED: snapshot=%1 bytes=%2").arg(manifest->id).arg(bytes.size()));
    co_return RestorePreview::Backup{std::move(bytes), std::move(figures)};
}

QCoro::Task<> FirestoreBackupCopy::pruneSnapshots(QString uid)
{
    if (!mayPrune(uid))
        co_return;
    // Every page, with the ids under which only chunks are. (Named tasks: GCC 12 destroys
    // temporaries of an awaited expression twice.)
    QCoro::Task<std::vector<DocumentSnapshot>> listing = m_database.listAll(copySnapshotsPath(uid),
                                                                            MissingDocuments::Listed);
    std::vector<DocumentSnapshot> listed = co_await std::move(listing);
    // Takes listed by reference across its suspensions, so it has to finish before erase_if below
    // changes the vector.
    QCoro::Task<> unfinished = pruneUnfinished(uid, listed);
    co_await std::move(unfinished);

    // Only what restore could choose counts: complete manifests with the server's time.
    std::erase_if(listed, [](const DocumentSnapshot& document) {
        const DocumentValue* created = document.field(QStringLiteral("createdAt"));
        return !document.exists || !copyIsSnapshotId(document.id)
            || !copyHasText(document, QStringLiteral("state"), QStringLiteral("complete")) || !created
            || created->kind() != DocumentValue::Kind::Timestamp;
    });
    std::vector<DocumentSnapshot>& complete = listed;
    // The copy about to be written is the newest of those kept.
    constexpr size_t keptBefore = kKeptSnapshots - 1;
    // Were kKeptSnapshots 3, two copies would stay here and the new one make the third. Only the
    // surplus is removed, so repeated failed uploads do not eat further into the kept ones.
    if (complete.size() <= keptBefore)
        co_return;
    // erase_if has left only documents whose createdAt is a timestamp, so the field is
    // dereferenced here without a test. Equal times are settled by the id as a number, where "10"
    // is newer than "9"; as text it would be older.
    std::sort(complete.begin(), complete.end(), [](const DocumentSnapshot& a, const DocumentSnapshot& b) {
        const QDateTime& left = a.field(QStringLiteral("createdAt"))->toTimestamp();
        const QDateTime& right = b.field(QStringLiteral("createdAt"))->toTimestamp();
        return left != right ? left > right : a.id.toULongLong() > b.id.toULongLong();
    });
    for (size_t i = keptBefore; i < complete.size(); ++i) {
        // Asked before each removal, because the one before it suspended and the account may have
        // changed or a reset begun.
        if (!mayPrune(uid))
            co_return;
        // Chunks first: a snapshot whose deletion is cut off is still found by its manifest.
        QCoro::Task<> removal = removeFirestoreSnapshotChunks(m_database, complete[i].path);
        co_await std::move(removal);
        QCoro::Task<> manifestRemoval = m_database.remove(complete[i].path);
        co_await std::move(manifestRemoval);
        debugLine(QStringLiteral("FIRESTORE BACKUP PRUNED: snapshot=") + complete[i].id);
    }
}

QCoro::Task<> FirestoreBackupCopy::pruneUnfinished(QString uid, const std::vector<DocumentSnapshot>& listed)
{
    // Read before the coming upload remembers its own id, so the copy about to be written is not
    // among these.
    const std::vector<QString> kept = UnfinishedCloudCopies::ids(uid);
    // Turned into microseconds, the unit of the ids. With the clock at 1000000 ms and an age of
    // 600000 ms the limit is 400000 * 1000 = 400000000: id 399999999 is old enough, 400000001 is
    // not.
    const qint64 foreignBefore = (Clock::instance().nowUtc().toMSecsSinceEpoch()
                                  - std::chrono::duration_cast<std::chrono::milliseconds>(kForeignAttemptAge).count())
        * 1000;
    for (const DocumentSnapshot& document : listed) {
        // An id with chunks but no manifest document is listed with exists false. A snapshot that
        // has a manifest is left alone here, whatever its state.
        if (document.exists || !copyIsSnapshotId(document.id))
            continue;
        bool readable = false;
        const qint64 began = document.id.toLongLong(&readable);
        const bool ours = std::find(kept.begin(), kept.end(), document.id) != kept.end();
        // A recorded id goes at once. Any other may be an upload still running elsewhere, so it
        // goes only when older than the limit. An id too large for a qint64 is not readable and
        // stays unless recorded.
        if (!ours && !(readable && began < foreignBefore))
            continue;
        // Leaving here, like a removal that throws, skips the forgetting at the end, so the next
        // prune still knows the recorded ids.
        if (!mayPrune(uid))
            co_return;
        QCoro::Task<> removal = removeFirestoreSnapshotChunks(m_database, document.path);
        co_await std::move(removal);
        debugLine(QStringLiteral("FIRESTORE BACKUP PRUNED: unfinished snapshot=") + document.id);
    }
    // Every kept id is settled now: its chunks went, it left none, or its manifest was written
    // after all (an acknowledgement lost), which makes it a copy like any other.
    for (const QString& id : kept)
        UnfinishedCloudCopies::forget(uid, id);
}

bool FirestoreBackupCopy::mayPrune(const QString& uid) const
{
    // With nobody signed in the left side is none, which is unequal to uid, so the answer is no
    // then too.
    return copySignedInUid() == uid && _firestoreResetUid != uid;
}

void FirestoreBackupCopy::beginAccountReset(const QString& uid)
{
    // A second reset throws before it changes anything, so the uid of the running one stands.
    if (_firestoreResetUid)
        throw StateError(QStringLiteral("A backup reset is already running."),
                         QStringLiteral("Μια επαναφορά αντιγράφων εκτελείται ήδη."));
    // From here on, queueing and pruning for this uid are refused, and a running upload that comes
    // to its own check during the reset stops before writing its manifest.
    _firestoreResetUid = uid;
    cancelRetryTimer();
    // With nothing pending, an upload that fails because of the reset finds stillPending false and
    // is not scheduled again.
    dropPending();
}

void FirestoreBackupCopy::endAccountReset()
{
    // Lifts the block only. The backup dropped at the start does not come back; the next copy has
    // to be queued anew.
    _firestoreResetUid.reset();
}

void FirestoreBackupCopy::dropPending()
{
    // Bytes and uid are cleared together, since the retry code takes either one missing as nothing
    // pending. The generation stays as it is; stillPending tests the bytes as well.
    _pendingFirestoreBytes.reset();
    _pendingFirestoreUid.reset();
}

void FirestoreBackupCopy::cancelRetryTimer()
{
    // The empty handle also tells _retryFirestoreBackup that no retry is waiting.
    _firestoreRetryTimer.reset();
}

QString FirestoreBackupCopy::nextSnapshotId()
{
    const qint64 now = Clock::instance().nowUtc().toMSecsSinceEpoch() * 1000;
    // Keeps the ids of this object strictly rising. At 5000 ms the first is 5000000, and a second
    // call in the same millisecond, or after the clock was set back, gives 5000001, so two
    // attempts do not share a path.
    m_lastSnapshotMicros = std::max(now, m_lastSnapshotMicros + 1);
    return QString::number(m_lastSnapshotMicros);
}

} // namespace pelorin

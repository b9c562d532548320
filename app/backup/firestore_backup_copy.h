#pragma once

#include "app/account/document_database.h"
#include "app/backup/restore_preview.h"
#include "app/core/document_text.h"
#include "app/core/json_value.h"
#include "app/core/timer_source.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The copy of every verified drive backup into the cloud document database, as a second
// restore source: account_backups/<uid>/snapshots/<id> holds the manifest, its collection
// "chunks" the backup bytes in Base64 pieces of 180 KiB. The copy state is process-wide: at most
// one copy is pending (a newer backup replaces it), at most one is being written, and a failed
// copy is retried from a timer without limit until it succeeds, the account changes or the
// account's cloud backups are reset.
//
// Before each write the account is left with only its newest complete snapshots: restore reads
// the newest one alone, and the document database limits what an account may store, so copies
// that piled up would in time make every later copy fail. The chunks of earlier attempts that
// ended before their manifest go then too, since no manifest leads to them: those of this
// machine at once (their ids are kept on disk until the manifest is written, so an attempt cut
// off with the process is still known after a restart), those of others once a day has passed
// since they began, which no attempt still writing takes.
//
// The drive service is the caller of the underscored operations; they keep its names.
class FirestoreBackupCopy {
public:
    static constexpr qsizetype kChunkBytes = 184320;
    static constexpr int kMaxChunks = 10000;
    static constexpr int kNewestManifests = 20;
    // Complete snapshots an account keeps once a copy is written: before each write those
    // beyond the newest seven go. Eight copies of the largest backup (1,519 documents each), with
    // the leftover of one failed attempt, stay well within the 20,000 documents an account may
    // keep.
    static constexpr int kKeptSnapshots = 8;
    // Chunks without a manifest that this machine did not begin are another computer's copy still
    // being written until this long after their id's time.
    static constexpr std::chrono::hours kForeignAttemptAge{24};

    static FirestoreBackupCopy& instance();
    // Forgets the state and the retry timer of the process.
    static void resetForTesting();

    FirestoreBackupCopy(const FirestoreBackupCopy&) = delete;
    FirestoreBackupCopy& operator=(const FirestoreBackupCopy&) = delete;

    // Replaces whatever copy was pending by these bytes and waits for their first run; a failure
    // of that run is retried later, not passed on. Throws StateError "Backup blocked during
    // account reset." while the signed-in account's cloud backups are being reset.
    QCoro::Task<> _queueFirestoreBackup(DocumentText bytes);
    // Runs the pending copy once, or schedules a retry while another copy is being written.
    QCoro::Task<> _retryFirestoreBackup();
    // Starts the one retry timer: 30 s after up to one failure, 120 s after two, then 300 s.
    void _scheduleFirestoreRetry();
    // Writes one snapshot under a new id, reads every chunk and the manifest back and compares
    // them; any mismatch throws StateError and leaves no usable snapshot.
    QCoro::Task<> _uploadFirestoreBackup(DocumentText bytes);

    // The newest complete snapshot of the signed-in account, verified against its manifest and
    // its text with what the restore preview shows of it, or none when no complete snapshot
    // exists. A text that is not a JSON object fails.
    QCoro::Task<std::optional<RestorePreview::Backup>> downloadFirestoreBackup();

    // The full reset of the account's cloud copies: while it runs for an account, copies for that
    // account are refused. Begin throws StateError "A backup reset is already running." when a
    // reset runs already; otherwise it drops the pending copy and its retry timer.
    void beginAccountReset(const QString& uid);
    void endAccountReset();

private:
    FirestoreBackupCopy() = default;

    // Deletes the chunks of attempts that wrote no manifest (this machine's, and others' older
    // than kForeignAttemptAge), then the complete snapshots of the account beyond the newest
    // kKeptSnapshots - 1 (by their server time), each one's chunks before its manifest. Stops when
    // the account changes or its reset begins; a failure throws and is only logged.
    QCoro::Task<> pruneSnapshots(QString uid);
    // The chunks of attempts without a manifest among the listed; the ids this machine kept are
    // settled after.
    QCoro::Task<> pruneUnfinished(QString uid, const std::vector<DocumentSnapshot>& listed);
    // Whether the signed-in account is still uid and no reset of its copies runs.
    bool mayPrune(const QString& uid) const;

    void dropPending();
    void cancelRetryTimer();
    // Strictly increasing within the process, so two writes never share an id.
    QString nextSnapshotId();

    std::optional<DocumentText> _pendingFirestoreBytes;
    std::optional<QString> _pendingFirestoreUid;
    int _firestoreAttempt = 0;
    bool _firestoreUploading = false;
    std::unique_ptr<Timer> _firestoreRetryTimer;
    std::optional<QString> _firestoreResetUid;

    // Tells one queued copy from the next, even when their bytes are equal.
    quint64 m_pendingGeneration = 0;
    qint64 m_lastSnapshotMicros = 0;
    DocumentDatabase m_database;
};

} // namespace pelorin

/*
 * Carries out the backup page's restore, inspection, folder test, resets and orphan repair as
 * coroutines that mix dialogs with long work. The page keeps the busy flag and error line and
 * exposes them through hooks; the flags for a running folder test or reset live here. Since the
 * page owns this object by value, a ScreenGuard taken before the first wait tells afterwards
 * whether the members may still be used. Restores go from choosing a source through download,
 * check and preview to writing and the opener's reload; both resets share a two-step confirmation
 * and one runner.
 */
#include "app/backup/backup_tools.h"

#include "app/account/current_user.h"
#include "app/account/google_session.h"
#include "app/backup/backup_document_builder.h"
#include "app/backup/backup_inspection.h"
#include "app/backup/backup_records.h"
#include "app/backup/backup_screen_rules.h"
#include "app/backup/backup_status_reader.h"
#include "app/backup/drive_restore.h"
#include "app/account/feature_drive_files.h"
#include "app/backup/firestore_backup_copy.h"
#include "app/backup/operational_data_reset.h"
#include "app/backup/orphan_repair_dialog.h"
#include "app/backup/restore_preview.h"
#include "app/backup/restore_preview_dialog.h"
#include "app/boats/boat.h"
#include "app/boats/boat_records.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/maintenance/maintenance_task_records.h"
#include "app/store/account_database.h"
#include "app/ui/dialogs.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

namespace pelorin {

namespace {

// The opener still shows the deleted boats until it reloads. Its reload comes by value: it runs
// even when the page has closed meanwhile.
QCoro::Task<> backupToolsClearLocal(std::function<QCoro::Task<>()> onDataChanged)
{
    // Clearing must finish before the reload, or the opener would read the old rows again. If
    // clearing throws, the reload is skipped and the exception reaches runReset.
    QCoro::Task<> clearing = OperationalDataReset::clearLocal();
    co_await std::move(clearing);
    if (onDataChanged) {
        QCoro::Task<> reload = onDataChanged();
        co_await std::move(reload);
    }
}

QString restoreSourceTitle(BackupRestoreSource source, const QString& language)
{
    // Firestore leaves the switch and shares the final return, so the function yields a title on
    // every path.
    switch (source) {
    case BackupRestoreSource::Current:
        return pickText(language, "Επαναφορά τρέχοντος Drive backup", "Restore Current Drive backup");
    case BackupRestoreSource::Previous:
        return pickText(language, "Επαναφορά προηγούμενου Drive backup", "Restore Previous Drive backup");
    case BackupRestoreSource::Firestore:
        break;
    }
    return pickText(language, "Επαναφορά από Firestore", "Restore from Firestore");
}

QString toolsCancel(const QString& language)
{
    return pickText(language, "Ακύρωση", "Cancel");
}

} // namespace

// The hooks are the only way to the page's busy and error state, so busy() is asked afresh at the
// start of a handler instead of being copied here.
BackupTools::BackupTools(QWidget* page, QString language, DataChanged onDataChanged, Page hooks)
    : m_page(page), m_language(std::move(language)), m_onDataChanged(std::move(onDataChanged)),
      m_hooks(std::move(hooks))
{
}

QCoro::Task<> BackupTools::chooseRestoreSource()
{
    // Busy is only tested, not set: previewAndRestore refuses to start while busy, so setting it
    // here would block the restore this method ends in.
    if (m_hooks.busy())
        co_return;
    ScreenGuard guard(m_page);
    // The two lists must grow in step, because the chosen index into the options is used directly
    // on the sources. With Drive offered, index 1 is Previous and index 2 is Firestore.
    std::vector<BackupRestoreSource> sources;
    QStringList options;
    if (BackupStatusReader::driveAccessAvailable()) {
        sources = {BackupRestoreSource::Current, BackupRestoreSource::Previous};
        options << pickText(m_language, "Google Drive — Τρέχον", "Google Drive — Current")
                << pickText(m_language, "Google Drive — Προηγούμενο", "Google Drive — Previous");
    }
    sources.push_back(BackupRestoreSource::Firestore);
    options << QStringLiteral("Firebase Firestore — Snapshot");
    QCoro::Task<std::optional<int>> choosing = Dialogs::choose(
        m_page, pickText(m_language, "Επιλογή αντιγράφου επαναφοράς", "Choose restore source"), options);
    const std::optional<int> chosen = co_await std::move(choosing);
    // A dismissed dialog gives no index, and a closed page leaves nothing to restore from; either
    // ends the choice without a message.
    if (!chosen || !guard.ok())
        co_return;
    QCoro::Task<> restore = previewAndRestore(sources[size_t(*chosen)]);
    co_await std::move(restore);
}

// Downloads the chosen backup, checks it, shows what it holds and writes it only after a yes. Busy
// stays set from before the download until the end, dialog included, so that handlers which test
// it cannot start in between. Failures in any step land in the one catch, which puts them on the
// page's error line.
QCoro::Task<> BackupTools::previewAndRestore(BackupRestoreSource source)
{
    if (m_hooks.busy() || !BackupStatusReader::driveAccessAvailable())
        co_return;
    ScreenGuard guard(m_page);
    m_hooks.noteError(std::nullopt);
    m_hooks.setBusy(true);
    // Read once, so that the download and the later write-back for the current backup use the same
    // account even if the session changes while the dialog is open.
    const std::optional<QString> account = GoogleSession::instance().account();
    try {
        // Lives through the whole flow because lastRestore() is read from this same object after
        // the restore.
        DriveRestore drive;
        std::optional<RestorePreview::Backup> backup;
        // Filled only for the current Drive backup. It later decides which restore call is used.
        std::optional<RemoteBackupVersion> version;
        if (source == BackupRestoreSource::Current) {
            QCoro::Task<std::optional<DriveRestore::CurrentBackup>> download = drive.downloadCurrentBackup(account);
            std::optional<DriveRestore::CurrentBackup> current = co_await std::move(download);
            if (current) {
                backup = std::move(current->backup);
                version = current->version;
            }
        } else if (source == BackupRestoreSource::Previous) {
            QCoro::Task<std::optional<RestorePreview::Backup>> download = drive.downloadPreviousBackup(account);
            backup = co_await std::move(download);
        } else {
            QCoro::Task<std::optional<RestorePreview::Backup>> download
                = FirestoreBackupCopy::instance().downloadFirestoreBackup();
            backup = co_await std::move(download);
        }
        if (!guard.ok())
            co_return;
        if (!backup)
            throw StateError(QStringLiteral("No Google Drive backup found."),
                             QStringLiteral("Δεν βρέθηκε backup στο Google Drive."));
        // No result is used here, so a rejection can only arrive as an exception; it then reaches
        // the catch before the user is asked and before local data is touched.
        RestorePreview::checkStructure(backup->figures);
        QCoro::Task<std::vector<Boat>> readingBoats = BoatRecords::getBoats(AccountDatabase::instance());
        const std::vector<Boat> boats = co_await std::move(readingBoats);
        if (!guard.ok())
            co_return;
        // The last argument tells the dialog whether this device already holds boats, which is why
        // they are read first.
        QCoro::Task<bool> asking = RestorePreviewDialog::ask(m_page, m_language, restoreSourceTitle(source, m_language),
                                                             RestorePreview::lines(backup->figures, m_language),
                                                             !boats.empty());
        const bool confirmed = co_await std::move(asking);
        // A refusal skips the whole block and falls through to the release of busy, with neither a
        // message nor an error.
        if (confirmed && guard.ok()) {
            // The text is restored as it is read, never held as a tree.
            if (version) {
                // The current backup goes in together with the version it was downloaded at; the
                // other sources have no such version and pass on their text alone. The backup is
                // moved from here, so its figures and text must not be read afterwards.
                QCoro::Task<> restoring = drive.restoreCurrentBackup(account, {std::move(*backup), *version});
                co_await std::move(restoring);
            } else {
                debugLine(QStringLiteral("🔄 RESTORE: start"));
                QCoro::Task<> restoring = drive.restoreDocumentText(std::move(backup->text));
                co_await std::move(restoring);
            }
            // The reload callback is a member, so it can be reached only while the page exists.
            // The check is repeated after the reload because that wait can outlast the page too.
            if (!guard.ok())
                co_return;
            if (m_onDataChanged) {
                QCoro::Task<> reload = m_onDataChanged();
                co_await std::move(reload);
            }
            if (!guard.ok())
                co_return;
            QString done = pickText(m_language, "✅ Η επαναφορά ολοκληρώθηκε.", "✅ Restore completed.");
            // Mentioned only when something was removed: 0 leaves the plain success line, while 3
            // adds a sentence with 3 in place of %1.
            if (const int removed = drive.lastRestore().removedLocalRows; removed > 0)
                done += QLatin1Char(' ')
                    + pickText(
                          m_language,
                          "Αφαιρέθηκαν %1 εγγραφές αυτής της συσκευής που ανήκαν σε εταιρεία ή ναύλωση που δεν είναι πια η ίδια.",
                          "%1 records kept on this device were removed: the company or charter they belonged to is no longer the same.")
                          .arg(removed);
            TransientBar::show(m_page, done);
        }
    } catch (const std::exception& error) {
        // Logged before the guard is asked, so the failure leaves a trace even when there is no
        // page left to show it.
        debugLine(QStringLiteral("Drive restore failed: ") + errorText(error));
        if (guard.ok())
            m_hooks.noteError(pickText(m_language, "Η επαναφορά δεν ολοκληρώθηκε: ", "Restore failed: ")
                              + errorText(error, m_language));
    }
    // Reached after success, refusal and failure alike. A closed page takes its busy flag with it,
    // so there is nothing to release then.
    if (guard.ok())
        m_hooks.setBusy(false);
}

// Builds the same kind of document a backup is made of and shows a summary of it; this method
// itself sends nothing anywhere. Busy is held until the summary dialog is closed.
QCoro::Task<> BackupTools::inspectBackupLocally()
{
    if (m_hooks.busy())
        co_return;
    ScreenGuard guard(m_page);
    m_hooks.noteError(std::nullopt);
    m_hooks.setBusy(true);
    try {
        QCoro::Task<DocumentText> building = BackupDocumentBuilder::buildBackupData();
        const DocumentText bytes = co_await std::move(building);
        const QStringList lines = BackupInspection::lines(bytes, m_language);
        if (guard.ok()) {
            QCoro::Task<std::optional<int>> dialog = Dialogs::ask(
                m_page, pickText(m_language, "Έλεγχος Backup", "Inspect backup"), lines.join(QLatin1Char('\n')),
                {pickText(m_language, "Κλείσιμο", "Close")}, true);
            co_await std::move(dialog);
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Local backup inspection error: ") + errorText(error));
        if (guard.ok())
            m_hooks.noteError(errorText(error, m_language));
    }
    if (guard.ok())
        m_hooks.setBusy(false);
}

// Uses its own running flag instead of busy, so a second press is ignored without involving the
// page's other handlers. The outcome, good or bad, is shown in a transient bar and leaves the
// error line alone.
QCoro::Task<> BackupTools::testReceiptFolders()
{
    if (m_folderTestRunning)
        co_return;
    ScreenGuard guard(m_page);
    m_folderTestRunning = true;
    // The flag lives here and not in the page, so the page has to be told to redraw when it
    // changes.
    m_hooks.rebuild();
    try {
        QCoro::Task<std::vector<Boat>> readingBoats = BoatRecords::getBoats(AccountDatabase::instance());
        const std::vector<Boat> boats = co_await std::move(readingBoats);
        // The preconditions are thrown as StateErrors so that they share the failure message
        // below. This one also makes front() valid.
        if (boats.empty())
            throw StateError(QStringLiteral("No boats available."), QStringLiteral("Δεν υπάρχουν σκάφη."));
        if (!BackupStatusReader::driveAccessAvailable())
            throw StateError(QStringLiteral("Connect Google Drive first."),
                             QStringLiteral("Σύνδεσε πρώτα το Google Drive."));
        const Boat& boat = boats.front();
        // The UUID is passed on to the folder call, so a boat without one stops here, before any
        // Drive request for folders is made.
        if (!boat.uuid() || boat.uuid()->isEmpty())
            throw StateError(QStringLiteral("Boat UUID is missing."), QStringLiteral("Λείπει το UUID του σκάφους."));
        QCoro::Task<QString> ensuring = FeatureDriveFiles::ensureReceiptFolders(
            GoogleSession::instance().account(), boat.name(), *boat.uuid(), QDate::currentDate());
        co_await std::move(ensuring);
        if (guard.ok())
            TransientBar::show(m_page,
                               pickText(m_language, "Δημιουργήθηκαν/ελέγχθηκαν οι φάκελοι παραστατικών για ",
                                        "Receipt folders created/verified for ")
                                   + boat.name() + QLatin1Char('.'));
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(m_page,
                               pickText(m_language, "Αποτυχία δημιουργίας φακέλων: ", "Folder creation failed: ")
                                   + errorText(error, m_language));
    }
    // The flag is part of the page's object: it may be reset only while the page is alive, and
    // need not be once it is gone.
    if (!guard.ok())
        co_return;
    m_folderTestRunning = false;
    m_hooks.rebuild();
}

// Asks twice, first with a plain confirmation and then with a typed word, and returns true only
// when both are accepted. It changes no data, so a false answer or a closed page costs nothing.
QCoro::Task<bool> BackupTools::confirmReset(QString title, QString message, QString typedMessage)
{
    ScreenGuard guard(m_page);
    QCoro::Task<bool> first = Dialogs::confirm(m_page, title, message, pickText(m_language, "Συνέχεια", "Continue"),
                                               toolsCancel(m_language), ConfirmStyle::Destructive);
    const bool firstYes = co_await std::move(first);
    if (!firstYes || !guard.ok())
        co_return false;
    // The typed-text check captures its own copy of the language, so it does not depend on this
    // object while the dialog is open.
    const QString language = m_language;
    QCoro::Task<bool> second = Dialogs::confirmTyped(
        m_page, pickText(m_language, "Τελική επιβεβαίωση", "Final confirmation"), typedMessage,
        [language](const QString& typed) { return BackupScreenRules::confirmsDelete(language, typed); },
        pickText(m_language, "Οριστική διαγραφή", "Delete permanently"), toolsCancel(m_language));
    // The guard is not asked again here; runReset, which awaits this answer, checks the page
    // before acting on it.
    co_return co_await std::move(second);
}

QCoro::Task<> BackupTools::confirmLocalOperationalReset()
{
    // Refuses while a reset runs or the page is busy, so that the deletion is not begun in the
    // middle of a restore or an inspection.
    if (m_resetRunning || m_hooks.busy())
        co_return;
    // QCoro tasks start as soon as they are called, so the first question is already under way
    // when the task is handed to runReset, which only waits for the answer.
    QCoro::Task<bool> asking = confirmReset(
        pickText(m_language, "Διαγραφή τοπικών δεδομένων;", "Delete local data?"),
        pickText(
            m_language,
            "Θα διαγραφούν από αυτή τη συσκευή σκάφη, ναυλώσεις, έξοδα και άλλα λειτουργικά δεδομένα. Το προφίλ λογαριασμού, τα ναυτικά στοιχεία και το Ναυτικό Βιογραφικό παραμένουν. Τα backup στο Drive και Firestore δεν αλλάζουν.",
            "This removes boats, charters, expenses and operational data from this device. Account details, maritime profile and CV are preserved. Drive and Firestore backups remain unchanged."),
        pickText(
            m_language,
            "Πληκτρολόγησε ΔΙΑΓΡΑΦΗ για να επιβεβαιώσεις. Η διαγραφή των τοπικών δεδομένων δεν αναιρείται χωρίς επαναφορά backup.",
            "Type DELETE to confirm. Local data cannot be recovered without restoring a backup."));
    // The callback is captured by value and copied again into the coroutine's parameter. The
    // clearing and the reload therefore do not touch this object and can finish after the page has
    // closed.
    QCoro::Task<> resetting = runReset(
        std::move(asking), [onDataChanged = m_onDataChanged] { return backupToolsClearLocal(onDataChanged); },
        pickText(m_language, "Τα τοπικά λειτουργικά δεδομένα διαγράφηκαν. Τα προφίλ και τα cloud backup διατηρήθηκαν.",
                 "Local operational data cleared. Profiles and cloud backups preserved."),
        pickText(m_language, "Η διαγραφή απέτυχε: ", "Deletion failed: "));
    co_await std::move(resetting);
}

QCoro::Task<> BackupTools::confirmFullOperationalReset()
{
    if (m_resetRunning || m_hooks.busy())
        co_return;
    // The full reset also deletes the Drive and Firestore copies, so it needs both connections.
    // This is checked before the questions, so that nobody types the confirmation for a reset that
    // cannot start.
    if (!CurrentUser::instance().isSignedIn() || !BackupStatusReader::driveAccessAvailable()) {
        TransientBar::show(m_page,
                           pickText(m_language, "Σύνδεσε πρώτα τον ίδιο λογαριασμό στο Google Drive.",
                                    "Connect the matching Google Drive account first."));
        co_return;
    }
    QCoro::Task<bool> asking = confirmReset(
        pickText(m_language, "Πλήρης διαγραφή δεδομένων;", "Delete all operational data?"),
        pickText(
            m_language,
            "Θα διαγραφούν σκάφη, ναυλώσεις, έξοδα, service και τα αντίστοιχα αντίγραφα Drive και Firestore. Το προφίλ, το Ναυτικό Βιογραφικό και ο λογαριασμός Google παραμένουν. Η ενέργεια δεν αναιρείται.",
            "Boats, charters, expenses, service records and their Drive and Firestore backups will be deleted. Profile, maritime CV and Google account remain. This cannot be undone."),
        pickText(m_language, "Πληκτρολόγησε ΔΙΑΓΡΑΦΗ για οριστική διαγραφή.",
                 "Type DELETE to permanently erase operational data."));
    // Runs to its end even when the page closes meanwhile, the opener's reload included.
    QCoro::Task<> resetting = runReset(
        std::move(asking),
        [onDataChanged = m_onDataChanged] { return OperationalDataReset::clearEverywhere(onDataChanged); },
        pickText(m_language, "Η πλήρης διαγραφή ολοκληρώθηκε.", "Full operational reset completed."),
        pickText(m_language, "Η διαγραφή δεν ολοκληρώθηκε. Έλεγξε τα αντίγραφα πριν ξαναδοκιμάσεις: ",
                 "Reset incomplete. Check backups before retrying: "));
    co_await std::move(resetting);
}

// Common course of both resets: wait for the answer, mark the reset as running, run it and report.
// The reset comes as a function, not as a started task, because an eager task would begin deleting
// before the user had answered.
QCoro::Task<> BackupTools::runReset(QCoro::Task<bool> asking, std::function<QCoro::Task<>()> reset, QString done,
                                    QString failedLead)
{
    ScreenGuard guard(m_page);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !guard.ok())
        co_return;
    // Set only after the confirmation, so a refused reset never shows as running. The redraw lets
    // the page reflect it, as isResetRunning() reads this state.
    m_resetRunning = true;
    m_hooks.rebuild();
    try {
        QCoro::Task<> resetting = reset();
        co_await std::move(resetting);
        if (guard.ok())
            TransientBar::show(m_page, done);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(m_page, failedLead + errorText(error, m_language));
    }
    if (!guard.ok())
        co_return;
    // Cleared after success and failure alike, so that a failed reset can be tried again.
    m_resetRunning = false;
    m_hooks.rebuild();
}

// Repairs maintenance tasks whose boat id matches the given orphan id, by moving them to an
// existing boat or deleting them. The rows are counted first for the questions; the final message
// uses the number the repair itself returns.
QCoro::Task<> BackupTools::resolveOrphanMaintenanceTasks(qint64 orphanBoatId)
{
    ScreenGuard guard(m_page);
    try {
        QCoro::Task<std::vector<Boat>> readingBoats = BoatRecords::getBoats(AccountDatabase::instance());
        const std::vector<Boat> boats = co_await std::move(readingBoats);
        QCoro::Task<Rows> readingTasks = BackupRecords::getAllMaintenanceTasks(AccountDatabase::instance());
        const Rows tasks = co_await std::move(readingTasks);
        qsizetype count = 0;
        for (const Row& task : tasks) {
            const SqlValue boatId = task.value(QStringLiteral("boat_id"));
            // Tasks with a null boat id are not counted. For orphan id 7 and boat ids 7, 7, null
            // and 3 the count is 2.
            if (!boatId.isNull() && boatId.toInt() == orphanBoatId)
                ++count;
        }
        // With no matching task there is nothing to ask, so the method ends quietly and leaves the
        // page's error as it was.
        if (!guard.ok() || count == 0)
            co_return;
        std::vector<OrphanRepairDialog::BoatChoice> choices;
        for (const Boat& boat : boats)
            if (boat.id())
                choices.emplace_back(*boat.id(), boat.name());
        QCoro::Task<std::optional<OrphanRepairDialog::Answer>> asking = OrphanRepairDialog::ask(
            m_page, m_language, count, orphanBoatId, std::move(choices));
        const std::optional<OrphanRepairDialog::Answer> answer = co_await std::move(asking);
        if (!answer || !guard.ok())
            co_return;
        // Stays empty when the user chooses deletion, and that empty value is what tells the
        // repair call to delete. Reassigning fills it and skips the extra confirmation, which
        // guards only the irreversible choice.
        std::optional<qint64> destination;
        if (answer->kind == OrphanRepairDialog::Answer::Kind::Reassign) {
            destination = answer->boatId;
        } else {
            const QString number = QString::number(count);
            const QString id = QString::number(orphanBoatId);
            QCoro::Task<bool> confirming = Dialogs::confirm(
                m_page, pickText(m_language, "Οριστική διαγραφή εργασιών;", "Permanently delete tasks?"),
                m_language == QLatin1String("el")
                    ? QStringLiteral("Θα διαγραφούν οριστικά ") + number + QStringLiteral(" ορφανές εργασίες του ID ")
                        + id + QStringLiteral(". Η ενέργεια δεν αναιρείται.")
                    : QStringLiteral("Permanently delete ") + number + QStringLiteral(" orphaned tasks for boat ID ")
                        + id + QStringLiteral("? This cannot be undone."),
                pickText(m_language, "Διαγραφή", "Delete"), pickText(m_language, "Άκυρο", "Cancel"),
                ConfirmStyle::Destructive);
            const bool confirmingYes = co_await std::move(confirming);
            if (!confirmingYes || !guard.ok())
                co_return;
        }
        QCoro::Task<int> resolving = MaintenanceTaskRecords::resolveOrphanMaintenanceTasks(AccountDatabase::instance(),
                                                                                           destination, orphanBoatId);
        const int changed = co_await std::move(resolving);
        if (!guard.ok())
            co_return;
        // Clears the page's error line once the tasks are resolved, since the message below
        // invites the user to try the backup again.
        m_hooks.setError(std::nullopt);
        TransientBar::show(
            m_page,
            pickText(m_language, "Διορθώθηκαν ", "Resolved ") + QString::number(changed)
                + pickText(m_language, " εγγραφές. Πάτησε ξανά Δημιουργία backup.", " records. Retry Create backup."));
    } catch (const std::exception& error) {
        if (guard.ok())
            m_hooks.setError(errorText(error, m_language));
    }
}

} // namespace pelorin

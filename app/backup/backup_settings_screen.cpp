// BackupSettingsScreen: the page, its two loads and the manual backup with its conflict dialog.

#include "app/backup/backup_settings_screen.h"
#include "app/ui/button_text.h"

#include "app/account/google_session.h"
#include "app/backup/backup_session_record.h"
#include "app/core/clock.h"
#include "app/backup/backup_screen_rules.h"
#include "app/backup/backup_status_reader.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/page_frame.h"
#include "app/ui/dialogs.h"
#include "app/ui/elided_label.h"
#include "app/ui/foreground_watch.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QFrame* backupCard(QWidget* parent, const QString& objectName)
{
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setProperty("card", true);
    return card;
}

// Outlined: the one filled button of the page is "Create backup".
QPushButton* backupButton(const QString& objectName, const QString& text, const QIcon& icon, QWidget* parent)
{
    auto* button = new QPushButton(icon, buttonText(text), parent);
    button->setObjectName(objectName);
    button->setProperty("outlined", true);
    button->setMinimumHeight(40);
    button->setIconSize(QSize(18, 18));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Turns a snapshot field into display text: the integer 12 gives "12" and a string is returned as
// it is, even when empty. A missing field, a null or a value of another kind gives "-".
QString backupField(const DocumentSnapshot& snapshot, const QString& name)
{
    const DocumentValue* value = snapshot.field(name);
    if (!value || value->isNull())
        return QStringLiteral("-");
    switch (value->kind()) {
    case DocumentValue::Kind::String:
        return value->toString();
    case DocumentValue::Kind::Integer:
        return QString::number(value->toInt());
    default:
        return QStringLiteral("-");
    }
}

// True only for a snapshot whose "state" is a string equal to "complete", case included.
// buildCloudSection relies on this answer before it dereferences m_cloudSnapshot.
bool backupSnapshotComplete(const std::optional<DocumentSnapshot>& snapshot)
{
    if (!snapshot)
        return false;
    const DocumentValue* state = snapshot->field(QStringLiteral("state"));
    return state && state->kind() == DocumentValue::Kind::String && state->toString() == QLatin1String("complete");
}

} // namespace

// m_tools gets the members, not the parameters, which have been moved from by then; m_language and
// m_onDataChanged must therefore be declared before it. Through the callbacks it shares this
// page's busy flag and error line. Of the two error callbacks, the first rebuilds the page at
// once, while the second only stores the text until the next build().
BackupSettingsScreen::BackupSettingsScreen(QString language, DataChanged onDataChanged, QWidget* parent)
    : QWidget(parent), m_language(std::move(language)), m_onDataChanged(std::move(onDataChanged)),
      m_tools(this, m_language, m_onDataChanged,
              {[this] { return m_busy; }, [this](bool busy) { setBusy(busy); },
               [this](std::optional<QString> error) { setError(std::move(error)); },
               [this](std::optional<QString> error) { m_error = std::move(error); }, [this] { build(); }})
{
    setObjectName(QStringLiteral("backupSettingsScreen"));
    const PageFrame frame = addPageFrame(this, 700, QMargins(16, 16, 16, 24));
    m_bar = frame.bar;
    m_list = frame.list;
    build();
    // Colours and icon pixmaps are fixed when the widgets are made, so a theme change needs new
    // widgets.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &BackupSettingsScreen::build);
    auto* foreground = new ForegroundWatch(this);
    // Coming back to the program repeats the loads, since the backups may have changed in the
    // meantime.
    connect(foreground, &ForegroundWatch::returned, this, &BackupSettingsScreen::startLoads);
}

void BackupSettingsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the page is shown again; only the first one schedules the
    // loads from here.
    if (m_firstShown)
        return;
    m_firstShown = true;
    // After the first frame: the page shows at once and fills in as the reads come back.
    QTimer::singleShot(0, this, &BackupSettingsScreen::startLoads);
}

// Starts both reads without awaiting them, so they overlap and the page stays usable. Calling it
// again is harmless while a read is running, because each check returns at once when its own flag
// is set.
void BackupSettingsScreen::startLoads()
{
    m_loadsStarted = true;
    checkFirestoreBackup();
    if (BackupStatusReader::driveAccessAvailable())
        checkDriveBackupInfo();
}

QString BackupSettingsScreen::failureText(const std::exception& error) const
{
    return errorText(error, m_language);
}

void BackupSettingsScreen::showMessage(const QString& text)
{
    TransientBar::show(this, text);
}

// The widgets read m_busy only while they are being built, so the flag and the rebuild go
// together. A caller that changes other state as well should do so before this call, to have it
// shown by the same rebuild.
void BackupSettingsScreen::setBusy(bool busy)
{
    m_busy = busy;
    build();
}

void BackupSettingsScreen::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    build();
}

// Throws away the list's content and makes it anew from the members, which hold all the state of
// the page. No card or button is kept in a member, so code that changes a flag, notice or result
// calls this afterwards instead of updating a label.
void BackupSettingsScreen::build()
{
    m_bar->setTitle(QStringLiteral("Backup"));
    // A rebuild keeps the reader where they were: the button that had the focus goes, and the
    // scroll area would otherwise follow the focus to wherever it lands.
    const int scrolled = m_list->verticalScrollBar()->value();
    if (QWidget* focused = focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    m_list->clear();
    QWidget* canvas = m_list->widget();
    buildBackupCard(canvas);
    buildDataCard(canvas);
    const AppTheme theme = AppTheme::current();
    QPushButton* folders = backupButton(
        QStringLiteral("testReceiptFoldersButton"),
        m_tools.folderTestRunning()
            ? pickText(m_language, "Δημιουργία φακέλων...", "Creating folders...")
            : pickText(m_language, "Δοκιμή φακέλων παραστατικών στο Drive", "Test receipt folders in Drive"),
        nauticalIcon(NauticalIcon::Description, 18, theme.outlinedButton.foreground), canvas);
    folders->setEnabled(!m_tools.folderTestRunning());
    connect(folders, &QPushButton::clicked, this, [this] { testReceiptFolders(); });
    m_list->column()->addWidget(folders);
    m_list->column()->addStretch(1);
    m_list->verticalScrollBar()->setValue(scrolled);
    // Again once the new column is laid out and the scroll range fits it.
    QTimer::singleShot(0, m_list, [list = m_list, scrolled] { list->verticalScrollBar()->setValue(scrolled); });
}

// Builds the drive card from the session record, the last drive read and the flags. The record
// tells what this run of the program confirmed, while m_remoteBackup tells what the drive
// reported, so either can be present without the other.
void BackupSettingsScreen::buildBackupCard(QWidget* canvas)
{
    const AppTheme theme = AppTheme::current();
    const bool driveAccess = BackupStatusReader::driveAccessAvailable();
    // Kept for the run of the program, so the screen opened again still knows it.
    const std::optional<QDateTime> lastConfirmed = BackupSessionRecord::instance().lastConfirmed(
        GoogleSession::instance().account().value_or(QString()));
    QFrame* card = backupCard(canvas, QStringLiteral("driveBackupCard"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(card);
    // Follows the confirmation alone: a cloud with a tick can stand above a status line that says
    // a new backup is being created. The pixmap is drawn for the screen's pixel ratio, so it stays
    // sharp on dense displays.
    icon->setPixmap(nauticalPixmap(lastConfirmed ? NauticalIcon::CloudDone : NauticalIcon::CloudOutline, 28,
                                   theme.scheme.primary, devicePixelRatioF()));
    header->addWidget(icon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->addWidget(
        plainLabel(pickText(m_language, "Αντίγραφο στο Drive", "Drive backup"), 18, 700, theme.scheme.onSurface, card));
    QString status;
    // The order of the cases matters. Busy wins over an earlier confirmation, and the case without
    // a confirmation must come before the one that dereferences lastConfirmed.
    if (m_busy)
        status = pickText(m_language, "Δημιουργία αντιγράφου…", "Creating backup…");
    else if (driveAccess && !lastConfirmed)
        status = pickText(m_language, "Δεν έχει επιβεβαιωθεί backup σε αυτή τη συνεδρία.",
                          "No backup has been confirmed in this session.");
    else if (driveAccess)
        status = pickText(m_language, "Επιτυχές backup σε αυτή τη συνεδρία: ", "Successful backup this session: ")
            + BackupScreenRules::backupTime(*lastConfirmed);
    else
        status = pickText(m_language, "Το backup δεν είναι διαθέσιμο από αυτή την οθόνη.",
                          "Backup is not available from this screen.");
    QLabel* statusLine = plainLabel(status, 14, 400, theme.scheme.onSurfaceVariant, card);
    statusLine->setObjectName(QStringLiteral("backupStatusLine"));
    statusLine->setWordWrap(true);
    titles->addWidget(statusLine);
    header->addLayout(titles, 1);
    rows->addLayout(header);

    // Holds the result of the last finished read. A new read leaves it in place until it ends, so
    // the lines do not vanish while loading.
    if (m_remoteBackup) {
        rows->addSpacing(4);
        rows->addWidget(
            plainLabel(pickText(m_language, "Τελευταίο backup στο Google Drive", "Latest Google Drive backup"), 15, 600,
                       theme.scheme.onSurface, card));
        // Covers the version and the id; formatRemoteBackupDate supplies its own dash for an empty
        // date.
        const auto orDash = [](const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; };
        const QStringList remoteLines{pickText(m_language, "Έκδοση Drive", "Drive version") + QStringLiteral(": ")
                                          + orDash(m_remoteBackup->version),
                                      pickText(m_language, "Αναγνωριστικό", "File ID") + QStringLiteral(": ")
                                          + orDash(m_remoteBackup->id),
                                      pickText(m_language, "Τροποποιήθηκε", "Modified") + QStringLiteral(": ")
                                          + BackupScreenRules::formatRemoteBackupDate(m_remoteBackup->modifiedTime)};
        for (const QString& line : remoteLines) {
            QLabel* label = plainLabel(line, 14, 400, theme.scheme.onSurface, card);
            label->setObjectName(QStringLiteral("remoteBackupLine"));
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            rows->addWidget(label);
        }
    }
    // Two independent notices that may both appear: the sync notice comes with the drive details,
    // the drive notice is set by this page when a backup is missing or the read fails. The second
    // of each pair is the label's object name.
    for (const auto& [notice, name] :
         {std::pair{m_syncNotice, "syncNotice"}, std::pair{m_driveNotice, "driveNotice"}}) {
        if (!notice)
            continue;
        QLabel* label = plainLabel(*notice, 14, 400, theme.scheme.onSurfaceVariant, card);
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        rows->addWidget(label);
    }

    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme.scheme.outlineVariant.name()));
    rows->addWidget(divider);
    buildCloudSection(card, rows);

    const QColor ink = theme.outlinedButton.foreground;
    QPushButton* checkCloud = backupButton(QStringLiteral("checkFirestoreButton"),
                                           pickText(m_language, "Έλεγχος Firestore", "Check Firestore"),
                                           nauticalIcon(NauticalIcon::Refresh, 18, ink), card);
    // Depends on the cloud check alone, so it stays usable during a backup.
    checkCloud->setEnabled(!m_cloudChecking);
    connect(checkCloud, &QPushButton::clicked, this, [this] { checkFirestoreBackup(); });
    rows->addWidget(checkCloud);
    QPushButton* details = backupButton(
        QStringLiteral("driveDetailsButton"), pickText(m_language, "Στοιχεία backup στο Drive", "Drive backup details"),
        nauticalIcon(m_driveLoading ? NauticalIcon::Refresh : NauticalIcon::CloudOutline, 18, ink), card);
    // The same three conditions that checkDriveBackupInfo tests on entry. Without them here, a
    // click could do nothing with no sign of why.
    details->setEnabled(driveAccess && !m_busy && !m_driveLoading);
    connect(details, &QPushButton::clicked, this, [this] { checkDriveBackupInfo(); });
    rows->addWidget(details);
    if (m_error) {
        QLabel* error = plainLabel(*m_error, 14, 500, theme.scheme.error, card);
        error->setObjectName(QStringLiteral("backupErrorLine"));
        error->setWordWrap(true);
        error->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addWidget(error);
    }
    QPushButton* inspect = backupButton(QStringLiteral("inspectBackupButton"),
                                        pickText(m_language, "Έλεγχος Backup (τοπικά)", "Inspect backup locally"),
                                        nauticalIcon(NauticalIcon::Description, 18, ink), card);
    // Needs no drive access, unlike the two buttons that read from or write to the drive.
    inspect->setEnabled(!m_busy);
    connect(inspect, &QPushButton::clicked, this, [this] { inspectBackupLocally(); });
    rows->addWidget(inspect);
    QPushButton* create = backupButton(
        QStringLiteral("createBackupButton"), pickText(m_language, "Δημιουργία backup", "Create backup"),
        nauticalIcon(m_busy ? NauticalIcon::Refresh : NauticalIcon::CloudUpload, 18, theme.filledButton.foreground),
        card);
    // Takes back the property that backupButton sets, which leaves this one filled.
    create->setProperty("outlined", false);
    create->setEnabled(driveAccess && !m_busy);
    // The lambda drops the checked state that clicked carries. Connected directly, that bool would
    // arrive as forceOverwrite.
    connect(create, &QPushButton::clicked, this, [this] { backupNow(); });
    rows->addWidget(create);
    QPushButton* restore = backupButton(
        QStringLiteral("chooseRestoreButton"),
        pickText(m_language, "Επιλογή αντιγράφου για επαναφορά", "Choose backup to restore"),
        nauticalIcon(NauticalIcon::Restore, 18, ink), card);
    restore->setEnabled(!m_busy);
    connect(restore, &QPushButton::clicked, this, [this] { chooseRestoreSource(); });
    rows->addWidget(restore);
    m_list->column()->addWidget(card);
}

// Adds the Firestore part to the rows of the drive card, in one of three forms: a progress bar
// during a check, the figures of a complete snapshot, or a notice. A snapshot that is present but
// not complete is treated like a missing one.
void BackupSettingsScreen::buildCloudSection(QWidget* card, QVBoxLayout* rows)
{
    const AppTheme theme = AppTheme::current();
    const bool complete = backupSnapshotComplete(m_cloudSnapshot);
    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(card);
    icon->setPixmap(nauticalPixmap(complete ? NauticalIcon::CloudDone : NauticalIcon::CloudOutline, 24,
                                   theme.scheme.primary, devicePixelRatioF()));
    header->addWidget(icon);
    header->addWidget(plainLabel(pickText(m_language, "Αντίγραφο στο Firebase Firestore", "Firebase Firestore backup"),
                                 16, 600, theme.scheme.onSurface, card),
                      1);
    rows->addLayout(header);
    if (m_cloudChecking) {
        auto* progress = new QProgressBar(card);
        progress->setObjectName(QStringLiteral("firestoreProgress"));
        // An empty range makes Qt show a moving bar without a percentage, as the length of the
        // check is unknown.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setMaximumHeight(4);
        rows->addWidget(progress);
        // The previous result stays in m_cloudSnapshot but is not shown until the check ends, so
        // old figures cannot pass for new ones.
        return;
    }
    QStringList lines;
    if (complete) {
        lines << pickText(m_language, "Επαληθευμένο αντίγραφο στον server.", "Verified snapshot on server.")
              << QStringLiteral("Chunks: ") + backupField(*m_cloudSnapshot, QStringLiteral("chunkCount"))
                + QStringLiteral(" • Bytes: ") + backupField(*m_cloudSnapshot, QStringLiteral("byteLength"));
    } else {
        // The reason left by the last check comes first; the general text serves when there is
        // none, as before the first check.
        lines << m_cloudNotice.value_or(
            pickText(m_language, "Δεν έχει επιβεβαιωθεί backup στο Firestore.", "No Firestore backup verified."));
    }
    for (const QString& line : lines) {
        QLabel* label = plainLabel(line, 14, 400, theme.scheme.onSurface, card);
        label->setObjectName(QStringLiteral("firestoreLine"));
        label->setWordWrap(true);
        rows->addWidget(label);
    }
    // Everything below dereferences m_cloudSnapshot, which is certain to hold a value only when
    // complete is true.
    if (!complete)
        return;
    ElidedLabel* hash = elidedLabel(QStringLiteral("Hash: ")
                                        + backupField(*m_cloudSnapshot, QStringLiteral("contentHash")),
                                    14, 400, theme.scheme.onSurface, card);
    hash->setObjectName(QStringLiteral("firestoreLine"));
    rows->addWidget(hash);
    const DocumentValue* created = m_cloudSnapshot->field(QStringLiteral("createdAt"));
    // Unlike the fields above, a missing or differently typed time leaves its line out instead of
    // showing a dash.
    if (created && created->kind() == DocumentValue::Kind::Timestamp) {
        QLabel* saved = plainLabel(pickText(m_language, "Αποθηκεύτηκε", "Saved") + QStringLiteral(": ")
                                       + BackupScreenRules::backupTime(created->toTimestamp()),
                                   14, 400, theme.scheme.onSurface, card);
        saved->setObjectName(QStringLiteral("firestoreLine"));
        rows->addWidget(saved);
    }
    QLabel* caveat = plainLabel(
        pickText(m_language, "Η ύπαρξη snapshot δεν επιβεβαιώνει ότι είναι ίδιο με το τελευταίο Drive backup.",
                 "This snapshot is not necessarily identical to the latest Drive backup."),
        12, 400, theme.scheme.onSurfaceVariant, card);
    caveat->setObjectName(QStringLiteral("firestoreCaveat"));
    caveat->setWordWrap(true);
    rows->addWidget(caveat);
}

// Builds the card with the two resets. It shows no results of its own; what changes between builds
// is whether the buttons can be pressed.
void BackupSettingsScreen::buildDataCard(QWidget* canvas)
{
    const AppTheme theme = AppTheme::current();
    QFrame* card = backupCard(canvas, QStringLiteral("dataManagementCard"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(8);
    rows->addWidget(plainLabel(pickText(m_language, "Διαχείριση δεδομένων", "Data management"), 18, 700,
                               theme.scheme.onSurface, card));
    QLabel* kept = plainLabel(
        pickText(m_language, "Το προφίλ, τα προσωπικά και ναυτικά στοιχεία και το Ναυτικό Βιογραφικό διατηρούνται.",
                 "Your account, personal and maritime profile, and CV are preserved."),
        14, 400, theme.scheme.onSurfaceVariant, card);
    kept->setWordWrap(true);
    rows->addWidget(kept);
    // Both resets share one condition, so neither can be started from here while the other, a
    // backup or another busy action is running.
    const bool enabled = !m_tools.resetRunning() && !m_busy;
    QPushButton* local = backupButton(QStringLiteral("deleteLocalDataButton"),
                                      pickText(m_language, "Διαγραφή τοπικών δεδομένων", "Delete local data"),
                                      nauticalIcon(NauticalIcon::Close, 18, theme.scheme.error), card);
    local->setEnabled(enabled);
    connect(local, &QPushButton::clicked, this, [this] { confirmLocalOperationalReset(); });
    rows->addWidget(local);
    QPushButton* all = backupButton(QStringLiteral("deleteAllDataButton"),
                                    pickText(m_language, "Πλήρης διαγραφή δεδομένων", "Delete all operational data"),
                                    nauticalIcon(NauticalIcon::ErrorCircle, 18, theme.scheme.onError), card);
    // The button's own style sheet overrides the outlined look for this one button. The colours
    // fill the places in order: %1 and %2 are background and text when enabled, %3 and %4 the same
    // when disabled.
    all->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px; padding: 0 14px; }"
                       "QPushButton:disabled { background: %3; color: %4; }")
            .arg(theme.scheme.error.name(), theme.scheme.onError.name(), theme.scheme.surfaceVariant.name(),
                 theme.scheme.onSurfaceVariant.name()));
    all->setEnabled(enabled);
    connect(all, &QPushButton::clicked, this, [this] { confirmFullOperationalReset(); });
    rows->addWidget(all);
    QLabel* note = plainLabel(
        pickText(
            m_language,
            "Διαγράφει τα λειτουργικά δεδομένα και τα αντίστοιχα Drive/Firestore backup. Διατηρεί τον λογαριασμό, το προφίλ και το Ναυτικό Βιογραφικό.",
            "Deletes operational data and their Drive/Firestore backups. Keeps the account, profile and maritime CV."),
        12, 400, theme.scheme.onSurfaceVariant, card);
    note->setWordWrap(true);
    rows->addWidget(note);
    m_list->column()->addWidget(card);
}

// Reads the drive details into m_remoteBackup and the two notices. It rebuilds once to show the
// loading state and once with the result, and it handles a failed read itself, so callers need not
// await it.
QCoro::Task<> BackupSettingsScreen::checkDriveBackupInfo()
{
    if (m_busy || m_driveLoading || !BackupStatusReader::driveAccessAvailable())
        co_return;
    // The page can be closed during an await. The guard lives in the coroutine and is asked after
    // it, before any member is touched.
    ScreenGuard guard(this);
    m_driveLoading = true;
    m_driveNotice.reset();
    build();
    try {
        QCoro::Task<DriveBackupDetails> reading = BackupStatusReader::readDriveDetails(m_language);
        DriveBackupDetails details = co_await std::move(reading);
        if (!guard.ok())
            co_return;
        m_remoteBackup = details.remote;
        m_syncNotice = details.syncNotice;
        // The read succeeded but found nothing: m_remoteBackup is now empty, so the card shows
        // this notice in place of the version lines.
        if (!details.remote)
            m_driveNotice = pickText(m_language, "Δεν βρέθηκε backup στο Drive.", "No Drive backup found.");
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        // Details from an earlier read are dropped, so they do not stand next to the notice that
        // reading failed.
        m_remoteBackup.reset();
        m_syncNotice.reset();
        m_driveNotice = pickText(m_language, "Αδυναμία ανάγνωσης στοιχείων Drive: ", "Could not read Drive metadata: ")
            + failureText(error);
    }
    // Reached after a result and after a handled failure alike. The flag must be cleared before
    // build(), or the button would be made disabled.
    m_driveLoading = false;
    build();
}

// Checks the snapshot on the server and keeps the snapshot and its notice as a pair. Failures
// become a notice here, which lets backupNow await this without a failed check counting as a
// failed backup.
QCoro::Task<> BackupSettingsScreen::checkFirestoreBackup()
{
    // m_busy is deliberately not tested: backupNow calls this while it still holds busy.
    if (m_cloudChecking)
        co_return;
    ScreenGuard guard(this);
    m_cloudChecking = true;
    build();
    try {
        QCoro::Task<CloudSnapshotCheck> checking = BackupStatusReader::checkCloudSnapshot(m_language);
        CloudSnapshotCheck check = co_await std::move(checking);
        if (!guard.ok())
            co_return;
        // Both are replaced together, even by empty values, so a notice from an earlier check
        // cannot outlive it.
        m_cloudSnapshot = std::move(check.snapshot);
        m_cloudNotice = std::move(check.notice);
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        m_cloudSnapshot.reset();
        m_cloudNotice = pickText(m_language, "Αδυναμία ελέγχου Firestore: ", "Could not check Firestore: ")
            + failureText(error);
    }
    m_cloudChecking = false;
    build();
}

// Runs one manual backup: upload, note in the session record, fresh cloud check, message. A
// failure is sorted by its text into a conflict, which opens the dialog, an orphan task, which
// goes to the repair, or anything else, which stays in the error line. With forceOverwrite the
// same path runs again from the dialog.
QCoro::Task<> BackupSettingsScreen::backupNow(bool forceOverwrite)
{
    if (m_busy || !BackupStatusReader::driveAccessAvailable())
        co_return;
    ScreenGuard guard(this);
    // Cleared before setBusy(), whose rebuild then removes the old error and locks the buttons in
    // one go.
    m_error.reset();
    setBusy(true);
    // Carries the error text out of the handler, because C++ does not allow co_await inside a
    // catch block and both follow-ups need it.
    std::optional<QString> failure;
    bool confirmed = false;
    try {
        GoogleDriveService drive;
        QCoro::Task<QString> backup = drive.backupToDrive(GoogleSession::instance().account(), std::nullopt,
                                                          forceOverwrite);
        const QString fileId = co_await std::move(backup);
        // An empty file id counts as a failure. The throw lands in the handler below, so it is
        // logged and shown like an error from the upload itself.
        if (fileId.isEmpty())
            throw StateError(QStringLiteral("Drive did not confirm the backup."),
                             QStringLiteral("Το Drive δεν επιβεβαίωσε το backup."));
        if (!guard.ok())
            co_return;
        // The key is made as in buildBackupCard, with an empty text for a missing account, so the
        // lookup there finds this entry.
        BackupSessionRecord::instance().noteConfirmed(GoogleSession::instance().account().value_or(QString()),
                                                      Clock::instance().now());
        confirmed = true;
        // Shows the new confirmation in the card's icon; the status line still says that a backup
        // is being created, since busy is held.
        build();
        QCoro::Task<> recheck = checkFirestoreBackup();
        co_await std::move(recheck);
        if (!guard.ok())
            co_return;
        showMessage(pickText(m_language, "Το backup ολοκληρώθηκε.", "Backup completed."));
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Dashboard backup error: ") + errorText(error));
        // Two texts of the same error: this one, taken without the page's language, is searched
        // below for English phrases, while m_error gets the one the user reads.
        failure = errorText(error);
        if (guard.ok())
            m_error = failureText(error);
    }
    if (!guard.ok())
        co_return;
    if (failure) {
        // From "invalid boat_id 42 in maintenance_tasks" it captures "42", which is passed to the
        // repair as a number. The expression is static, so it is compiled once.
        static const QRegularExpression orphan(QStringLiteral("invalid boat_id (\\d+) in maintenance_tasks"));
        const QRegularExpressionMatch match = orphan.match(*failure);
        if (failure->contains(QLatin1String("Backup conflict"))) {
            // The dialog replaces the error line, so the text goes. Busy must be released before
            // the dialog opens: the overwrite answer calls backupNow again, which returns at once
            // while m_busy is set.
            m_error.reset();
            setBusy(false);
            QCoro::Task<> dialog = showConflictDialog();
            co_await std::move(dialog);
        } else if (match.hasMatch()) {
            m_error.reset();
            setBusy(false);
            QCoro::Task<> repair = m_tools.resolveOrphanMaintenanceTasks(match.captured(1).toLongLong());
            co_await std::move(repair);
        }
    }
    if (!guard.ok())
        co_return;
    // Reads the flag and clears it in one step, so it cannot affect a later backup. When it was
    // set, the restore owns busy and the code below must not release it.
    if (std::exchange(m_restoreTookOver, false))
        co_return;
    // After a success or an ordinary failure busy is still held and setBusy() rebuilds; the dialog
    // and repair paths have released it already, so a plain build() does. This has to come before
    // the drive read below, which gives up while busy is set.
    if (m_busy)
        setBusy(false);
    else
        build();
    // The drive now holds the backup just written: its version and time, not the previous ones.
    if (confirmed)
        checkDriveBackupInfo();
}

// Asks what to do about a conflict and acts on the answer. backupNow awaits it with busy released,
// and does its own final rebuild once this returns.
QCoro::Task<> BackupSettingsScreen::showConflictDialog()
{
    ScreenGuard guard(this);
    QCoro::Task<std::optional<int>> asking = Dialogs::ask(
        this, pickText(m_language, "Τα δεδομένα άλλαξαν αλλού", "Data changed elsewhere"),
        pickText(m_language, "Το backup στο Drive ενημερώθηκε από άλλη συσκευή. Τι θέλεις να κάνεις;",
                 "The Drive backup was updated on another device. What do you want to do?"),
        {pickText(m_language, "Άκυρο", "Cancel"),
         pickText(m_language, "Αντικατάσταση με τα δικά μου", "Overwrite with mine"),
         pickText(m_language, "Επαναφορά από Drive", "Restore from Drive")},
        true);
    const std::optional<int> answer = co_await std::move(asking);
    // The answer is the index of the button: 0 cancels, 1 overwrites, 2 restores. Cancel matches
    // neither case below and so ends like a dialog without an answer.
    if (!guard.ok() || !answer)
        co_return;
    if (*answer == 1) {
        // Awaited, so the backup that opened the dialog finishes only after the forced one.
        QCoro::Task<> again = backupNow(true);
        co_await std::move(again);
    } else if (*answer == 2) {
        // The restore holds busy to its end; the backup that opened this dialog leaves it alone.
        m_tools.previewAndRestore(RestoreSource::Current);
        // The restore is not awaited. A QCoro task runs at once up to its first suspension, so
        // m_busy already shows whether the restore has taken it; if it has not, backupNow cleans
        // up as usual.
        m_restoreTookOver = m_busy;
    }
}

// Like the methods after it, hands over to m_tools and returns that task as it is. None of them is
// a coroutine, so there is no guard here; m_tools reaches the page's state through the callbacks
// given in the constructor.
QCoro::Task<> BackupSettingsScreen::chooseRestoreSource()
{
    return m_tools.chooseRestoreSource();
}

QCoro::Task<> BackupSettingsScreen::previewAndRestore(RestoreSource source)
{
    return m_tools.previewAndRestore(source);
}

QCoro::Task<> BackupSettingsScreen::inspectBackupLocally()
{
    return m_tools.inspectBackupLocally();
}

// The button's label and enabled state come from folderTestRunning(), so the page shows a change
// in it only after a build().
QCoro::Task<> BackupSettingsScreen::testReceiptFolders()
{
    return m_tools.testReceiptFolders();
}

QCoro::Task<> BackupSettingsScreen::confirmLocalOperationalReset()
{
    return m_tools.confirmLocalOperationalReset();
}

QCoro::Task<> BackupSettingsScreen::confirmFullOperationalReset()
{
    return m_tools.confirmFullOperationalReset();
}

} // namespace pelorin

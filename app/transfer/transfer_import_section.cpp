/*
 * Reads a picked backup file into memory, previews it with the typed password, and creates a boat
 * from it once the user agrees. Control runs from pickBackupFile() to previewImport(), through the
 * confirm dialog to performImport(), and on success to followImport(), which ends by emitting
 * imported(). The steps share the file bytes, the busy flag and the error text, and updateState()
 * turns these into what the widgets show, so it has to follow a change to them. The long steps are
 * coroutines, and each takes a screen guard that it asks again after a wait before it touches
 * members.
 */
#include "app/transfer/transfer_import_section.h"

#include "app/boats/expiry_notification_service.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/file_picker.h"
#include "app/core/platform_channels.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/transfer/boat_import_service.h"
#include "app/transfer/transfer_error_box.h"
#include "app/transfer/transfer_password_field.h"
#include "app/transfer/transfer_progress_line.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The sign comes as UTF-8 bytes, since an emoji does not fit in one char. The sign "📄", the label
// "Documents" and the count 3 give "📄 Documents: 3".
QString importPreviewLine(const char* sign, const QString& label, int count)
{
    return QString::fromUtf8(sign) + QLatin1Char(' ') + label + QStringLiteral(": ") + QString::number(count);
}

} // namespace

QString TransferImportSection::importStageLabel(BoatImportStage stage, const QString& language)
{
    // There is no default case, so a compiler that checks enum coverage can point out a stage
    // added later. The empty string at the end covers a value outside the list.
    switch (stage) {
    case BoatImportStage::init:
        return pickText(language, "Προετοιμασία...", "Preparing...");
    case BoatImportStage::decrypting:
        return pickText(language, "Αποκρυπτογράφηση...", "Decrypting...");
    case BoatImportStage::verifyingChecksum:
        return pickText(language, "Έλεγχος ακεραιότητας...", "Verifying checksum...");
    case BoatImportStage::validatingManifest:
        return pickText(language, "Έλεγχος αρχείου...", "Validating...");
    case BoatImportStage::preparingAttachments:
        return pickText(language, "Προετοιμασία συνημμένων...", "Preparing attachments...");
    case BoatImportStage::importingDatabase:
        return pickText(language, "Εισαγωγή στη βάση...", "Importing to database...");
    case BoatImportStage::done:
        return pickText(language, "Ολοκληρώθηκε", "Done");
    }
    return QString();
}

QString TransferImportSection::errorMessageForStatus(const std::exception& error, const QString& language)
{
    // The pointer form of dynamic_cast gives null for another exception type instead of throwing,
    // so such errors take the general text below.
    const auto* refused = dynamic_cast<const BoatImportException*>(&error);
    // The namespace has to be spelled out: inside this class the member errorText() hides the free
    // function of the same name.
    if (!refused)
        return pickText(language, "Σφάλμα: ", "Error: ") + pelorin::errorText(error, language);
    switch (refused->status()) {
    case BoatImportStatus::wrongPassword:
        return pickText(language, "Ο κωδικός είναι λανθασμένος ή το αρχείο έχει αλλοιωθεί.",
                        "Wrong password or file is corrupted.");
    case BoatImportStatus::corrupted:
        return pickText(language, "Το αρχείο είναι κατεστραμμένο.", "File is corrupted.");
    case BoatImportStatus::incompatibleVersion:
        return pickText(language, "Η έκδοση του αρχείου δεν υποστηρίζεται.", "File version not supported.");
    case BoatImportStatus::invalidFormat:
        return pickText(language, "Μη έγκυρο αρχείο .boatbackup.", "Invalid .boatbackup file.");
    case BoatImportStatus::databaseError:
        return pickText(language, "Σφάλμα βάσης δεδομένων.", "Database error.");
    // These two carry no text of their own and share the unknown-error message. Naming them keeps
    // the switch complete without a default.
    case BoatImportStatus::success:
    case BoatImportStatus::error:
        break;
    }
    return pickText(language, "Άγνωστο σφάλμα.", "Unknown error.");
}

QString TransferImportSection::sizeText(qint64 bytes)
{
    // One KB is 1024 bytes and there is no larger unit: 1536 bytes give "1.5 KB" and 5242880 give
    // "5120.0 KB". QString::number ignores the locale, so the decimal sign is a point in Greek
    // too.
    return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

// The progress object must exist already, because the progress line reads it while it is being
// built. updateState() comes last since it touches nearly every widget made here.
TransferImportSection::TransferImportSection(QString language, TransferProgress* progress, QWidget* parent)
    : QWidget(parent), m_language(std::move(language)), m_progress(progress)
{
    setObjectName(QStringLiteral("importSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(
        plainLabel(pickText(m_language, "Εισαγωγή σκάφους", "Import boat"), 18, 700, &ColorScheme::onSurface, this));

    m_select = new QPushButton(
        buttonText(QStringLiteral("📂 ") + pickText(m_language, "Επιλογή .boatbackup", "Select .boatbackup")), this);
    m_select->setObjectName(QStringLiteral("selectBoatBackup"));
    m_select->setProperty("outlined", true);
    m_select->setMinimumHeight(44);
    // The signal drops the task that the slot returns. A QCoro task starts at once and runs on
    // without its handle, so the slot has to deal with its own errors.
    connect(m_select, &QPushButton::clicked, this, &TransferImportSection::pickBackupFile);
    column->addWidget(m_select);

    m_fileBox = new QFrame(this);
    m_fileBox->setObjectName(QStringLiteral("pickedFile"));
    m_fileBox->setProperty("card", true);
    auto* fileRow = new QHBoxLayout(m_fileBox);
    fileRow->setContentsMargins(12, 8, 8, 8);
    fileRow->addWidget(plainLabel(QStringLiteral("📄"), 22, 400, &ColorScheme::onSurface, m_fileBox));
    auto* fileTexts = new QVBoxLayout;
    fileTexts->setSpacing(2);
    m_fileNameLabel = plainLabel(QString(), 14, 700, &ColorScheme::onSurface, m_fileBox);
    m_fileNameLabel->setObjectName(QStringLiteral("pickedFileName"));
    m_fileSizeLabel = plainLabel(QString(), 12, 400, &ColorScheme::onSurfaceVariant, m_fileBox);
    m_fileSizeLabel->setObjectName(QStringLiteral("pickedFileSize"));
    fileTexts->addWidget(m_fileNameLabel);
    fileTexts->addWidget(m_fileSizeLabel);
    fileRow->addLayout(fileTexts, 1);
    auto* forget = new QToolButton(m_fileBox);
    forget->setObjectName(QStringLiteral("forgetPickedFile"));
    forget->setText(QStringLiteral("✕"));
    forget->setAutoRaise(true);
    connect(forget, &QToolButton::clicked, this, &TransferImportSection::forgetFile);
    fileRow->addWidget(forget);
    column->addWidget(m_fileBox);

    m_password = new TransferPasswordField(QStringLiteral("filePassword"),
                                           pickText(m_language, "Κωδικός αρχείου", "File password"), this);
    column->addWidget(m_password);

    m_progressLine = new TransferProgressLine(m_progress, QStringLiteral("importProgress"), this);
    column->addWidget(m_progressLine);

    m_preview = new QPushButton(
        buttonText(QStringLiteral("👁 ") + pickText(m_language, "Προεπισκόπηση & Εισαγωγή", "Preview & Import")),
        this);
    m_preview->setObjectName(QStringLiteral("previewImport"));
    m_preview->setMinimumHeight(44);
    connect(m_preview, &QPushButton::clicked, this, &TransferImportSection::previewImport);
    column->addWidget(m_preview);

    m_errorBox = new TransferErrorBox(this);
    column->addWidget(m_errorBox);
    updateState();
}

// Sets the widgets from m_importing, m_bytes and m_error alone, so it can be called at any time
// and as often as needed. With no file the select button shows; with one, the file box takes its
// place. The preview button is hidden during work, which keeps a second run from being started
// there.
void TransferImportSection::updateState()
{
    m_select->setVisible(!m_bytes);
    m_select->setEnabled(!m_importing);
    m_fileBox->setVisible(m_bytes.has_value());
    m_fileNameLabel->setText(m_fileName.isEmpty() ? QStringLiteral("file") : m_fileName);
    m_fileSizeLabel->setText(m_bytes ? sizeText(m_bytes->size()) : QString());
    m_password->edit()->setEnabled(!m_importing);
    m_progressLine->setVisible(m_importing);
    m_preview->setVisible(!m_importing);
    m_preview->setEnabled(m_bytes.has_value());
    m_errorBox->setText(m_error);
    m_errorBox->setVisible(!m_error.isEmpty());
}

void TransferImportSection::showError(const QString& reason)
{
    m_error = reason;
    updateState();
    // Looks for the nearest scroll area among the ancestors. Without one the error still shows,
    // only nothing scrolls.
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(parent)) {
            // The box was hidden until now: the layouts give it its place first.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // Keeps 16 pixels free above or below the box, and none at its sides.
            area->ensureWidgetVisible(m_errorBox, 0, 16);
            return;
        }
    }
}

// The password stays in its field, so another file with the same password can be picked without
// typing it again.
void TransferImportSection::forgetFile()
{
    m_bytes.reset();
    m_fileName.clear();
    m_error.clear();
    updateState();
}

QCoro::Task<> TransferImportSection::pickBackupFile()
{
    ScreenGuard guard(this);
    try {
        std::optional<QString> path;
        // C++ forbids co_await inside a catch block, so the handler only records the failure and
        // the second picker is opened after it.
        bool filtered = true;
        try {
            QCoro::Task<std::optional<QString>> picking = FilePicker::pickFile({QStringLiteral("boatbackup")},
                                                                               QStringLiteral("boatTransfer"));
            path = co_await std::move(picking);
        } catch (const PlatformError&) {
            filtered = false;
        }
        if (!filtered) {
            // A picker that cannot filter on the extension still lets the user choose.
            if (!guard.ok())
                co_return;
            QCoro::Task<std::optional<QString>> picking = FilePicker::pickFile({}, QStringLiteral("boatTransfer"));
            path = co_await std::move(picking);
        }
        // No path ends the method quietly and leaves a file picked earlier in place. The guard is
        // asked as well, because the code below uses members after a wait.
        if (!path || !guard.ok())
            co_return;
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly)) {
            debugLine(QStringLiteral("Read error: ") + file.errorString());
            TransientBar::show(this, pickText(m_language, "Σφάλμα ανάγνωσης: ", "Read error: ") + file.errorString());
            co_return;
        }
        const QByteArray bytes = file.readAll();
        // readAll() returns an empty array on a read error too, so one test covers both an empty
        // file and a failed read. It also means that m_bytes, once set here, holds at least one
        // byte.
        if (bytes.isEmpty()) {
            TransientBar::show(
                this, pickText(m_language, "Δεν ήταν δυνατή η ανάγνωση του αρχείου.", "Could not read the file."));
            co_return;
        }
        // Stored only after all the checks, so a failed pick leaves the former file and name as
        // they were. An error from an earlier attempt goes away with the new file.
        m_bytes = bytes;
        m_fileName = QFileInfo(*path).fileName();
        m_error.clear();
        updateState();
    } catch (const std::exception& error) {
        // Logged before the guard is asked, since this uses no member of the section.
        debugLine(QStringLiteral("Pick error: ") + pelorin::errorText(error));
        if (!guard.ok())
            co_return;
        showError(pickText(m_language, "Σφάλμα επιλογής αρχείου: ", "File pick error: ")
                  + pelorin::errorText(error, m_language));
    }
}

// Marks the section busy while the file is read, frees it for the dialog, and lets performImport()
// mark it busy again. Nothing is imported unless the user confirms.
QCoro::Task<> TransferImportSection::previewImport()
{
    if (!m_bytes)
        co_return;
    // Spaces at both ends are dropped, so " abc " counts as "abc" and a password of spaces alone
    // counts as missing. performImport() trims the same way, so both steps use the same text.
    const QString password = m_password->text().trimmed();
    if (password.isEmpty()) {
        showError(pickText(m_language, "Ο κωδικός είναι υποχρεωτικός.", "Password is required."));
        co_return;
    }
    m_importing = true;
    m_error.clear();
    // Reset before updateState() shows the progress line, which would otherwise appear with the
    // numbers of the last run.
    m_progress->set(0, pickText(m_language, "Ανάγνωση αρχείου...", "Reading file..."));
    updateState();
    ScreenGuard guard(this, ScreenGuard::Account::Same);
    bool confirmed = false;
    try {
        QCoro::Task<BoatImportPreview> reading = BoatImportService::instance().preview(*m_bytes, password);
        const BoatImportPreview preview = co_await std::move(reading);
        if (!guard.ok())
            co_return;
        // Cleared before the dialog opens, so no progress line stands behind it while the user
        // decides.
        m_importing = false;
        updateState();
        QCoro::Task<bool> asking = showPreviewDialog(preview);
        confirmed = co_await std::move(asking);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Preview error: ") + pelorin::errorText(error));
        if (!guard.ok())
            co_return;
        m_importing = false;
        showError(errorMessageForStatus(error, m_language));
        co_return;
    }
    // The guard has not been asked since the dialog closed, so it is asked here. This lies outside
    // the try because performImport() reports its own failures, which would otherwise be logged as
    // preview errors.
    if (confirmed && guard.ok()) {
        QCoro::Task<> importing = performImport();
        co_await std::move(importing);
    }
}

// The preview is taken by value: a coroutine keeps its parameters in its frame, so the data stays
// valid while the dialog is open.
QCoro::Task<bool> TransferImportSection::showPreviewDialog(BoatImportPreview preview)
{
    QStringList lines{QStringLiteral("⛵ ") + preview.boatName};
    if (preview.vesselType)
        lines << *preview.vesselType;
    // The service line adds records and history into one number, so 4 records and 3 history
    // entries show as 7.
    lines << QString() << pickText(m_language, "Περιεχόμενα:", "Contents:")
          << importPreviewLine("📄", pickText(m_language, "Έγγραφα", "Documents"), preview.documentCount)
          << importPreviewLine("💊", pickText(m_language, "Φάρμακα", "Medicines"), preview.medicalItemCount)
          << importPreviewLine("🔧", QStringLiteral("Service"), preview.serviceRecordCount + preview.serviceHistoryCount)
          << importPreviewLine("📎", pickText(m_language, "Συνημμένα", "Attachments"), preview.attachmentCount)
          << QString()
          << pickText(m_language, "Θα δημιουργηθεί ΝΕΟ σκάφος. Δεν θα αντικατασταθεί κανένα υπάρχον.",
                      "A NEW boat will be created. No existing boat will be replaced.");
    if (preview.attachmentCount == 0)
        lines << QStringLiteral("\u26A0\uFE0F ")
                + pickText(m_language, "Το αρχείο δεν περιλαμβάνει συνημμένα.", "File contains no attachments.");
    QCoro::Task<bool> asking = Dialogs::confirm(
        this, pickText(m_language, "Επιβεβαίωση εισαγωγής", "Confirm import"), lines.join(QLatin1Char('\n')),
        pickText(m_language, "Εισαγωγή", "Import"), pickText(m_language, "Ακύρωση", "Cancel"));
    co_return co_await std::move(asking);
}

QCoro::Task<> TransferImportSection::performImport()
{
    // Tested again, because the method is public and the file can be forgotten between the preview
    // and this call.
    if (!m_bytes)
        co_return;
    const QString password = m_password->text().trimmed();
    m_importing = true;
    m_error.clear();
    m_progress->set(0, pickText(m_language, "Εισαγωγή...", "Importing..."));
    updateState();
    ScreenGuard guard(this, ScreenGuard::Account::Same);
    // Becomes null when the progress object is destroyed, so the callback below can tell that it
    // is gone.
    const QPointer<TransferProgress> progress(m_progress);
    const QString language = m_language;
    try {
        // The callback takes copies of the guard, the pointer and the language and does not
        // capture this. A report that arrives after the section has closed is therefore dropped
        // without reading a member, and importStageLabel() can be used because it is static.
        QCoro::Task<BoatImportResult> importing = BoatImportService::instance().importBoat(
            *m_bytes,
            [guard, progress, language](BoatImportStage stage, double fraction) {
            if (guard.ok() && progress)
                progress->set(fraction, importStageLabel(stage, language));
            },
            password);
        BoatImportResult result = co_await std::move(importing);
        if (!guard.ok())
            co_return;
        m_importing = false;
        // A failure can come back as a result or as an exception. The result's own message is
        // shown if it has one, while an exception goes through errorMessageForStatus().
        if (result.status != BoatImportStatus::success) {
            showError(result.message.value_or(pickText(m_language, "Άγνωστο σφάλμα.", "Unknown error.")));
            co_return;
        }
        // Takes the progress line away before the follow-up, which may wait on the reminders and
        // then on a dialog. The bytes are kept, so the file stays picked after the import.
        updateState();
        QCoro::Task<> following = followImport(std::move(result));
        co_await std::move(following);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Import error: ") + pelorin::errorText(error) + QLatin1Char('\n'));
        if (!guard.ok())
            co_return;
        m_importing = false;
        showError(errorMessageForStatus(error, m_language));
    }
}

// The new boat joins the drive backup and its documents the reminders at once, not only at
// the next unrelated change; either failing is told and never undoes the import.
QCoro::Task<> TransferImportSection::followImport(BoatImportResult result)
{
    ScreenGuard guard(this, ScreenGuard::Account::Same);
    QStringList problems;
    // Each step has its own try block, so a failed backup request does not stop the reminders from
    // being planned. The reasons are gathered and shown in one bar.
    try {
        AccountDatabase::instance().requestBackup();
    } catch (const std::exception& error) {
        problems << pickText(m_language, "Αντίγραφο ασφαλείας: ", "Backup: ") + pelorin::errorText(error, m_language);
    }
    try {
        QCoro::Task<int> replanning = ExpiryNotificationService::instance().reschedule(m_language);
        co_await std::move(replanning);
    } catch (const std::exception& error) {
        problems << pickText(m_language, "Υπενθυμίσεις: ", "Reminders: ") + pelorin::errorText(error, m_language);
    }
    // If the guard refuses, only the messages and the signal are lost; the backup request and the
    // reminders have been dealt with by then.
    if (!guard.ok())
        co_return;
    if (!problems.isEmpty())
        TransientBar::show(this, problems.join(QLatin1Char('\n')));

    const QString name = result.boatName.value_or(QString());
    // For a boat "Argo" with 12 records and 3 attachments the English text reads: Boat "Argo"
    // created, then 12 records, 3 attachments on the next line.
    const QString message = m_language == QLatin1String("el")
        ? QStringLiteral("Το σκάφος «%1» δημιουργήθηκε.\n%2 εγγραφές, %3 συνημμένα.")
              .arg(name)
              .arg(result.totalImported())
              .arg(result.attachmentsImported)
        : QStringLiteral("Boat \"%1\" created.\n%2 records, %3 attachments.")
              .arg(name)
              .arg(result.totalImported())
              .arg(result.attachmentsImported);
    QCoro::Task<std::optional<int>> telling = Dialogs::ask(
        this, QStringLiteral("✅ ") + pickText(m_language, "Επιτυχία!", "Success!"), message, {QStringLiteral("OK")},
        true);
    // The signal waits for the dialog, because the screen closes on it and would take the message
    // away unread.
    co_await std::move(telling);
    // Without an id there is nothing to hand over, so no signal goes out.
    if (guard.ok() && result.boatId)
        emit imported(*result.boatId);
}

} // namespace pelorin

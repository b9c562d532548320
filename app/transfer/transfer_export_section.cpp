/*
 * Takes a password, exports the boat to encrypted bytes held in memory, and then offers to save or
 * share them. Three states follow from m_exporting and m_bytes: ready to create, exporting, and
 * file ready; updateState() turns them into what is visible, so it has to run after each change to
 * them or to m_error. The export, save and share steps are coroutines that check a ScreenGuard
 * after waiting, before they touch the section again. The strength meter runs on its own, driven
 * by edits of the password, and does not block an export.
 */
#include "app/transfer/transfer_export_section.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/file_picker.h"
#include "app/core/paths.h"
#include "app/core/share.h"
#include "app/core/texts.h"
#include "app/transfer/boat_export_service.h"
#include "app/transfer/boat_transfer_password_generator.h"
#include "app/transfer/transfer_password_field.h"
#include "app/transfer/transfer_progress_line.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// How one rating looks in the meter: the filled share from 0 to 1, a colour that does not depend
// on the theme, and the word in both languages as string literals.
struct ExportStrengthLevel {
    double filled;
    QColor colour;
    const char* greek;
    const char* english;
};

ExportStrengthLevel exportStrengthLevel(PasswordStrength strength)
{
    switch (strength) {
    case PasswordStrength::veryWeak:
        return {0.2, QColor(0xE5, 0x39, 0x35), "Πολύ αδύναμος", "Very weak"};
    case PasswordStrength::weak:
        return {0.4, QColor(0xFB, 0x8C, 0x00), "Αδύναμος", "Weak"};
    case PasswordStrength::fair:
        return {0.6, QColor(0xF9, 0xA8, 0x25), "Μέτριος", "Fair"};
    case PasswordStrength::strong:
        return {0.8, QColor(0x43, 0xA0, 0x47), "Ισχυρός", "Strong"};
    case PasswordStrength::excellent:
        return {1.0, QColor(0x00, 0x89, 0x7B), "Εξαιρετικός", "Excellent"};
    }
    // Reached only by a value outside the enumerators, which is then shown as the lowest rating.
    return {0.2, QColor(0xE5, 0x39, 0x35), "Πολύ αδύναμος", "Very weak"};
}

} // namespace

// Uses no member, so the progress callback can call it even when the section is gone. The switch
// has no default, which lets compilers warn when a new stage lacks a label.
QString TransferExportSection::exportStageLabel(BoatExportStage stage, const QString& language)
{
    switch (stage) {
    case BoatExportStage::init:
        return pickText(language, "Προετοιμασία...", "Preparing...");
    case BoatExportStage::queryingBoat:
        return pickText(language, "Ανάγνωση σκάφους...", "Reading boat...");
    case BoatExportStage::queryingDocuments:
        return pickText(language, "Ανάγνωση εγγράφων...", "Reading documents...");
    case BoatExportStage::queryingMedical:
        return pickText(language, "Ανάγνωση φαρμάκων...", "Reading medicines...");
    case BoatExportStage::queryingService:
        return pickText(language, "Ανάγνωση service...", "Reading service...");
    case BoatExportStage::queryingMaintenance:
        return pickText(language, "Ανάγνωση συντήρησης...", "Reading maintenance...");
    case BoatExportStage::queryingEquipment:
        return pickText(language, "Ανάγνωση εξοπλισμού...", "Reading equipment...");
    case BoatExportStage::readingAttachments:
        return pickText(language, "Ανάγνωση συνημμένων...", "Reading attachments...");
    case BoatExportStage::buildingPayload:
        return pickText(language, "Δημιουργία πακέτου...", "Building package...");
    case BoatExportStage::encrypting:
        return pickText(language, "Κρυπτογράφηση...", "Encrypting...");
    case BoatExportStage::done:
        return pickText(language, "Ολοκληρώθηκε", "Done");
    }
    // A value outside the enumerators gives an empty label rather than an error.
    return QString();
}

TransferExportSection::TransferExportSection(qint64 boatId, QString boatName, QString language,
                                             TransferProgress* progress, QWidget* parent)
    : QWidget(parent), m_boatId(boatId), m_boatName(std::move(boatName)), m_language(std::move(language)),
      m_progress(progress)
{
    setObjectName(QStringLiteral("exportSection"));
    const AppTheme theme = AppTheme::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(
        plainLabel(pickText(m_language, "Εξαγωγή σκάφους", "Export boat"), 18, 700, &ColorScheme::onSurface, this));

    m_password = new TransferPasswordField(QStringLiteral("transferPassword"),
                                           pickText(m_language, "Κωδικός μεταφοράς", "Transfer password"), this);
    m_dice = new QToolButton;
    m_dice->setObjectName(QStringLiteral("newPassword"));
    m_dice->setText(QStringLiteral("🎲"));
    m_dice->setAutoRaise(true);
    m_dice->setMinimumSize(40, 40);
    m_dice->setStyleSheet(transferSignButtonStyle());
    m_dice->setToolTip(pickText(m_language, "Νέος κωδικός", "New password"));
    m_password->addTrailing(m_dice);
    // Set before textChanged is connected: updateStrength() uses the meter, which is only made
    // further down. The first rating therefore comes from the explicit call at the end of the
    // constructor.
    m_password->setText(BoatTransferPasswordGenerator::generate());
    column->addWidget(m_password);
    connect(m_dice, &QToolButton::clicked, this, &TransferExportSection::generatePassword);
    connect(m_password->edit(), &QLineEdit::textChanged, this, &TransferExportSection::updateStrength);

    m_meter = new QWidget(this);
    m_meter->setObjectName(QStringLiteral("strengthMeter"));
    auto* meterColumn = new QVBoxLayout(m_meter);
    meterColumn->setContentsMargins(0, 0, 0, 0);
    meterColumn->setSpacing(4);
    m_meterBar = new QProgressBar(m_meter);
    // The bar counts in whole percent, so updateStrength() multiplies the filled share by 100.
    m_meterBar->setRange(0, 100);
    m_meterBar->setTextVisible(false);
    m_meterBar->setMaximumHeight(6);
    meterColumn->addWidget(m_meterBar);
    // This colour is only a start; updateStrength() replaces it with the colour of the rating.
    m_meterText = plainLabel(QString(), 13, 600, theme.scheme.onSurface, m_meter);
    m_meterText->setObjectName(QStringLiteral("strengthText"));
    meterColumn->addWidget(m_meterText);
    column->addWidget(m_meter);

    m_progressLine = new TransferProgressLine(m_progress, QStringLiteral("exportProgress"), this);
    column->addWidget(m_progressLine);

    m_create = new QPushButton(
        buttonText(QStringLiteral("🔒 ") + pickText(m_language, "Δημιουργία .boatbackup", "Create .boatbackup")), this);
    m_create->setObjectName(QStringLiteral("createBoatBackup"));
    m_create->setMinimumHeight(44);
    connect(m_create, &QPushButton::clicked, this, &TransferExportSection::exportBoat);
    column->addWidget(m_create);

    // Save, share and new export sit in one widget, so a single setVisible() shows or hides them
    // together.
    m_fileActions = new QWidget(this);
    auto* actions = new QVBoxLayout(m_fileActions);
    actions->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(buttonText(QStringLiteral("💾 ") + pickText(m_language, "Αποθήκευση", "Save")),
                                 m_fileActions);
    save->setObjectName(QStringLiteral("saveBoatBackup"));
    save->setMinimumHeight(44);
    connect(save, &QPushButton::clicked, this, &TransferExportSection::saveFile);
    auto* share = new QPushButton(buttonText(QStringLiteral("📤 ") + pickText(m_language, "Κοινοποίηση", "Share")),
                                  m_fileActions);
    share->setObjectName(QStringLiteral("shareBoatBackup"));
    share->setMinimumHeight(44);
    connect(share, &QPushButton::clicked, this, &TransferExportSection::shareFile);
    buttons->addWidget(save, 1);
    buttons->addWidget(share, 1);
    actions->addLayout(buttons);
    auto* again = new QPushButton(buttonText(pickText(m_language, "Νέα εξαγωγή", "New export")), m_fileActions);
    again->setObjectName(QStringLiteral("newExport"));
    again->setProperty("outlined", true);
    connect(again, &QPushButton::clicked, this, &TransferExportSection::newExport);
    actions->addWidget(again, 0, Qt::AlignHCenter);
    column->addWidget(m_fileActions);

    m_errorLabel = plainLabel(QString(), 14, 500, &ColorScheme::error, this);
    m_errorLabel->setObjectName(QStringLiteral("exportError"));
    m_errorLabel->setWordWrap(true);
    column->addWidget(m_errorLabel);

    // Both calls need every widget above to exist. The first rates the password already in the
    // field, the second hides what does not belong to the starting state.
    updateStrength();
    updateState();
}

// When no export runs, exactly one of the create button and the file actions is visible, depending
// on m_bytes; during an export both give way to the progress line. The password is locked
// meanwhile, so the field keeps showing the one in use.
void TransferExportSection::updateState()
{
    m_password->edit()->setEnabled(!m_exporting);
    m_dice->setEnabled(!m_exporting);
    m_progressLine->setVisible(m_exporting);
    m_create->setVisible(!m_exporting && !m_bytes);
    m_fileActions->setVisible(!m_exporting && m_bytes.has_value());
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
}

void TransferExportSection::updateStrength()
{
    const QString text = m_password->text();
    m_meter->setVisible(!text.isEmpty());
    // An empty field hides the meter and leaves its old value in place; the next character typed
    // sets it anew.
    if (text.isEmpty())
        return;
    const ExportStrengthLevel level = exportStrengthLevel(BoatTransferPasswordGenerator::checkStrength(text));
    // Thirteen characters without dashes in three classes rate fair, so 0.6 becomes 60 of 100.
    m_meterBar->setValue(int(level.filled * 100));
    m_meterBar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }").arg(level.colour.name()));
    m_meterText->setText(pickText(m_language, "Ισχύς: ", "Strength: ")
                         + pickText(m_language, level.greek, level.english));
    styleLabel(m_meterText, 13, 600, level.colour);
}

// The meter needs no call here, as it follows the edit's textChanged signal. Unlike the
// constructor, this also asks the field to show the password.
void TransferExportSection::generatePassword()
{
    m_password->setText(BoatTransferPasswordGenerator::generate());
    m_password->setShown(true);
}

// Dropping the bytes brings the create button back through updateState(). The password stays as it
// is, so the next export uses the same one unless it is changed.
void TransferExportSection::newExport()
{
    m_bytes.reset();
    m_fileName.clear();
    updateState();
}

// Checks the password, runs the export and keeps its result for saveFile() and shareFile().
// Everything before the co_await runs at once within the click; what follows may run much later,
// when the section may no longer exist.
QCoro::Task<> TransferExportSection::exportBoat()
{
    // The trimmed copy is what gets checked, handed to the export and put on the clipboard, so
    // outer spaces in the field are not part of the password.
    const QString password = m_password->text().trimmed();
    if (password.isEmpty()) {
        m_error = pickText(m_language, "Ο κωδικός είναι υποχρεωτικός.", "Password is required.");
        updateState();
        co_return;
    }
    // Counts UTF-16 units with dashes included, so a generated password has 19. The message spells
    // out 12 and has to change together with the constant.
    if (password.size() < BoatExportService::kMinPasswordLength) {
        m_error = pickText(m_language, "Ο κωδικός πρέπει να έχει τουλάχιστον 12 χαρακτήρες.",
                           "Password must be at least 12 characters.");
        updateState();
        co_return;
    }
    // Set before the wait: updateState() then hides the create button, so a second click cannot
    // start another export alongside this one.
    m_exporting = true;
    m_error.clear();
    m_bytes.reset();
    m_fileName.clear();
    // Put back to 0 before the line becomes visible, or it would first show what was last reported
    // through this object.
    m_progress->set(0, pickText(m_language, "Προετοιμασία...", "Preparing..."));
    updateState();

    ScreenGuard guard(this, ScreenGuard::Account::Same);
    // The callback holds copies and a QPointer instead of this, since the export may report after
    // the page is closed. The QPointer turns null when the progress object is deleted.
    const QPointer<TransferProgress> progress(m_progress);
    const QString language = m_language;
    try {
        QCoro::Task<QByteArray> exporting = BoatExportService::instance().exportBoat(
            m_boatId,
            [guard, progress, language](BoatExportStage stage, double fraction) {
            if (guard.ok() && progress)
                progress->set(fraction, exportStageLabel(stage, language));
            },
            password);
        QByteArray bytes = co_await std::move(exporting);
        // Leaves without touching a member; the finished bytes are dropped with the coroutine.
        if (!guard.ok())
            co_return;
        // Name and bytes are set together because saving and sharing both need the two of them.
        m_fileName = BoatExportService::suggestedFilename(m_boatName);
        m_bytes = std::move(bytes);
        m_exporting = false;
        updateState();
        // Uses the local copy, which is the password the export was given. It comes after success
        // only, so a failed export leaves the clipboard alone.
        QGuiApplication::clipboard()->setText(password);
        TransientBar::show(this,
                           pickText(m_language, "✅ Εξαγωγή ολοκληρώθηκε! Ο κωδικός αντιγράφηκε.",
                                    "✅ Export complete! Password copied."));
    } catch (const std::exception& error) {
        // Logged before the guard is asked, as this needs no member; a failure is recorded even
        // when the page has closed.
        debugLine(QStringLiteral("Export error: ") + errorText(error));
        if (!guard.ok())
            co_return;
        // m_bytes was emptied at the start, so updateState() shows the message together with the
        // create button for another try.
        m_error = pickText(m_language, "Η εξαγωγή απέτυχε: ", "Export failed: ") + errorText(error);
        m_exporting = false;
        updateState();
    }
}

QCoro::Task<> TransferExportSection::saveFile()
{
    // Guards the dereference of m_bytes below, which holds a value only after a finished export.
    if (!m_bytes || m_fileName.isEmpty())
        co_return;
    ScreenGuard guard(this);
    try {
        QCoro::Task<std::optional<QString>> saving = FilePicker::saveFile(
            *m_bytes, m_fileName, pickText(m_language, "Αποθήκευση .boatbackup", "Save .boatbackup"),
            QStringLiteral("boatTransfer"));
        const std::optional<QString> place = co_await std::move(saving);
        // No place means nothing was saved and no exception was thrown; it ends quietly, without a
        // message.
        if (place && guard.ok())
            TransientBar::show(
                this, pickText(m_language, "✅ Αποθηκεύτηκε: ", "✅ Saved: ") + QDir::toNativeSeparators(*place));
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Save error: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(
                this, pickText(m_language, "Σφάλμα αποθήκευσης: ", "Save failed: ") + errorText(error, m_language));
    }
}

// Writes the bytes to a temporary file, passes its path to the share sheet and clears up
// afterwards. The folder name carries a fresh UUID, so two shares of the same file name do not
// meet in one folder.
QCoro::Task<> TransferExportSection::shareFile()
{
    if (!m_bytes || m_fileName.isEmpty())
        co_return;
    ScreenGuard guard(this);
    // The share sheet takes files: the bytes go into a folder of their own under their
    // suggested name, which is taken away again once the sheet has answered.
    const QString folder = AppPaths::ensureFolder(AppPaths::temp() + QStringLiteral("/transfer_share_")
                                                  + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Local copies, so the code after the wait does not depend on members of a section that may be
    // gone.
    const QString boatName = m_boatName;
    const QString language = m_language;
    try {
        const QString path = folder + QLatin1Char('/') + m_fileName;
        QSaveFile file(path);
        // QSaveFile puts the file under its final name only at commit(), so that must succeed
        // before the path is shared. A failed open, a short write and a failed commit all end in
        // the same error.
        if (!file.open(QIODevice::WriteOnly) || file.write(*m_bytes) != m_bytes->size() || !file.commit())
            throw StateError(file.errorString());
        QCoro::Task<Share::Outcome> sharing = Share::shareFiles(
            {path}, {QStringLiteral("application/octet-stream")}, QStringLiteral("Pelorin — ") + boatName,
            pickText(language, "Αρχείο μεταφοράς σκάφους ", "Boat transfer file for ") + boatName
                + pickText(language, ". Ο κωδικός έχει σταλεί ξεχωριστά.", ". Password sent separately."),
            language);
        // The file has to stay in place until this returns. The outcome is not looked at, so only
        // an exception leads to a message.
        co_await std::move(sharing);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Share error: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(
                this, pickText(language, "Σφάλμα κοινοποίησης: ", "Share failed: ") + errorText(error, language));
    }
    // Stands after the catch, so it runs both when sharing worked and when it threw a
    // std::exception. It needs only the local folder path, not the section.
    QDir(folder).removeRecursively();
}

} // namespace pelorin

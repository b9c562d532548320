/*
 * Uploads, shows and deletes the CV's PDF on Google Drive for the card on the CV screen. The
 * public steps upload, preview and remove check the state and ask the user, then hand the real
 * work to withPdfAction, which admits one action at a time through m_busy and turns exceptions
 * into a message. The workers uploadPickedPdf, showPdf and removePdf can therefore just throw. The
 * screen may go away during a co_await, so the coroutines ask a ScreenGuard before they touch
 * members again.
 */
#include "app/maritime_cv/maritime_cv_pdf_actions.h"

#include "app/account/current_user.h"
#include "app/account/drive_folders.h"
#include "app/account/feature_drive_files.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/file_picker.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/maritime_cv/maritime_cv_pdf_card.h"
#include "app/maritime_cv/maritime_cv_pdf_rules.h"
#include "app/maritime_cv/maritime_cv_pdf_viewer_page.h"
#include "app/maritime_cv/maritime_cv_screen.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// No more than one byte past the limit is read: that byte already refuses the file.
QByteArray cvPdfPickedBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kMaritimeCvPdfMaxBytes + 1);
}

} // namespace

// The screen is the QObject parent and deletes this object with itself. The form is held by
// reference and has to live as long.
MaritimeCvPdfActions::MaritimeCvPdfActions(MaritimeCvScreen& screen, MaritimeCvForm& form)
    : QObject(&screen), m_screen(screen), m_form(form)
{
}

void MaritimeCvPdfActions::buildCard(QVBoxLayout* column, const QString& language)
{
    // The layout must already be installed on a widget, since parentWidget() is null before that
    // and the card would start without a parent.
    m_card = new MaritimeCvPdfCard(language, column->parentWidget());
    column->addWidget(m_card);
    connect(m_card, &MaritimeCvPdfCard::uploadRequested, this, [this] { upload(); });
    connect(m_card, &MaritimeCvPdfCard::previewRequested, this, [this] { preview(); });
    connect(m_card, &MaritimeCvPdfCard::deleteRequested, this, [this] { remove(); });
}

void MaritimeCvPdfActions::refreshCard()
{
    if (m_card)
        m_card->refresh(m_form, m_busy);
}

// Runs one action with m_busy set, and returns without running it if another is under way. changed
// is emitted after each switch of m_busy, so listeners can redraw the card in both states. If the
// screen has gone, m_busy is left alone, because this object went with it.
QCoro::Task<> MaritimeCvPdfActions::withPdfAction(std::function<QCoro::Task<>()> action)
{
    if (m_busy)
        co_return;
    ScreenGuard guard(&m_screen);
    const QString language = LanguageController::instance().language();
    m_busy = true;
    emit changed();
    try {
        QCoro::Task<> running = action();
        co_await std::move(running);
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        // There is no return after the message: the flow goes on to clear m_busy, without which
        // the card would stay busy after an error.
        TransientBar::show(&m_screen,
                           pickText(language, "Σφάλμα PDF", "PDF error") + QStringLiteral(": ")
                               + errorText(error, language));
    }
    if (!guard.ok())
        co_return;
    m_busy = false;
    emit changed();
}

QCoro::Task<> MaritimeCvPdfActions::upload()
{
    // Nothing to pick a file for while another PDF action holds the card.
    if (m_busy || m_screen.isLoading())
        co_return;
    ScreenGuard guard(&m_screen);
    const QString language = LanguageController::instance().language();
    std::optional<QString> path;
    try {
        QCoro::Task<std::optional<QString>> picking = FilePicker::pickFile({QStringLiteral("pdf")},
                                                                           QStringLiteral("maritime_cv"));
        path = co_await std::move(picking);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(&m_screen,
                               pickText(language, "Σφάλμα PDF", "PDF error") + QStringLiteral(": ")
                                   + errorText(error, language));
        co_return;
    }
    // No path means that nothing was picked, which ends the upload without a message.
    if (!guard.ok() || !path)
        co_return;
    const QString fileName = QFileInfo(*path).fileName();
    const QByteArray bytes = cvPdfPickedBytes(*path);
    // A file that cannot be opened arrives here as empty bytes, and an oversized one as the limit
    // plus one byte, so one check and one message serve for both.
    if (!isMaritimeCvPdf(fileName, bytes)) {
        TransientBar::show(&m_screen,
                           pickText(language, "Επίλεξε έγκυρο PDF έως 5 MB.", "Select a valid PDF up to 5 MB."));
        co_return;
    }
    // m_busy is not set while the picker is open, so withPdfAction checks it again and drops this
    // upload if another action has started meanwhile. Bytes and name are captured by value because
    // they have to outlast this scope.
    QCoro::Task<> running = withPdfAction([this, bytes, fileName] { return uploadPickedPdf(bytes, fileName); });
    co_await std::move(running);
}

// Checks the account, uploads the new file, points the form to it, saves, and only then deletes
// the old file. An upload that throws leaves the form and the old file as they were.
QCoro::Task<> MaritimeCvPdfActions::uploadPickedPdf(QByteArray bytes, QString fileName)
{
    ScreenGuard guard(&m_screen);
    const Account account = MaritimeCvScreen::driveAccount();
    QCoro::Task<QString> asking = DriveFolders::authorizedEmail(account);
    const QString driveEmail = co_await std::move(asking);
    if (!guard.ok())
        co_return;
    if (!sameDriveEmail(CurrentUser::instance().email(), driveEmail))
        throw AppError(
            QStringLiteral("The Google Drive account must match your signed-in account."),
            QStringLiteral("Ο λογαριασμός Google Drive πρέπει να είναι ο ίδιος με τον λογαριασμό σύνδεσης."));
    QCoro::Task<QString> uploading = FeatureDriveFiles::uploadMaritimeCvPdf(account, std::move(bytes), fileName);
    const QString newId = co_await std::move(uploading);
    if (!guard.ok())
        co_return;
    // The old id and e-mail are copied before the form is overwritten below, as they are needed
    // later to delete the old file. savedLocally stays false until the save has answered.
    MaritimeCvPdfReplacement replacement{m_form.pdfDriveId, m_form.pdfDriveEmail, newId, driveEmail, false};
    m_form.pdfDriveId = newId;
    m_form.pdfName = fileName;
    m_form.pdfDriveEmail = driveEmail;
    emit changed();
    QCoro::Task<bool> saving = m_screen.save(account);
    replacement.savedLocally = co_await std::move(saving);
    // Only locals are used from here on, so no guard is asked after the save. The rule has to say
    // no when there was no earlier file, because previousId is dereferenced below.
    if (!removesPreviousMaritimeCvPdf(replacement))
        co_return;
    try {
        QCoro::Task<> removing = FeatureDriveFiles::deleteMaritimeCvPdf(account, *replacement.previousId);
        co_await std::move(removing);
    } catch (const std::exception& error) {
        // The CV no longer points to it; a leftover file costs only drive space.
        debugLine(QStringLiteral("Previous maritime CV PDF not deleted (") + errorTypeName(error)
                  + QStringLiteral(")."));
    }
}

// Throws unless the Drive account is the one that holds the file. Without a named account, only
// the address that Drive reports is compared. If the screen goes away meanwhile it returns
// normally with nothing compared, so callers must ask their own guard before they go on.
QCoro::Task<> MaritimeCvPdfActions::checkPdfHolder(Account account)
{
    const AppError wrong(QStringLiteral("Wrong Drive account."), QStringLiteral("Λάθος λογαριασμός Drive."));
    const QString holder = m_form.pdfDriveEmail.value_or(QString());
    // The account names its e-mail: another account's file is refused before any drive call.
    if (account && !sameDriveEmail(*account, holder))
        throw wrong;
    ScreenGuard guard(&m_screen);
    QCoro::Task<QString> asking = DriveFolders::authorizedEmail(account);
    const QString driveEmail = co_await std::move(asking);
    if (guard.ok() && !sameDriveEmail(driveEmail, holder))
        throw wrong;
}

QCoro::Task<> MaritimeCvPdfActions::preview()
{
    if (m_busy || !m_form.pdfDriveId)
        co_return;
    QCoro::Task<> running = withPdfAction([this] { return showPdf(); });
    co_await std::move(running);
}

QCoro::Task<> MaritimeCvPdfActions::showPdf()
{
    ScreenGuard guard(&m_screen);
    const QString language = LanguageController::instance().language();
    // The id is copied before the first co_await, so the download uses the file the form named
    // when the action began.
    const QString fileId = m_form.pdfDriveId.value_or(QString());
    const Account account = MaritimeCvScreen::driveAccount();
    QCoro::Task<> checking = checkPdfHolder(account);
    co_await std::move(checking);
    if (!guard.ok())
        co_return;
    QCoro::Task<QByteArray> downloading = FeatureDriveFiles::downloadMaritimeCvPdf(account, fileId);
    const QByteArray bytes = co_await std::move(downloading);
    if (!guard.ok())
        co_return;
    auto* viewer = new MaritimeCvPdfViewerPage(bytes, maritimeCvPdfTitle(m_form.pdfName), language);
    // The card stays busy until the viewer is closed.
    QCoro::Task<QVariant> showing = RootNavigator::of(&m_screen).push(viewer);
    co_await std::move(showing);
}

QCoro::Task<> MaritimeCvPdfActions::remove()
{
    if (m_busy || !m_form.pdfDriveId)
        co_return;
    // Taken before the question is asked, so the file deleted is the one the user was asked about,
    // even if the form changes while the dialog is open.
    const QString fileId = *m_form.pdfDriveId;
    ScreenGuard guard(&m_screen);
    const QString language = LanguageController::instance().language();
    QCoro::Task<bool> asking = Dialogs::confirm(
        &m_screen, pickText(language, "Διαγραφή βιογραφικού PDF", "Delete CV PDF"),
        pickText(language, "Το PDF θα διαγραφεί και από το Google Drive. Τα υπόλοιπα στοιχεία θα παραμείνουν.",
                 "The PDF will also be deleted from Google Drive. Other CV details will remain."),
        pickText(language, "Διαγραφή", "Delete"), pickText(language, "Ακύρωση", "Cancel"), ConfirmStyle::Destructive);
    const bool confirmed = co_await std::move(asking);
    if (!guard.ok() || !confirmed)
        co_return;
    QCoro::Task<> running = withPdfAction([this, fileId] { return removePdf(fileId); });
    co_await std::move(running);
}

// Deletes on Drive first and clears the form afterwards. If the account check or the deletion
// throws, the form still points to the file and the user can try again.
QCoro::Task<> MaritimeCvPdfActions::removePdf(QString fileId)
{
    ScreenGuard guard(&m_screen);
    const Account account = MaritimeCvScreen::driveAccount();
    QCoro::Task<> checking = checkPdfHolder(account);
    co_await std::move(checking);
    if (!guard.ok())
        co_return;
    QCoro::Task<> removing = FeatureDriveFiles::deleteMaritimeCvPdf(account, fileId);
    co_await std::move(removing);
    if (!guard.ok())
        co_return;
    // The three fields describe one file and are cleared together; toMap then writes them as null,
    // and the save below stores that.
    m_form.pdfDriveId.reset();
    m_form.pdfName.reset();
    m_form.pdfDriveEmail.reset();
    emit changed();
    QCoro::Task<bool> saving = m_screen.save(account);
    co_await std::move(saving);
}

} // namespace pelorin

#include "app/maritime_cv/maritime_cv_screen.h"

#include "app/account/authorized_drive_account.h"
#include "app/account/current_user.h"
#include "app/account/google_session.h"
#include "app/core/account_turn.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/crew/crew_access_service.h"
#include "app/maritime_cv/maritime_cv_entry_dialog.h"
#include "app/maritime_cv/maritime_cv_multi_select.h"
#include "app/maritime_cv/maritime_cv_pdf_card.h"
#include "app/maritime_cv/maritime_cv_selection_dialog.h"
#include "app/maritime_cv/maritime_cv_storage.h"
#include "app/ui/centred_list.h"
#include "app/ui/dialogs.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/page_frame.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QString cvScreenLanguage()
{
    return LanguageController::instance().language();
}

// The platform's drive account, else the browser sign-in's when it is the user's own.
std::optional<QString> cvScreenDriveAccount()
{
    if (std::optional<QString> remembered = GoogleSession::instance().account())
        return remembered;
    return authorizedDriveAccount();
}

} // namespace

MaritimeCvScreen::Account MaritimeCvScreen::driveAccount()
{
    return cvScreenDriveAccount();
}

MaritimeCvScreen::MaritimeCvScreen(bool availabilityOnly, QWidget* parent)
    : QWidget(parent), m_availabilityOnly(availabilityOnly)
{
    setObjectName(QStringLiteral("maritimeCvScreen"));
    const PageFrame frame = addPageFrame(this, 760, QMargins(16, 16, 16, 24));
    m_bar = frame.bar;
    m_list = frame.list;
    build();
    connect(&LanguageController::instance(), &LanguageController::changed, this, &MaritimeCvScreen::build);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &MaritimeCvScreen::build);
    // Neither waits for the other.
    load(std::nullopt, false);
    loadCrewAssignments();
}

QCoro::Task<> MaritimeCvScreen::load(Account account, bool restore)
{
    ScreenGuard guard(this);
    const QString language = cvScreenLanguage();
    // The form about to be filled belongs to the account signed in now.
    m_formAccount = AccountTurn();
    try {
        QCoro::Task<MaritimeCvRecord> reading = MaritimeCvStorage::read(account, restore);
        const MaritimeCvRecord record = co_await std::move(reading);
        if (!guard.ok())
            co_return;
        // An empty result leaves the form as it is.
        if (!record.data.members().empty()) {
            m_form = MaritimeCvForm::fromMap(record.data);
            m_expectedVersion = record.version;
            m_calendarSynced = m_form.syncBookedToGoogle;
            m_calendar.bookedSelection.clear();
        }
        if (restore)
            TransientBar::show(
                this,
                pickText(language, "Το βιογραφικό επανήλθε από το Google Drive.", "CV restored from Google Drive."));
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        debugLine(QStringLiteral("Maritime CV not loaded: ") + errorText(error));
        if (restore)
            TransientBar::show(this,
                               pickText(language, "Δεν βρέθηκε διαθέσιμο αντίγραφο ή δεν υπάρχει πρόσβαση στο Drive.",
                                        "No available backup was found, or Drive access is unavailable."));
    }
    m_loading = false;
    build();
}

QCoro::Task<> MaritimeCvScreen::loadCrewAssignments()
{
    ScreenGuard guard(this);
    try {
        QCoro::Task<JsonValue> listing = CrewAccessService::instance().call(QStringLiteral("listBoats"));
        const JsonValue answer = co_await std::move(listing);
        if (!guard.ok())
            co_return;
        m_assignments = maritimeCvAssignments(answer);
        refreshCrewTitle();
    } catch (const std::exception& error) {
        // The role stays unoffered: the page cannot tell whether a workspace sets it.
        if (guard.ok())
            debugLine(QStringLiteral("Crew assignments not listed: ") + errorText(error));
    }
}

void MaritimeCvScreen::build()
{
    const QString language = cvScreenLanguage();
    m_bar->setTitle(m_availabilityOnly ? pickText(language, "Διαθεσιμότητα", "Availability")
                                       : pickText(language, "Το Ναυτικό μου Βιογραφικό", "My Maritime CV"));
    m_list->clear();
    m_crewTitleBox = nullptr;
    m_roleField = nullptr;
    m_multiSelects.clear();
    m_storageButtons.clear();
    m_pdfCard = nullptr;
    QWidget* canvas = m_list->widget();
    if (m_loading) {
        m_list->column()->addWidget(buildLoadingBody(canvas), 1);
        return;
    }
    if (m_availabilityOnly)
        buildAvailabilityPage(canvas, language);
    else
        buildEditor(canvas, language);
    updateControls();
}

void MaritimeCvScreen::updateControls()
{
    // A focused button that goes disabled hands its focus on down the chain and the scroll area
    // follows it, far from where the user pressed; the page keeps the focus instead.
    if (QWidget* focused = QApplication::focusWidget(); (m_saving || m_pdfBusy) && focused && isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
    for (QPushButton* button : m_storageButtons)
        button->setEnabled(!m_saving && !m_pdfBusy);
    if (m_pdfCard)
        m_pdfCard->refresh(m_form, m_pdfBusy);
}

QCoro::Task<bool> MaritimeCvScreen::save(Account account)
{
    if (m_saving || m_loading)
        co_return false;
    if (!markProblems())
        co_return false;
    const QString language = cvScreenLanguage();
    // The form is the CV of the account it was loaded for: never written under another one.
    if (!m_formAccount.stillSame()) {
        TransientBar::show(this, pickText(language, "Η αποθήκευση απέτυχε.", "Could not save the CV."));
        co_return false;
    }
    m_saving = true;
    updateControls();
    ScreenGuard guard(this);
    // Each write after a wait is given up once another account is signed in.
    const AccountTurn turn;
    // The calendar step writes only for the user the save began with.
    const QString savingUid = turn.uid();
    QString message;
    bool calendarFailed = false;
    // The first storage write keeps the local copy, whatever the drive then answers.
    bool storedLocally = false;
    const auto givenUp = [this, &storedLocally]() {
        m_saving = false;
        updateControls();
        return storedLocally;
    };
    try {
        JsonValue data = m_form.toMap();
        Account driveAccount = account;
        if (!driveAccount) {
            // Without one the save still keeps the local and document copies.
            try {
                driveAccount = cvScreenDriveAccount();
            } catch (const AppError&) {
            }
        }
        QCoro::Task<MaritimeCvSaveResult> saving = MaritimeCvStorage::save(data, driveAccount, m_expectedVersion);
        MaritimeCvSaveResult result = co_await std::move(saving);
        storedLocally = true;
        if (!guard.ok())
            co_return storedLocally;
        if (result.conflictVersion) {
            QCoro::Task<std::optional<int>> asking = Dialogs::ask(
                this, pickText(language, "Υπάρχει αντίγραφο στο Drive", "A Drive copy already exists"),
                pickText(
                    language,
                    "Η φόρμα έχει διαφορετικά στοιχεία από το αντίγραφο στο Drive. Θέλεις να ενημερώσεις το Drive με τα στοιχεία της φόρμας;",
                    "This form differs from the Drive copy. Update Drive with the details from this form?"),
                {pickText(language, "Διατήρηση και των δύο", "Keep both copies"),
                 pickText(language, "Ενημέρωση Drive", "Update Drive")},
                true);
            const std::optional<int> choice = co_await std::move(asking);
            if (!guard.ok())
                co_return storedLocally;
            if (!turn.stillSame())
                co_return givenUp();
            if (choice == 1) {
                data = withCurrentPdf(std::move(data));
                QCoro::Task<MaritimeCvSaveResult> overwriting = MaritimeCvStorage::save(data, driveAccount,
                                                                                        result.conflictVersion);
                result = co_await std::move(overwriting);
                if (!guard.ok())
                    co_return storedLocally;
            }
        }

        // Keeping both copies keeps the old version, so the next save asks again.
        m_expectedVersion = result.version;
        if (!turn.stillSame())
            co_return givenUp();
        QCoro::Task<bool> syncing = syncCalendar(data, language, savingUid);
        calendarFailed = co_await std::move(syncing);
        if (!guard.ok())
            co_return storedLocally;
        // A PDF replaced or deleted while the save ran: its own save was skipped, so this one
        // writes the file as it is now rather than leave the stored CV naming the old one.
        for (JsonValue current = withCurrentPdf(data); current != data; current = withCurrentPdf(data)) {
            if (!turn.stillSame())
                co_return givenUp();
            data = std::move(current);
            QCoro::Task<MaritimeCvSaveResult> rewriting = MaritimeCvStorage::save(data, driveAccount,
                                                                                  m_expectedVersion);
            const MaritimeCvSaveResult rewritten = co_await std::move(rewriting);
            if (!guard.ok())
                co_return storedLocally;
            // A conflict keeps the version the drive refused; the local copy holds the file.
            if (!rewritten.conflictVersion)
                result = rewritten;
            m_expectedVersion = rewritten.version;
        }
        message = result.backedUp
            ? pickText(language, "Το βιογραφικό αποθηκεύτηκε στο Google Drive.", "CV saved to Google Drive.")
            : pickText(language, "Αποθηκεύτηκε στη συσκευή. Η ενημέρωση του Drive δεν ολοκληρώθηκε.",
                       "Saved on this device. The Drive update did not complete.");
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return storedLocally;
        debugLine(QStringLiteral("Maritime CV save failed: ") + errorText(error));
        message = pickText(language, "Η αποθήκευση απέτυχε.", "Could not save the CV.");
    }
    showSaveMessage(message, calendarFailed);
    m_saving = false;
    updateControls();
    co_return storedLocally;
}

JsonValue MaritimeCvScreen::withCurrentPdf(JsonValue data) const
{
    const JsonValue current = m_form.toMap();
    for (const char* key : {"pdfDriveId", "pdfName", "pdfDriveEmail"})
        data.insert(QString::fromLatin1(key), current.value(QString::fromLatin1(key)));
    return data;
}

QCoro::Task<> MaritimeCvScreen::restoreFromDrive()
{
    if (m_saving || m_loading)
        co_return;
    ScreenGuard guard(this);
    const QString language = cvScreenLanguage();
    QCoro::Task<bool> asking = Dialogs::confirm(
        this, pickText(language, "Επαναφορά βιογραφικού", "Restore CV"),
        pickText(
            language,
            "Θα φορτωθεί το αντίγραφο από το Drive στη φόρμα. Τυχόν αλλαγές που δεν έχουν ανέβει θα αντικατασταθούν.",
            "The Drive copy will be loaded into the form. Changes not backed up will be replaced."),
        pickText(language, "Επαναφορά", "Restore"), pickText(language, "Ακύρωση", "Cancel"));
    const bool confirmed = co_await std::move(asking);
    if (!guard.ok() || !confirmed)
        co_return;
    m_loading = true;
    build();
    Account account;
    try {
        account = cvScreenDriveAccount();
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Maritime CV restore without drive access: ") + errorText(error));
        m_loading = false;
        build();
        TransientBar::show(
            this, pickText(language, "Δεν υπάρχει πρόσβαση στο Google Drive.", "Google Drive access is unavailable."));
        co_return;
    }
    QCoro::Task<> loading = load(account, true);
    co_await std::move(loading);
}

QCoro::Task<> MaritimeCvScreen::editCustomSelection(QString group, std::optional<QString> editing)
{
    ScreenGuard guard(this);
    const QString language = cvScreenLanguage();
    QCoro::Task<std::optional<QString>> asking = MaritimeCvEntryDialog::ask(this, language, editing);
    const std::optional<QString> typed = co_await std::move(asking);
    if (!guard.ok() || !typed || typed->isEmpty())
        co_return;
    switch (changeMaritimeCvEntry(m_form.*maritimeCvGroup(group).custom, editing, *typed)) {
    case MaritimeCvEntryChange::Duplicate:
        TransientBar::show(this, pickText(language, "Η καταχώριση υπάρχει ήδη.", "Entry already exists."));
        break;
    case MaritimeCvEntryChange::Added:
    case MaritimeCvEntryChange::Replaced:
        refreshSelections();
        break;
    case MaritimeCvEntryChange::None:
        break;
    }
}

QCoro::Task<> MaritimeCvScreen::openSelection(QString group)
{
    QCoro::Task<> showing = MaritimeCvSelectionDialog::show(this, group);
    co_await std::move(showing);
}

void MaritimeCvScreen::setKeySelected(const QString& group, const QString& key, bool selected)
{
    std::set<QString>& keys = m_form.*maritimeCvGroup(group).keys;
    if (selected)
        keys.insert(key);
    else
        keys.erase(key);
    refreshSelections();
}

void MaritimeCvScreen::removeCustomEntry(const QString& group, const QString& entry)
{
    (m_form.*maritimeCvGroup(group).custom).removeOne(entry);
    refreshSelections();
}

void MaritimeCvScreen::refreshSelections()
{
    for (MaritimeCvMultiSelect* select : m_multiSelects)
        select->refresh(m_form);
    emit selectionsChanged();
}

} // namespace pelorin

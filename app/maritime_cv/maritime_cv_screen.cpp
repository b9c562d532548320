/*
 * Runs the CV editor page: it loads the stored CV into one form, lets the sections and the PDF
 * actions work on it, and saves it back. The m_loading and m_saving flags keep loads, restores and
 * saves apart. load() also notes the signed-in account, and save() refuses once that has changed.
 * build() recreates the widgets from the form after a load or a change of language or theme, while
 * updateControls() only adjusts the ones that exist. After a wait, the coroutines check a guard
 * before they touch the page again.
 */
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
#include "app/maritime_cv/maritime_cv_checks.h"
#include "app/maritime_cv/maritime_cv_editor_sections.h"
#include "app/maritime_cv/maritime_cv_entry_dialog.h"
#include "app/maritime_cv/maritime_cv_pdf_actions.h"
#include "app/maritime_cv/maritime_cv_save_workflow.h"
#include "app/maritime_cv/maritime_cv_selection_dialog.h"
#include "app/maritime_cv/maritime_cv_storage.h"
#include "app/ui/centred_list.h"
#include "app/ui/field_message.h"
#include "app/ui/dialogs.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/page_frame.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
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
    // save() and restoreFromDrive() call this inside a try block: a save goes on without an
    // account, a restore stops with a message.
    return authorizedDriveAccount();
}

// Whether the form replaces the drive copy that differs from it; a page gone keeps both.
QCoro::Task<bool> askReplaceDriveCopy(QPointer<MaritimeCvScreen> page, QString language)
{
    if (!page)
        co_return false;
    QCoro::Task<std::optional<int>> asking = Dialogs::ask(
        page, pickText(language, "Υπάρχει αντίγραφο στο Drive", "A Drive copy already exists"),
        pickText(
            language,
            "Η φόρμα έχει διαφορετικά στοιχεία από το αντίγραφο στο Drive. Θέλεις να ενημερώσεις το Drive με τα στοιχεία της φόρμας;",
            "This form differs from the Drive copy. Update Drive with the details from this form?"),
        {pickText(language, "Διατήρηση και των δύο", "Keep both copies"),
         pickText(language, "Ενημέρωση Drive", "Update Drive")},
        true);
    const std::optional<int> choice = co_await std::move(asking);
    // The number is the position in the list of labels, so 1 is "Update Drive" and the labels must
    // keep their order. Answer 0 and no answer at all both compare unequal and keep both copies.
    co_return choice == 1;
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
    // The order counts: the sections take the PDF actions, and build() uses both. The actions keep
    // a reference to m_form, so load() assigns into that object instead of putting another in its
    // place.
    m_pdf = new MaritimeCvPdfActions(*this, m_form);
    connect(m_pdf, &MaritimeCvPdfActions::changed, this, &MaritimeCvScreen::updateControls);
    m_sections = std::make_unique<MaritimeCvEditorSections>(*this, m_form, m_calendar, m_assignments, *m_pdf);
    build();
    connect(&LanguageController::instance(), &LanguageController::changed, this, &MaritimeCvScreen::build);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &MaritimeCvScreen::build);
    // Neither waits for the other.
    load(std::nullopt, false);
    loadCrewAssignments();
}

// Defined here, where the sections' header is included, because a unique_ptr can delete only a
// complete type.
MaritimeCvScreen::~MaritimeCvScreen() = default;

// Runs once from the constructor without an account, and again from restoreFromDrive() with one
// and the restore flag set. Both ways end by clearing m_loading and building the page, whether or
// not the read succeeded.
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
            // The version and the calendar flag belong to the form just loaded. The next save
            // passes the version on so that a differing drive copy is noticed. The flag lets a CV
            // loaded with the switch on and then switched off still reach the calendar once.
            m_expectedVersion = record.version;
            m_calendarSynced = m_form.syncBookedToGoogle;
            // The selected days were picked in the form that has just been replaced.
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
        // Only a restore, which the user asked for, tells of its failure; the first load just logs
        // it and opens the editor with the form as it is.
        if (restore)
            TransientBar::show(this,
                               pickText(language, "Δεν βρέθηκε διαθέσιμο αντίγραφο ή δεν υπάρχει πρόσβαση στο Drive.",
                                        "No available backup was found, or Drive access is unavailable."));
    }
    // Cleared before build(), which would otherwise draw the loading body again.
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
        // Only the crew title is refreshed, without a full build(), because this answer may arrive
        // while the user is already editing.
        m_sections->refreshCrewTitle();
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
    m_sections->clear(m_list);
    QWidget* canvas = m_list->widget();
    // While loading, the page holds nothing but the loading body, so the sections are not built
    // and there are no controls to update.
    if (m_loading) {
        m_list->column()->addWidget(buildLoadingBody(canvas), 1);
        return;
    }
    if (m_availabilityOnly)
        m_sections->buildAvailabilityPage(canvas, language);
    else
        m_sections->buildEditor(canvas, language);
    // New buttons know nothing of a running save or PDF action. Without this call, a change of
    // theme during a save would bring the storage buttons back enabled.
    updateControls();
}

void MaritimeCvScreen::updateControls()
{
    // A focused button that goes disabled hands its focus on down the chain and the scroll area
    // follows it, far from where the user pressed; the page keeps the focus instead.
    const bool pdfBusy = m_pdf->isBusy();
    if (QWidget* focused = QApplication::focusWidget(); (m_saving || pdfBusy) && focused && isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
    for (QPushButton* button : m_sections->storageButtons())
        button->setEnabled(!m_saving && !pdfBusy);
    m_pdf->refreshCard();
}

// The result says whether the local copy was written, not whether the drive took it: a save that
// reached only this device still returns true. A refused save returns false.
QCoro::Task<bool> MaritimeCvScreen::save(Account account)
{
    // A busy PDF action is no reason to refuse, since such an action saves its own change through
    // this screen. When it is turned away here because a save is running, that save picks up the
    // new PDF keys before it ends.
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
    // Set before the first wait, so a second press cannot start another save in between.
    m_saving = true;
    updateControls();
    ScreenGuard guard(this);
    if (!account) {
        // Without one the save still keeps the local and document copies.
        try {
            account = cvScreenDriveAccount();
        } catch (const AppError&) {
        }
    }
    // The page may be destroyed while the save waits, so the callbacks hold a weak pointer. With
    // the page gone they answer that it is not shown, keep both drive copies and return the data
    // unchanged.
    const QPointer<MaritimeCvScreen> page(this);
    const MaritimeCvSaveWorkflow workflow(
        language,
        {[page] { return !page.isNull(); }, [page, language] { return askReplaceDriveCopy(page, language); },
         [page](JsonValue data) { return page ? page->withCurrentPdf(std::move(data)) : data; }});
    // The map is a snapshot: what the user types while the save runs waits for the next save,
    // except for the PDF keys.
    QCoro::Task<MaritimeCvSaveOutcome> saving = workflow.save(
        {m_form.toMap(), account, m_expectedVersion, m_calendarSynced});
    const MaritimeCvSaveOutcome outcome = co_await std::move(saving);
    if (!guard.ok())
        co_return outcome.storedLocally;
    // There are two levels of optional here. An empty outer one means no drive write answered, so
    // the old version stays. A set outer one with nothing inside clears the version, because the
    // drive holds no copy to compare with.
    if (outcome.nextVersion)
        m_expectedVersion = *outcome.nextVersion;
    if (outcome.calendarSynced)
        m_calendarSynced = *outcome.calendarSynced;
    if (outcome.calendarFailure)
        TransientBar::show(this, *outcome.calendarFailure);
    if (outcome.message)
        showSaveMessage(*outcome.message, outcome.calendarFailure.has_value());
    m_saving = false;
    updateControls();
    co_return outcome.storedLocally;
}

// Only the three PDF keys come from the form as it is now. Everything else stays as it was when
// the save began, so later edits that markProblems() has not checked do not slip into the stored
// CV.
JsonValue MaritimeCvScreen::withCurrentPdf(JsonValue data) const
{
    const JsonValue current = m_form.toMap();
    for (const char* key : {"pdfDriveId", "pdfName", "pdfDriveEmail"})
        data.insert(QString::fromLatin1(key), current.value(QString::fromLatin1(key)));
    return data;
}

bool MaritimeCvScreen::markProblems()
{
    const std::vector<MaritimeCvProblem> problems = maritimeCvProblems(m_form,
                                                                       LanguageController::instance().language());
    // A faulty booked day is shown with the days typed together with it, its block built afresh.
    for (const MaritimeCvProblem& problem : problems) {
        // Empty days mean the problem is not tied to a booked day. When its days are the current
        // selection already, the page is not rebuilt and the fields stay in place.
        if (!problem.days.isEmpty() && problem.days != m_calendar.bookedSelection) {
            m_calendar.bookedSelection = problem.days;
            m_calendar.rangeStart.reset();
            // The field names looked up below carry this counter: when it goes from 4 to 5, the
            // phone field is sought as "booking-5-phone", so one left from the previous selection
            // cannot be taken for it.
            ++m_calendar.selectionCounter;
            build();
            break;
        }
    }
    std::vector<std::pair<QString, QWidget*>> fields;
    const auto add = [this, &fields](const QString& key, const QString& objectName) {
        // A field that is not on the page is left out; with no booking fields present the list
        // stays empty and nothing is scrolled to.
        if (auto* field = findChild<QWidget*>(objectName))
            fields.emplace_back(key, field);
    };
    for (const char* key : {"phone", "amount", "paid"})
        add(QLatin1String(key),
            QStringLiteral("booking-%1-%2").arg(m_calendar.selectionCounter).arg(QLatin1String(key)));
    FieldProblems shown;
    for (const MaritimeCvProblem& problem : problems)
        shown.push_back({problem.field, problem.message});
    showFieldProblems(shown, fields);
    bringIntoViewOnceShown(shown, fields);
    return problems.empty();
}

void MaritimeCvScreen::bringIntoViewOnceShown(const FieldProblems& problems,
                                              const std::vector<std::pair<QString, QWidget*>>& fields)
{
    QWidget* first = nullptr;
    // The order of the problems decides, not that of the fields: with problems for "amount" and
    // then "phone", the view goes to the amount. Once a field is found, later matches leave it
    // alone.
    for (const FieldProblem& problem : problems) {
        for (const auto& [key, field] : fields)
            first = !first && key == problem.field ? field : first;
    }
    if (!first)
        return;
    // The messages just placed, and a rebuilt page's widgets, are shown and laid out on the next
    // passes of the event loop; the view moved to the field before that stops short of it and
    // its message.
    QTimer::singleShot(0, first, [list = QPointer<CentredList>(m_list), first] {
        // The field is the timer's context object, so the call is dropped if the field is deleted
        // first. The list has no such tie and is checked here.
        if (!list)
            return;
        // Carries out the waiting layout requests now, so that the positions used for scrolling
        // are the final ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        list->ensureWidgetVisible(first);
        // The message is brought into view after the field, so that it is not left outside when
        // the field alone would have fitted.
        if (QLabel* message = fieldMessageLabel(first); message && message->isVisible())
            list->ensureWidgetVisible(message);
    });
}

// When the flag is set, save() has just shown the calendar's text, so this one waits for kShowFor,
// the time a message stays up. The pending timer is kept in m_followingMessage, where the next
// call can drop it.
void MaritimeCvScreen::showSaveMessage(const QString& message, bool afterCalendarMessage)
{
    // A later save's message is not followed by an earlier one's.
    m_followingMessage.reset();
    if (!afterCalendarMessage) {
        TransientBar::show(this, message);
        return;
    }
    // The bar shows one message at a time: the save's own follows the calendar's.
    m_followingMessage = TimerSource::instance().singleShot(TransientBar::kShowFor,
                                                            [this, message] { TransientBar::show(this, message); });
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
    // From here until the flag is cleared, save() refuses, so a form that is about to be replaced
    // cannot be written. build() swaps the editor for the loading body.
    m_loading = true;
    build();
    Account account;
    try {
        account = cvScreenDriveAccount();
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Maritime CV restore without drive access: ") + errorText(error));
        // This way out never reaches load(), so it has to clear the flag itself; otherwise the
        // page would stay on the loading body.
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
    // maritimeCvGroup() yields pointers to members of the form, so the same code serves whichever
    // group is named. The change goes straight into m_form and is stored only with the next save.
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
    // A set makes repeated calls harmless: selecting a key twice keeps one, and clearing an absent
    // key does nothing.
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
    // The removal above takes out the first equal entry and leaves the list alone when there is
    // none; the refresh runs either way.
    refreshSelections();
}

void MaritimeCvScreen::refreshSelections()
{
    m_sections->refreshSelections();
}

QCoro::Task<> MaritimeCvScreen::uploadPdf()
{
    // This and the next two methods are plain functions that hand back the actions' own task, so
    // the caller awaits that work directly and no guard is needed here.
    return m_pdf->upload();
}

QCoro::Task<> MaritimeCvScreen::previewPdf()
{
    return m_pdf->preview();
}

QCoro::Task<> MaritimeCvScreen::deletePdf()
{
    return m_pdf->remove();
}

bool MaritimeCvScreen::isPdfBusy() const
{
    return m_pdf->isBusy();
}

} // namespace pelorin

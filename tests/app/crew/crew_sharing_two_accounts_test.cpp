/*
 * Plays the owner and a crew member against one loopback server and checks what each sees after
 * the other has acted. Both accounts share one process and one navigator stack, so signIn switches
 * the user while pages opened by the other account stay alive beneath. The fixture opens views and
 * forms through the app's routes, and its helpers wait until loads have ended before a widget is
 * read. Where the member must stay signed in, the owner's calls go straight to the crew function
 * with a token of his own. The tests cover invitation, expiry, lost rights, edits to the boat and
 * removal.
 */
#include "app/account/callable_function.h"
#include "app/account/current_user.h"
#include "app/core/app_foreground.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/boats/boat_setup_screen.h"
#include "app/crew/crew_access_editor_screen.h"
#include "app/crew/crew_access_screen.h"
#include "app/crew/crew_task_editor_screen.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/equipment_services/boat_config_screen.h"
#include "app/dashboard/unified_shared_boat_screen.h"
#include "app/safety/marivo_alerts.h"
#include "app/shell/app_routes.h"
#include "app/store/account_database.h"
#include "app/ui/field_message.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/route_names.h"
#include "app/ui/section_table.h"
#include "app/ui/switch.h"
#include "tests/app/crew/crew_boat_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

using namespace pelorin;
using namespace pelorin::test;

namespace {

// This account is not yet a member of the boat when a test starts, so it can be invited;
// kCrewMemberB already belongs to it, and inviting that one is refused.
const QString kDeckhand = QStringLiteral("deck-d@example.com");

// The owner and a new crew member meet each other only through the app's own screens and the
// crew function on loopback: invitation, answer, tasks, a right taken away, the revoke.
class CrewSharingTwoAccountsTest : public CrewBoatFixture {
protected:
    // The process-wide databases and the backup scheduler are reset before the base fixture
    // starts, so nothing kept from an earlier test meets the new server. The routes must be
    // registered before a test calls makeNamed.
    void SetUp() override
    {
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        CrewBoatFixture::SetUp();
        registerAppRoutes();
        // Taken now, while the user signed in by the base fixture is still the owner; later signIn
        // calls change what CurrentUser answers.
        ownerUid = CurrentUser::instance().uid();
    }

    // The order matters: screens go first, then their deferred deletions, then the database closes
    // these set off, and the base fixture is torn down last. Resetting the singletons earlier
    // would pull them from under screens that still use them.
    void TearDown() override
    {
        closeScreens();
        runDeferredDeletes();
        // Each view's database closes after the view: let those closes end against the server.
        QCoreApplication::processEvents();
        SectionTable::resetForTesting();
        QuickAddTable::resetForTesting();
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        CrewBoatFixture::TearDown();
    }

    // The shared boat view of the workspace for whoever is signed in, once its first load ended.
    UnifiedSharedBoatScreen* openView()
    {
        const SharedBoatArguments arguments{
            crewObject({{"id", workspaceId}, {"name", "Αύρα"}, {"localBoatUuid", "local-boat"}}), std::nullopt,
            std::nullopt};
        // Builds the page from its route name and an argument map instead of calling a
        // constructor, so the route table and the conversion of the arguments are exercised too.
        auto* view = qobject_cast<UnifiedSharedBoatScreen*>(
            RootNavigator::instance().makeNamed(QLatin1String(routes::kSharedBoat), arguments.toMap()));
        // A function that returns a value cannot use the ASSERT macros, so the helpers here record
        // a failure with EXPECT and the caller checks the result.
        EXPECT_TRUE(view);
        // The wait for the page's result is kept in the fixture, so it outlives this function
        // while the page stays open.
        views.push_back(awaitInBackground(RootNavigator::instance().push(view)));
        settleView(view);
        return view;
    }

    static void settleView(UnifiedSharedBoatScreen* view)
    {
        // The end of loading alone is not enough: queued events must be delivered and replaced
        // widgets really deleted, or a later findChild could return a widget from before the
        // reload.
        EXPECT_TRUE(waitUntil([&] { return !view->isLoading(); }));
        QCoreApplication::processEvents();
        runDeferredDeletes();
    }

    static DashboardScreen* dashboardOf(UnifiedSharedBoatScreen* view)
    {
        // Null when the view has no page stack, or when a page other than the dashboard is on top,
        // so callers must test it. Ask again after a refresh rather than keep the old pointer.
        return view->pages() ? qobject_cast<DashboardScreen*>(view->pages()->currentPage()) : nullptr;
    }

    // The boat form as the user reaches it: the boat's settings, then its details card.
    BoatSetupScreen* openBoatForm(UnifiedSharedBoatScreen* view)
    {
        DashboardScreen* dashboard = dashboardOf(view);
        EXPECT_TRUE(dashboard);
        if (!dashboard)
            return nullptr;
        // The settings page goes onto the stack the dashboard lives in, the one the tests read
        // through view->pages(), and not onto the root stack that holds the whole view.
        RootNavigator& pages = RootNavigator::of(dashboard);
        pageWaits.push_back(awaitInBackground(pages.pushNamed(
            QLatin1String(routes::kBoatConfig),
            BoatPageArguments{dashboard->boatId(), dashboard->boatName(), QStringLiteral("en")}.toMap())));
        QWidget* settings = pages.currentPage();
        QAbstractButton* details = nullptr;
        // The card is looked up afresh on each round, after pending deletions, because the page
        // may replace it while loading. A click counts only once the card is enabled.
        EXPECT_TRUE(waitUntil([&] {
            runDeferredDeletes();
            details = settings->findChild<QAbstractButton*>(QStringLiteral("boatDetailsCard"));
            return details && details->isEnabled();
        }));
        if (!details)
            return nullptr;
        details->click();
        BoatSetupScreen* form = nullptr;
        // The form may be on top before it is ready for use. An enabled save button is taken as
        // the sign that its values can be read and edited.
        EXPECT_TRUE(waitUntil([&] {
            form = qobject_cast<BoatSetupScreen*>(pages.currentPage());
            auto* save = form ? form->findChild<QPushButton*>(QStringLiteral("saveButton")) : nullptr;
            return save && save->isEnabled();
        }));
        return form;
    }

    // The owner's program, signed in on its own computer, sends one operation of the crew
    // function while this program stays signed in as the member.
    JsonValue ownerProgramCalls(const QString& op, JsonValue arguments)
    {
        // The arguments are taken by value, so adding the operation's name leaves the caller's
        // object as it was.
        arguments.insert(QStringLiteral("op"), op);
        // The token is issued for the owner directly by the test server. CurrentUser is not
        // touched, so the member's open pages see no change of account.
        const QString token = server().issueIdToken(ownerUid, kCrewOwnerA);
        auto probe = startTask(callCallable(
            callableRequest(QStringLiteral("crewAccess"), arguments, token, std::chrono::seconds(60)),
            CallableFailureTexts{QStringLiteral("timed out"), QStringLiteral("unreadable"), QStringLiteral("failed")}));
        EXPECT_TRUE(waitUntil([&] { return probe->done; }));
        // A refused call fails the test here, with the operation's name; the function then returns
        // a default JsonValue, and the caller's own check of the roster entry stops the test.
        EXPECT_EQ(errorTextOf(probe->error), QString()) << op.toStdString();
        return probe->value.value_or(JsonValue());
    }

    // Every assistance inbox read of the workspace, true for those the function refused.
    std::vector<bool> inboxReadsOfWorkspace()
    {
        // The wrapped handler appends under the same mutex. A copy is returned, so the caller can
        // compare or alter it without holding the lock.
        std::lock_guard lock(inboxLog->mutex);
        return inboxLog->refused;
    }

    // Replaces the registered function with a wrapper around its own handler, so the answers stay
    // the real ones and only the outcome is noted. Call it before polling starts, or the first
    // reads go uncounted.
    void watchInboxReads()
    {
        auto original = server().service().functions().find("marivoChat");
        ASSERT_TRUE(original);
        // The wrapper holds the log through a shared pointer and copies the handler and the
        // workspace id. It therefore depends neither on the fixture object nor on the registry
        // entry it replaces.
        server().service().functions().replaceForTesting("marivoChat",
                                                         [log = inboxLog, workspace = workspaceId.toStdString(),
                                                          handler = original->handler](const cloud::CallContext& call) {
            // Only inbox reads that name this workspace are noted. Other operations, and reads for
            // other boats, pass through uncounted, since polling may go on for those after the
            // revoke.
            const auto op = call.data.find("op");
            const auto boat = call.data.find("boatId");
            const bool watched = op != call.data.end() && *op == "listMySosInbox" && boat != call.data.end()
                && *boat == workspace;
            // The entry is written after the handler has ended: false when it answered, true when
            // it threw. The exception is rethrown, so the client gets the same refusal as without
            // the wrapper.
            try {
                cloud::Json answer = handler(call);
                if (watched) {
                    std::lock_guard lock(log->mutex);
                    log->refused.push_back(false);
                }
                return answer;
            } catch (...) {
                if (watched) {
                    std::lock_guard lock(log->mutex);
                    log->refused.push_back(true);
                }
                throw;
            }
        });
    }

    struct InboxLog {
        std::mutex mutex;
        std::vector<bool> refused;
    };

    QString ownerUid;
    // Waits for the pages pushed on the root stack; those for pages inside a shared boat view are
    // kept in pageWaits.
    std::vector<std::shared_ptr<Awaited<QVariant>>> views;
    std::vector<std::shared_ptr<Awaited<QVariant>>> pageWaits;
    std::shared_ptr<InboxLog> inboxLog = std::make_shared<InboxLog>();
    // Null when the top page is of another type, which lets a test use it both to fetch an editor
    // and to check that the editor is still open.
    template <typename T> static T* onTop() { return qobject_cast<T*>(RootNavigator::instance().currentPage()); }

    // Every switch of the editor to exactly the keys given.
    static void grantOnly(CrewAccessEditorScreen* editor, const QSet<QString>& keys)
    {
        // A click on one switch may change others. Repeated passes put such switches right; one
        // that already has the wanted state is left alone, so further passes do no harm once
        // everything fits.
        for (int pass = 0; pass < 3; ++pass) {
            for (Switch* toggle : editor->findChildren<Switch*>(QRegularExpression(QStringLiteral("^permission_")))) {
                const QString key = toggle->objectName().mid(QStringLiteral("permission_").size());
                if (toggle->isChecked() != keys.contains(key))
                    toggle->click();
            }
        }
    }

    // The old text is selected first, so the typed text replaces it. The ASSERT leaves this helper
    // only: a missing field fails the test but does not stop the test body.
    static void type(QWidget* page, const char* field, const QString& text)
    {
        auto* line = page->findChild<QLineEdit*>(QLatin1String(field));
        ASSERT_TRUE(line);
        line->selectAll();
        typeText(line, text);
    }

    // Finds a member by the start of the card's subtitle, as the title holds the name, which tests
    // change or repeat. Null means no such card, and the tests use that to prove a removal.
    static ListTile* cardByEmail(QWidget* screen, const QString& email)
    {
        for (ListTile* card : cards(screen, QStringLiteral("memberCard"))) {
            if (card->subtitle().startsWith(email))
                return card;
        }
        return nullptr;
    }
};

} // namespace

// Follows one membership from invitation to revoke. The stack grows as the accounts alternate, so
// each page must be popped in turn before the other user's page is on top again.
TEST_F(CrewSharingTwoAccountsTest, AnInvitedMemberJoinsIsHeldToTheRightsGivenAndIsToldWhenRevoked)
{
    // The owner invites with a limited map: maintenance read and create, nothing else.
    signIn(kCrewOwnerA);
    CrewBoatScreen* members = openScreen(true, false);
    members->findChild<QPushButton*>(QStringLiteral("inviteByEmail"))->click();
    auto* invite = onTop<CrewAccessEditorScreen>();
    ASSERT_TRUE(invite);
    type(invite, "accessEmail", kDeckhand);
    type(invite, "accessFirstName", QStringLiteral("Νίκος"));
    type(invite, "accessLastName", QStringLiteral("Ζάχος"));
    // Sets the switches after the text fields and turns off anything the editor grants by default,
    // so the later refusal of maintenance.create can come only from the owner's change.
    grantOnly(invite, {QStringLiteral("maintenance.read"), QStringLiteral("maintenance.create")});
    invite->findChild<QPushButton*>(QStringLiteral("accessSave"))->click();
    // The editor leaves the stack only when the invitation was saved. The text after << is
    // evaluated on failure only, when the editor is still open, so the pointer is not used after
    // the page has gone.
    ASSERT_TRUE(waitUntil([&] { return RootNavigator::instance().currentPage() == members; }))
        << TransientBar::visibleText(invite).toStdString();
    settle(members);
    ASSERT_TRUE(cardTitled(members, QStringLiteral("inviteCard"), QStringLiteral("Νίκος Ζάχος")));

    // The member accepts on the crew page that lists the invitation.
    signIn(kDeckhand);
    auto* access = qobject_cast<CrewAccessScreen*>(
        RootNavigator::instance().makeNamed(QLatin1String(routes::kCrewAccess), CrewAccessArguments{}.toMap()));
    ASSERT_TRUE(access);
    auto accessClosed = awaitInBackground(RootNavigator::instance().push(access));
    ASSERT_TRUE(waitUntil([&] { return !access->isBusy(); }));
    auto* accept = access->findChild<QPushButton*>(QStringLiteral("inviteAccept0"));
    ASSERT_TRUE(accept);
    accept->click();
    // Due timers are fired on each round, so work the page has put off can run. Waiting for the
    // workspace row as well as for the idle state tells a successful answer from a failed one.
    ASSERT_TRUE(waitUntil([&] {
        fireDueTimers();
        return !access->isBusy() && access->findChild<QWidget*>(QStringLiteral("workspaceRow0"));
    }));

    // Back on the owner's members page: the member is listed without a refresh press.
    signIn(kCrewOwnerA);
    // Empties the record of calls, so the check below sees only those caused by coming back to the
    // page.
    takeOps();
    RootNavigator::instance().popPage(access);
    QCoreApplication::processEvents();
    settle(members);
    // Returning reloads boats, roster and tasks once each and in this order; a missing reload or a
    // doubled one fails.
    EXPECT_EQ(takeOps(), (std::vector<std::string>{"listBoats", "roster", "listTasks"}));
    ListTile* joined = cardByEmail(members, kDeckhand);
    ASSERT_TRUE(joined);
    // The name is the one the owner typed into the invitation, carried over to the member on
    // acceptance.
    EXPECT_EQ(joined->title(), QStringLiteral("Νίκος Ζάχος"));
    EXPECT_TRUE(cards(members, QStringLiteral("inviteCard")).empty());

    // The member starts a task; meanwhile the owner takes the create right away.
    signIn(kDeckhand);
    CrewBoatScreen* tasks = openScreen(false, true);
    EXPECT_EQ(errorCard(tasks), QString());
    tasks->findChild<QPushButton*>(QStringLiteral("newTask"))->click();
    auto* task = onTop<CrewTaskEditorScreen>();
    ASSERT_TRUE(task);
    typeText(task->findChild<QLineEdit*>(QStringLiteral("taskTitle")), QStringLiteral("Έλεγχος αντλίας"));
    const QString notes = QStringLiteral("Σεντίνα πρύμνης, φλοτέρ κολλάει");
    task->findChild<QPlainTextEdit*>(QStringLiteral("taskNotes"))->setPlainText(notes);

    // The owner's change goes to the function directly, without a page, so the member's task
    // editor stays on top with its typed text and knows nothing of the lost right.
    signIn(kCrewOwnerA);
    JsonValue entry;
    // The roster supplies the member's id and current revision, which the update has to send
    // along.
    const JsonValue roster = crewOk(QStringLiteral("roster"), onBoat()).value(QStringLiteral("members"));
    for (const JsonValue& member : roster.items()) {
        if (member.value(QStringLiteral("email")) == JsonValue(kDeckhand))
            entry = member;
    }
    ASSERT_TRUE(entry.isObject());
    // Sends the complete record with the changed rights. The permissions pass through the access
    // form, as they would from the editor, with maintenance.read as the one right given.
    crewOk(QStringLiteral("updateMember"),
           onBoat(crewObject(
               {{"memberId", entry.value(QStringLiteral("id"))},
                {"revision", entry.value(QStringLiteral("revision"))},
                {"role", "crew"},
                {"firstName", "Νίκος"},
                {"lastName", "Ζάχος"},
                {"phone", ""},
                {"crewTitle", "other"},
                {"customCrewTitle", ""},
                {"permissions",
                 CrewAccessForm::fromRecord(crewObject({{"permissions", crewObject({{"maintenance.read", true}})}}))
                     .permissions()}})));
    // The member is signed in again before the save, or it would go out under the owner's account
    // and not be refused.
    signIn(kDeckhand);
    task->findChild<QPushButton*>(QStringLiteral("taskSave"))->click();
    ASSERT_TRUE(waitUntil([&] { return task->findChild<QLabel*>(QStringLiteral("taskSaveFailureText")) != nullptr; }));
    EXPECT_EQ(task->findChild<QLabel*>(QStringLiteral("taskSaveFailureText"))->text(),
              QStringLiteral("Saving failed: Bad state: This needs the maintenance.create permission."));
    // A refused save must cost the member nothing: the same editor stays open, and title and notes
    // still hold what was typed.
    EXPECT_EQ(onTop<CrewTaskEditorScreen>(), task);
    EXPECT_EQ(task->findChild<QLineEdit*>(QStringLiteral("taskTitle"))->text(), QStringLiteral("Έλεγχος αντλίας"));
    EXPECT_EQ(task->findChild<QPlainTextEdit*>(QStringLiteral("taskNotes"))->toPlainText(), notes);

    // The owner removes the member from his members page (on this one stack, opened above the
    // member's pages); the member's next save says why it failed.
    signIn(kCrewOwnerA);
    // From here the variable means a second members page above the task editor; the first one
    // still lies further down the stack.
    members = openScreen(true, false);
    ListTile* card = cardByEmail(members, kDeckhand);
    ASSERT_TRUE(card);
    // The answer to the confirmation has to be set before the click, since the click is what asks
    // for it.
    Dialogs::answerNextConfirmForTesting(true);
    card->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^removeMember"))).at(0)->click();
    ASSERT_TRUE(waitUntil([&] { return !members->isLoading() && !cardByEmail(members, kDeckhand); }))
        << errorCard(members).toStdString();
    // Takes the owner's page off again, so the member's editor is on top for the next save.
    RootNavigator::instance().popPage(members);
    QCoreApplication::processEvents();
    ASSERT_EQ(onTop<CrewTaskEditorScreen>(), task);

    signIn(kDeckhand);
    task->findChild<QPushButton*>(QStringLiteral("taskSave"))->click();
    // The label from the first refusal is already there, so waiting for it to exist would succeed
    // at once with the old text. The wait looks for the new reason instead.
    ASSERT_TRUE(waitUntil([&] {
        auto* reason = task->findChild<QLabel*>(QStringLiteral("taskSaveFailureText"));
        return reason && reason->text().endsWith(QStringLiteral("Your access was revoked."));
    }));
    EXPECT_EQ(task->findChild<QLabel*>(QStringLiteral("taskSaveFailureText"))->text(),
              QStringLiteral("Saving failed: Bad state: Your access was revoked."));
    EXPECT_EQ(task->findChild<QPlainTextEdit*>(QStringLiteral("taskNotes"))->toPlainText(), notes);
    // Closes the editor to reach the task list beneath, whose refresh must report the revoke too
    // and not only a save.
    RootNavigator::instance().goBack();
    QCoreApplication::processEvents();
    tasks->findChild<QToolButton*>(QStringLiteral("crewBoatRefresh"))->click();
    settle(tasks);
    EXPECT_EQ(errorCard(tasks), QStringLiteral("Bad state: Your access was revoked."));
}

namespace {

// Every field of the boat form with a value unlike the boat's first one; a choice by the value
// its item carries.
const struct {
    const char* field;
    const char* value;
} kBoatFormEntries[] = {
    {"nameField", "Αύρα ΙΙ"},
    {"vesselTypeChoice", "Catamaran"},
    {"flagChoice", "Malta"},
    {"portOfRegistryField", "Βαλέτα"},
    {"registrationNumberField", "Ν.Π. 4411"},
    {"callSignField", "9HA1234"},
    {"mmsiField", "248000123"},
    {"hinField", "GR-XYZ98765E505"},
    {"eRegistryNumberField", "ER-3141"},
    {"lengthOverallField", "13.7"},
    {"grossTonnageField", "18.25"},
    {"maximumPersonsField", "10"},
    {"constructionYearField", "2009"},
    {"hullMaterialChoice", "aluminium"},
    {"eRegistryDateField", "2024-06-30"},
    {"crewRequiredChoice", "yes"},
    {"traditionalCertifiedChoice", "no"},
    {"qualifyingWoodenChoice", "yes"},
    {"imoNumberField", "9074729"},
    {"passengerBerthsField", "6"},
    {"certificateTypeField", "ΠΓΕ"},
    {"certificateNumberField", "ΠΓΕ-2025/77"},
    {"certificateAuthorityField", "Λιμεναρχείο Πειραιά"},
    {"certificateIssueDateField", "2025-03-01"},
    {"certificateExpiryDateField", "2027-03-01"},
    {"ownerLegalNameField", "Θάλασσα Α.Ε."},
    {"ownerTaxIdField", "099999999"},
    {"ownerRepresentativeField", "Ελένη Παππά"},
    {"ownerAddressField", "Ακτή Μιαούλη 10, Πειραιάς"},
    {"ownerPhoneField", "+302100000000"},
    {"ownerEmailField", "fleet@example.com"},
    {"registryActiveChoice", "no"},
    {"monthlyDeparturePermitChoice", "yes"},
};

// What the form shows in that field: a line's text, a choice's value.
QString shownEntry(QWidget* form, const char* field)
{
    // Reads both kinds of entry in one form the table can compare. A missing field gives a text
    // that is no value in the table, so it shows up as a mismatch instead of a null pointer.
    if (auto* line = form->findChild<QLineEdit*>(QLatin1String(field)))
        return line->text();
    if (auto* box = form->findChild<QComboBox*>(QLatin1String(field)))
        return box->currentData().toString();
    return QStringLiteral("<no field>");
}

} // namespace

// Checks the whole way of an edit: the owner's form, the server, the member's refresh and the
// member's own form. The member's view is opened first, so it holds the old values when the owner
// saves.
TEST_F(CrewSharingTwoAccountsTest, EveryBoatDetailTheOwnerEditsInTheSharedBoatReachesTheMemberAfterARefresh)
{
    setMemberRights(memberUid, R"({"configuration.read":true,"configuration.update":true,"maintenance.read":true})");
    signIn(kCrewMemberB);
    UnifiedSharedBoatScreen* memberView = openView();
    ASSERT_EQ(memberView->error(), std::nullopt);

    signIn(kCrewOwnerA);
    UnifiedSharedBoatScreen* ownerView = openView();
    ASSERT_EQ(ownerView->error(), std::nullopt);
    BoatSetupScreen* form = openBoatForm(ownerView);
    ASSERT_TRUE(form);
    // The table is the whole form: every entry the form shows for the boat's own row.
    QStringList shown;
    // Collects the fields by the endings of their names and keeps those visible within the form. A
    // new field without a row in the table then fails the comparison instead of going untested.
    for (QWidget* entry : form->findChildren<QWidget*>(QRegularExpression(QStringLiteral("(Field|Choice)$")))) {
        if (entry->isVisibleTo(form) && (qobject_cast<QLineEdit*>(entry) || qobject_cast<QComboBox*>(entry)))
            shown << entry->objectName();
    }
    QStringList listed;
    for (const auto& entry : kBoatFormEntries)
        listed << QString::fromUtf8(entry.field);
    // The form's order of widgets and the table's order need not agree; only the sets of names
    // matter, so both are sorted.
    shown.sort();
    listed.sort();
    EXPECT_EQ(shown, listed);
    for (const auto& entry : kBoatFormEntries) {
        SCOPED_TRACE(entry.field);
        const QString value = QString::fromUtf8(entry.value);
        // If the boat already had this value, the check at the end would pass without any edit
        // having reached the member.
        ASSERT_NE(shownEntry(form, entry.field), value) << "the edit changes it";
        if (auto* line = form->findChild<QLineEdit*>(QLatin1String(entry.field))) {
            line->setText(value);
            continue;
        }
        auto* box = form->findChild<QComboBox*>(QLatin1String(entry.field));
        ASSERT_TRUE(box);
        // A choice is picked by the data it carries, as its visible text depends on the language.
        // findData gives -1 for a value the list does not hold, and the check stops there.
        const int index = box->findData(value);
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the
        // user. The test emits it, so a form listening for that signal takes the edit as real.
        emit box->activated(index);
    }
    form->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return ownerView->pages()->currentPage() != form; }))
        << TransientBar::visibleText(form).toStdString();
    // Removing the owner's view brings the member's view, opened earlier and never closed, back to
    // the top.
    RootNavigator::instance().popPage(ownerView);
    QCoreApplication::processEvents();
    runDeferredDeletes();

    // The member's view still shows the boat as first read; its refresh brings every value.
    signIn(kCrewMemberB);
    ASSERT_EQ(RootNavigator::instance().currentPage(), memberView);
    DashboardScreen* dashboard = dashboardOf(memberView);
    ASSERT_TRUE(dashboard);
    // The old name proves that the view had not picked up the change by itself, so the new one
    // below is the work of the refresh.
    EXPECT_EQ(dashboard->boatName(), QStringLiteral("Αύρα"));
    dashboard->findChild<QAbstractButton*>(QStringLiteral("refreshButton"))->click();
    settleView(memberView);
    ASSERT_EQ(memberView->error(), std::nullopt);
    // The dashboard is asked for again, because the refresh may have replaced the page the earlier
    // pointer names.
    ASSERT_TRUE(dashboardOf(memberView));
    EXPECT_EQ(dashboardOf(memberView)->boatName(), QStringLiteral("Αύρα ΙΙ"));
    BoatSetupScreen* seen = openBoatForm(memberView);
    ASSERT_TRUE(seen);
    for (const auto& entry : kBoatFormEntries)
        EXPECT_EQ(shownEntry(seen, entry.field), QString::fromUtf8(entry.value)) << entry.field;
}

// The base fixture has signed the owner in, so the members page can be opened at once. Afterwards
// the member's record is read from his own side, to show that the refused invitation changed
// nothing.
TEST_F(CrewSharingTwoAccountsTest, ReInvitingAMemberIsRefusedOnTheEditorThatStaysOpenWithWhatWasTyped)
{
    CrewBoatScreen* members = openScreen(true, false);
    members->findChild<QPushButton*>(QStringLiteral("inviteByEmail"))->click();
    auto* invite = onTop<CrewAccessEditorScreen>();
    ASSERT_TRUE(invite);
    type(invite, "accessEmail", kCrewMemberB);
    type(invite, "accessFirstName", QStringLiteral("Άλλος"));
    grantOnly(invite, {QStringLiteral("maintenance.read")});
    // Clears the calls made while the pages were opened, so the save can be shown to send a single
    // invite and reload nothing after the refusal.
    takeOps();
    invite->findChild<QPushButton*>(QStringLiteral("accessSave"))->click();
    const QString refused = QStringLiteral(
        "Saving failed: Bad state: This e-mail already belongs to a member of this boat.");
    ASSERT_TRUE(waitUntil([&] { return TransientBar::visibleText(invite) == refused; }))
        << TransientBar::visibleText(invite).toStdString();
    EXPECT_EQ(takeOps(), std::vector<std::string>{"invite"});
    EXPECT_EQ(onTop<CrewAccessEditorScreen>(), invite);
    auto* email = invite->findChild<QLineEdit*>(QStringLiteral("accessEmail"));
    EXPECT_EQ(email->text(), kCrewMemberB);
    // The refusal is also shown at the e-mail field, the entry that has to change. The save button
    // stays enabled, so the owner can correct it and try again.
    ASSERT_TRUE(fieldMessageLabel(email));
    EXPECT_TRUE(fieldMessageLabel(email)->isVisibleTo(invite));
    EXPECT_EQ(invite->findChild<QLineEdit*>(QStringLiteral("accessFirstName"))->text(), QStringLiteral("Άλλος"));
    EXPECT_TRUE(invite->findChild<QPushButton*>(QStringLiteral("accessSave"))->isEnabled());

    // The member keeps his name, role and rights.
    RootNavigator::instance().goBack();
    QCoreApplication::processEvents();
    settle(members);
    ListTile* card = cardByEmail(members, kCrewMemberB);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title(), QStringLiteral("Βασίλης Παπάς"));
    signIn(kCrewMemberB);
    const JsonValue listed = crewOk(QStringLiteral("listBoats")).value(QStringLiteral("boats"));
    // Guards the at(0) calls below and shows that the refused invitation did not list the boat a
    // second time.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.at(0).value(QStringLiteral("permissions")).value(QStringLiteral("maintenance.read")),
              JsonValue(true));
    // The title, like the name and the right above, is the one from before: the name typed in the
    // invitation has not replaced any of it.
    EXPECT_EQ(listed.at(0).value(QStringLiteral("crewTitle")), JsonValue(QStringLiteral("deckhand")));
}

// Tests the limit from both sides: the invited account cannot accept any more, and the owner is
// not blocked by the old invitation when he sends a new one.
TEST_F(CrewSharingTwoAccountsTest, AnInvitationOlderThanSevenDaysIsRefusedAndTheEMailMayBeInvitedAgain)
{
    CrewBoatScreen* members = openScreen(true, false);
    members->findChild<QPushButton*>(QStringLiteral("inviteByEmail"))->click();
    auto* invite = onTop<CrewAccessEditorScreen>();
    ASSERT_TRUE(invite);
    type(invite, "accessEmail", kDeckhand);
    type(invite, "accessFirstName", QStringLiteral("Νίκος"));
    invite->findChild<QPushButton*>(QStringLiteral("accessSave"))->click();
    ASSERT_TRUE(waitUntil([&] { return RootNavigator::instance().currentPage() == members; }));
    settle(members);
    ASSERT_TRUE(cardTitled(members, QStringLiteral("inviteCard"), QStringLiteral("Νίκος")));

    // The member opens the invitation a week and a second later; the server's clock says so.
    signIn(kDeckhand);
    auto* access = qobject_cast<CrewAccessScreen*>(
        RootNavigator::instance().makeNamed(QLatin1String(routes::kCrewAccess), CrewAccessArguments{}.toMap()));
    ASSERT_TRUE(access);
    auto accessClosed = awaitInBackground(RootNavigator::instance().push(access));
    ASSERT_TRUE(waitUntil([&] { return !access->isBusy(); }));
    ASSERT_TRUE(access->findChild<QPushButton*>(QStringLiteral("inviteAccept0")));
    // One second past the limit: 7 × 24 hours is 604,800 seconds, and the clock moves 604,801. The
    // page was loaded before, so its accept button is still there to be pressed.
    time().advance(std::chrono::hours(7 * 24) + std::chrono::seconds(1));
    // Signs in again after the jump, so the accept is sent with a session from the new time and is
    // judged by the age of the invitation.
    signIn(kDeckhand);
    access->findChild<QPushButton*>(QStringLiteral("inviteAccept0"))->click();
    // The error label may exist while hidden, so the wait asks for it to be visible before its
    // text is read.
    ASSERT_TRUE(waitUntil([&] {
        auto* error = access->findChild<QLabel*>(QStringLiteral("crewAccessErrorText"));
        return !access->isBusy() && error && error->isVisibleTo(access);
    }));
    EXPECT_EQ(access->findChild<QLabel*>(QStringLiteral("crewAccessErrorText"))->text(),
              QStringLiteral("Bad state: This invitation has expired. Ask for a new one."));
    // No workspace row appears, so the refusal gave no partial access.
    EXPECT_FALSE(access->findChild<QWidget*>(QStringLiteral("workspaceRow0")));
    access->findChild<QAbstractButton*>(QStringLiteral("crewAccessRefresh"))->click();
    ASSERT_TRUE(waitUntil([&] { return !access->isBusy(); }));
    QCoreApplication::processEvents();
    runDeferredDeletes();
    EXPECT_FALSE(access->findChild<QPushButton*>(QStringLiteral("inviteAccept0"))) << "no longer pending";

    // The owner no longer sees it pending and invites the e-mail again.
    signIn(kCrewOwnerA);
    // Coming back to the members page reloads it, and the expired invitation is then gone without
    // any action by the owner.
    RootNavigator::instance().popPage(access);
    QCoreApplication::processEvents();
    settle(members);
    EXPECT_TRUE(cards(members, QStringLiteral("inviteCard")).empty());
    members->findChild<QPushButton*>(QStringLiteral("inviteByEmail"))->click();
    invite = onTop<CrewAccessEditorScreen>();
    ASSERT_TRUE(invite);
    type(invite, "accessEmail", kDeckhand);
    type(invite, "accessFirstName", QStringLiteral("Νίκος"));
    invite->findChild<QPushButton*>(QStringLiteral("accessSave"))->click();
    // The same e-mail is accepted this time. An expired invitation that still counted as pending
    // would keep the editor open here.
    ASSERT_TRUE(waitUntil([&] { return RootNavigator::instance().currentPage() == members; }))
        << TransientBar::visibleText(invite).toStdString();
    settle(members);
    EXPECT_TRUE(cardTitled(members, QStringLiteral("inviteCard"), QStringLiteral("Νίκος")));
}

namespace {

// The pictures a configuration card carries beside its texts: its leading sign and the chevron or
// pencil that says a tap opens something.
int configCardSigns(QWidget* card)
{
    int signs = 0;
    for (QLabel* label : card->findChildren<QLabel*>()) {
        // Labels that only carry text have a null pixmap and are skipped, and so are pictures
        // hidden within the card.
        if (!label->pixmap().isNull() && label->isVisibleTo(card))
            ++signs;
    }
    return signs;
}

} // namespace

// A member who may only look at the boat's settings sees nothing that offers to edit, and a tap
// says why; once the owner takes the edit right away on his own computer, the member's next
// save is refused and the open page drops its save controls and pencils at once.
TEST_F(CrewSharingTwoAccountsTest, TheConfigurationPageOffersEditingOnlyWithTheRightAndFollowsItsLoss)
{
    // Stops at the settings page, where openBoatForm goes on to the form. It waits until loading
    // has ended, so a control missing afterwards is missing for want of a right and not because
    // the page is still being built.
    const auto openConfig = [&](UnifiedSharedBoatScreen* view) -> BoatConfigScreen* {
        DashboardScreen* dashboard = dashboardOf(view);
        EXPECT_TRUE(dashboard);
        if (!dashboard)
            return nullptr;
        RootNavigator& pages = RootNavigator::of(dashboard);
        pageWaits.push_back(awaitInBackground(pages.pushNamed(
            QLatin1String(routes::kBoatConfig),
            BoatPageArguments{dashboard->boatId(), dashboard->boatName(), QStringLiteral("en")}.toMap())));
        auto* config = qobject_cast<BoatConfigScreen*>(pages.currentPage());
        // The null check comes first, so a page of another type fails the test without being
        // dereferenced.
        EXPECT_TRUE(config && waitUntil([&] { return !config->isLoading(); }));
        QCoreApplication::processEvents();
        runDeferredDeletes();
        return config;
    };
    // Looks the control up on each call, because the page adds and removes controls as the rights
    // change and a kept pointer could outlive its widget.
    const auto card = [](BoatConfigScreen* config, const char* name) {
        return config->findChild<QAbstractButton*>(QLatin1String(name));
    };

    setMemberRights(memberUid, R"({"configuration.read":true,"maintenance.read":true})");
    signIn(kCrewMemberB);
    UnifiedSharedBoatScreen* view = openView();
    ASSERT_EQ(view->error(), std::nullopt);
    BoatConfigScreen* config = openConfig(view);
    ASSERT_TRUE(config);
    // The two save controls are withheld in different ways: saveAction exists but is hidden, while
    // saveButton is not in the page at all.
    EXPECT_FALSE(card(config, "saveAction")->isVisibleTo(config));
    EXPECT_FALSE(card(config, "saveButton"));
    EXPECT_EQ(configCardSigns(card(config, "boatDetailsCard")), 1) << "no chevron";
    EXPECT_EQ(configCardSigns(card(config, "equipmentCard_port")), 0) << "no pencil";
    for (const char* name : {"boatDetailsCard", "equipmentCard_port"}) {
        SCOPED_TRACE(name);
        // The cards still react to a tap without the right: they explain the refusal, and the page
        // on top stays the same.
        card(config, name)->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(TransientBar::visibleText(config),
                  QStringLiteral("View only: changing this needs the “Boat settings: Edit” right."));
        EXPECT_EQ(view->pages()->currentPage(), config);
    }
    // Leaves the settings page, so that it is opened anew once the view has been refreshed with
    // the wider rights.
    view->pages()->goBack();
    QCoreApplication::processEvents();
    runDeferredDeletes();

    // The first save makes the boat's configuration record and rebuilds the default service
    // records, which are maintenance records.
    const char* const maintenance = R"("maintenance.read":true,"maintenance.create":true,"maintenance.update":true,)"
                                    R"("maintenance.delete":true)";
    setMemberRights(
        memberUid,
        (std::string(R"({"configuration.read":true,"configuration.create":true,"configuration.update":true,)")
         + maintenance + "}")
            .c_str());
    // The rights were changed on the server only; the refresh makes the open view read them before
    // the page is built again.
    dashboardOf(view)->findChild<QAbstractButton*>(QStringLiteral("refreshButton"))->click();
    settleView(view);
    config = openConfig(view);
    ASSERT_TRUE(config);
    EXPECT_TRUE(card(config, "saveAction")->isVisibleTo(config));
    // One picture now, where the same card had none before: the pencil that comes with the right
    // to edit.
    EXPECT_EQ(configCardSigns(card(config, "equipmentCard_port")), 1);

    // The owner takes the right away; the member's page learns it from the refused save.
    setMemberRights(memberUid, (std::string(R"({"configuration.read":true,)") + maintenance + "}").c_str());
    card(config, "flagSwitch_watermaker")->click();
    QCoreApplication::processEvents();
    card(config, "saveButton")->click();
    // Waits for the message and for the end of the save, since the page must have finished with
    // the refusal before its controls are judged.
    ASSERT_TRUE(waitUntil([&] { return !TransientBar::visibleText(config).isEmpty() && !config->isSaving(); }));
    EXPECT_EQ(TransientBar::visibleText(config),
              QStringLiteral("Bad state: This needs the configuration.create permission."));
    // The controls go shortly after the message, through work that needs due timers to run, so the
    // wait fires them on each round.
    ASSERT_TRUE(waitUntil([&] {
        fireDueTimers();
        return !card(config, "saveAction")->isVisibleTo(config);
    }));
    EXPECT_FALSE(card(config, "saveButton"));
    EXPECT_EQ(configCardSigns(card(config, "equipmentCard_port")), 0);
    EXPECT_EQ(view->pages()->currentPage(), config) << "the page stays open";
}

// The owner removes the member while the member's program has the shared boat open and its
// assistance inbox polled; every next action of the member there says why, and the polling ends.
TEST_F(CrewSharingTwoAccountsTest, AfterTheRevokeTheMembersSharedBoatSaysSoAndItsInboxIsPolledNoMore)
{
    setMemberRights(memberUid, R"({"configuration.read":true,"configuration.update":true,"maintenance.read":true})");
    // Set before anything polls, so the list holds each read of this boat's inbox from the first
    // one on.
    watchInboxReads();
    signIn(kCrewMemberB);
    UnifiedSharedBoatScreen* view = openView();
    ASSERT_EQ(view->error(), std::nullopt);
    int polls = 0;
    // Counts each finished load of the alerts, whether or not it read this boat's inbox, so the
    // end of a poll can be told even when the boat is no longer asked about.
    QObject::connect(&MarivoAlerts::instance(), &MarivoAlerts::loadEnded, &MarivoAlerts::instance(),
                     [&polls] { ++polls; });
    AppForeground::instance().setForeground(true);
    MarivoAlerts::instance().start();
    // One successful read must come before the revoke; without it, silence afterwards would prove
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return !inboxReadsOfWorkspace().empty(); }));
    EXPECT_EQ(inboxReadsOfWorkspace(), std::vector<bool>{false});
    BoatSetupScreen* form = openBoatForm(view);
    ASSERT_TRUE(form);
    // An unsaved edit is put in before the access goes, to show later that the refused save leaves
    // it in the form.
    form->findChild<QLineEdit*>(QStringLiteral("callSignField"))->setText(QStringLiteral("SV9999"));

    JsonValue entry;
    // The owner acts from outside this program, so the member's session, form and polling run on
    // without any local sign that the access has ended.
    const JsonValue roster = ownerProgramCalls(QStringLiteral("roster"), onBoat()).value(QStringLiteral("members"));
    for (const JsonValue& member : roster.items()) {
        if (member.value(QStringLiteral("id")) == JsonValue(memberUid))
            entry = member;
    }
    ASSERT_TRUE(entry.isObject());
    // The revoke sends the revision just read from the roster together with the member's id.
    ownerProgramCalls(
        QStringLiteral("revokeMember"),
        onBoat(crewObject({{"memberId", memberUid}, {"revision", entry.value(QStringLiteral("revision"))}})));

    // A form's save.
    form->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return !TransientBar::visibleText(form).isEmpty(); }));
    EXPECT_EQ(TransientBar::visibleText(form),
              QStringLiteral("Could not save the boat: Bad state: Your access was revoked."));
    EXPECT_EQ(view->pages()->currentPage(), form);
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("callSignField"))->text(), QStringLiteral("SV9999"));

    // The dashboard's refresh, then the retry of the page it leaves.
    view->pages()->goBack();
    view->pages()->goBack();
    QCoreApplication::processEvents();
    DashboardScreen* dashboard = dashboardOf(view);
    ASSERT_TRUE(dashboard);
    dashboard->findChild<QAbstractButton*>(QStringLiteral("refreshButton"))->click();
    // The refresh ends in an error, and the view then shows its error page in place of the
    // dashboard.
    settleView(view);
    EXPECT_EQ(view->error(), std::optional<QString>(QStringLiteral("Bad state: Your access was revoked.")));
    auto* shown = view->findChild<QLabel*>(QStringLiteral("loadError"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(), QStringLiteral("Bad state: Your access was revoked."));
    // No retry can bring the access back: the page gives the reason and the way back only.
    EXPECT_FALSE(view->findChild<QAbstractButton*>(QStringLiteral("retryButton")));
    // The way back must be there and visible, or the member would be stuck on a page with no
    // action left.
    auto* back = view->findChild<QAbstractButton*>(QStringLiteral("backButton"));
    ASSERT_TRUE(back && back->isVisibleTo(view));

    // At most one refused read of the boat's inbox, then none over several poll periods.
    for (int period = 0; period < 8; ++period) {
        // The count is taken before the clock moves and each round waits for a load to end.
        // Without that wait several intervals could run together, and the silence would be tested
        // for fewer than eight polls.
        const int before = polls;
        time().advance(MarivoAlerts::kRefreshInterval);
        ASSERT_TRUE(waitUntil([&] { return polls > before; }));
    }
    std::vector<bool> after = inboxReadsOfWorkspace();
    // Drops the successful read made before the revoke; the wait above made sure the list is not
    // empty. What is left may hold one entry, which has to be a refusal.
    after.erase(after.begin());
    EXPECT_LE(after.size(), 1u) << ::testing::PrintToString(after);
    for (const bool refused : after)
        EXPECT_TRUE(refused);
}

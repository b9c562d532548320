/*
 * Drives the crew page of a boat and its access editor through their widgets, and checks both what
 * they show and which crew operations they sent. A test signs in, opens the page, empties the
 * operation log with takeOps, presses something, lets the page settle and compares the log. The
 * signed-in account, the page stack, the language and the clock are shared by the whole program,
 * so helpers that switch the account change what later presses do. Waiting goes through waitUntil,
 * settle, fireDueTimers and the test clock, because loads and saves finish only after further
 * events.
 */
#include "app/account/assistance_profile_port.h"
#include "app/crew/crew_access_editor_screen.h"
#include "app/store/records_notifier.h"
#include "app/ui/notification_center_button.h"
#include "app/ui/field_message.h"
#include "app/ui/switch.h"
#include "tests/app/crew/crew_boat_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <string_view>

using namespace pelorin;
using namespace pelorin::test;

namespace {

// Adds lookups by object name to the boat fixture. The widgets are found by strings such as
// "accessEmail" or "permission_documents.read", so renaming one in the screens makes a lookup
// return null here instead of failing to compile.
class CrewBoatMembersTest : public CrewBoatFixture {
protected:
    // The cast gives null when the page in front is of another type. Tests use that both to assert
    // that an editor opened and, by comparing pointers, that a refused save left the same editor
    // in front.
    CrewAccessEditorScreen* editorOnTop()
    {
        return qobject_cast<CrewAccessEditorScreen*>(RootNavigator::instance().currentPage());
    }

    // The ASSERT inside returns only from this helper. A missing field is reported as a failure,
    // but the calling test goes on with its next line.
    static void type(QWidget* editor, const char* field, const QString& text)
    {
        auto* line = editor->findChild<QLineEdit*>(QLatin1String(field));
        ASSERT_TRUE(line);
        // Selecting everything first makes the typed text replace the old content, so a field can
        // be typed into twice and hold only the second text.
        line->selectAll();
        typeText(line, text);
    }

    // Chooses by the id stored as item data, such as "chef", so the choice does not depend on the
    // language of the visible titles.
    static void chooseTitle(QWidget* editor, const char* id)
    {
        auto* box = editor->findChild<QComboBox*>(QStringLiteral("accessCrewTitle"));
        ASSERT_TRUE(box);
        const int index = box->findData(QLatin1String(id));
        // findData gives -1 for an id that is not in the box, and setting that index would clear
        // the selection instead of failing.
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand for handlers that listen to it.
        emit box->activated(index);
        // Work queued by the choice and pending deletions run before returning. Look widgets up
        // again afterwards, because a pointer taken before the choice may no longer be valid.
        QCoreApplication::processEvents();
        runDeferredDeletes();
    }

    // Returns null when the editor has no switch for the key. The tests use the result directly,
    // so a missing key ends in a null access and not in a readable failure.
    static Switch* permissionSwitch(QWidget* editor, const char* key)
    {
        return editor->findChild<Switch*>(QStringLiteral("permission_") + QLatin1String(key));
    }

    // The member's or invitation's record in the owner's roster, by e-mail.
    JsonValue rosterEntry(const char* list, const QString& email)
    {
        // This changes the account for the whole program and leaves the owner signed in. A test
        // acting as someone else has to sign in again after the call.
        signIn(kCrewOwnerA);
        const JsonValue roster = crewOk(QStringLiteral("roster"), onBoat());
        const JsonValue entries = roster.value(QLatin1String(list));
        for (const JsonValue& entry : entries.items()) {
            // The match is on the whole e-mail and the first hit wins. Spaces kept around a stored
            // address would therefore make the entry impossible to find.
            if (entry.value(QStringLiteral("email")) == JsonValue(email))
                return entry;
        }
        // No match gives a default value and no failure of its own; the caller's comparison of a
        // field such as "firstName" then fails.
        return JsonValue();
    }
};

} // namespace

// Runs the same checks for the owner and the captain from a table, then handles the crew member
// separately, because his page has no member cards to compare.
TEST_F(CrewBoatMembersTest, EachViewerSeesTheLocksOfItsRoleAndCrewSeeNoMembersAndAskForNoRoster)
{
    // Member cards by e-mail: locked or not, for each viewer; the owner's entry is his own.
    const struct {
        const QString& viewer;
        bool ownerCardLocked;
        bool captainCardLocked;
        bool crewCardLocked;
    } viewers[] = {
        {kCrewOwnerA, true, false, false},
        {kCrewCaptainC, true, true, false},
    };
    for (const auto& viewer : viewers) {
        SCOPED_TRACE(viewer.viewer.toStdString());
        signIn(viewer.viewer);
        // Drops what was logged before, so that the comparison below covers the opening of the
        // page alone.
        takeOps();
        CrewBoatScreen* screen = openScreen(true, false);
        EXPECT_EQ(errorCard(screen), QString());
        const std::vector<std::string> ops = takeOps();
        EXPECT_EQ(ops, (std::vector<std::string>{"listBoats", "roster", "listTasks"}));
        const std::vector<ListTile*> members = cards(screen, QStringLiteral("memberCard"));
        ASSERT_EQ(members.size(), 3u);
        // Tells whether a card is locked and also checks a rule: a card carries either the lock
        // sign or the remove button, never both and never neither. The object names end in a
        // varying part, hence the match on their beginning.
        const auto locked = [&](ListTile* card) {
            const bool sign
                = !card->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^lockedMember"))).isEmpty();
            const bool remove
                = !card->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^removeMember"))).isEmpty();
            EXPECT_NE(sign, remove) << card->title().toStdString();
            return sign;
        };
        // The owner's entry is expected first in the list. The other two cards are found by title,
        // so their order does not matter.
        EXPECT_EQ(locked(members[0]), viewer.ownerCardLocked);
        // To the owner his entry is his account; a captain sees the position the roster gives.
        EXPECT_EQ(members[0]->title(), &viewer.viewer == &kCrewOwnerA ? kCrewOwnerA : QStringLiteral("Owner"));
        ListTile* captain = cardTitled(screen, QStringLiteral("memberCard"), QStringLiteral("Κώστας Παπάς"));
        ListTile* crew = cardTitled(screen, QStringLiteral("memberCard"), QStringLiteral("Βασίλης Παπάς"));
        // Both lookups give null when no card has the title, so this must come before the cards
        // are used.
        ASSERT_TRUE(captain && crew);
        EXPECT_EQ(locked(captain), viewer.captainCardLocked);
        EXPECT_EQ(locked(crew), viewer.crewCardLocked);
        EXPECT_EQ(crew->subtitle(), kCrewMemberB + QStringLiteral(" • +30 690 • Deckhand"));
        // A locked card opens nothing; an open one its editor.
        captain->click();
        // The page under test stands at depth 2 above the base page. For the owner the captain's
        // card is open, so the click gives 3; for the captain it is locked and the depth stays 2.
        EXPECT_EQ(RootNavigator::instance().depth(), viewer.captainCardLocked ? 2 : 3);
        // Goes back to the base page whether or not an editor opened, so the depth counted for the
        // next viewer starts from 1 again.
        while (RootNavigator::instance().depth() > 1)
            RootNavigator::instance().pop();
        runDeferredDeletes();
    }

    // The crew member's page must leave the roster out of its requests, not merely hide the
    // section. The exact list of operations proves that, where the missing widget alone would not.
    signIn(kCrewMemberB);
    takeOps();
    CrewBoatScreen* screen = openScreen(true, false);
    EXPECT_EQ(errorCard(screen), QString());
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("crewMembersSection")));
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("crewTasksSection")));
    EXPECT_EQ(takeOps(), (std::vector<std::string>{"listBoats", "listTasks"}));
}

// Covers both destructive buttons, first refused and then confirmed, and afterwards the view of
// the person who was removed.
TEST_F(CrewBoatMembersTest, RemovingAndCancellingGoThroughTheConfirmationAndARevokedMemberIsToldSo)
{
    crewOk(QStringLiteral("invite"),
           onBoat(crewObject({{"email", "cook@example.com"},
                              {"role", "crew"},
                              {"crewTitle", "chef"},
                              {"permissions", crewObject({{"maintenance.read", true}})}})));
    signIn(kCrewMemberB);
    // Opened while the member still has access and kept open during the owner's steps. Its refresh
    // at the end is thus a load by a page that had worked before the removal.
    CrewBoatScreen* crewView = openScreen(false, true);
    EXPECT_EQ(errorCard(crewView), QString());

    signIn(kCrewOwnerA);
    CrewBoatScreen* screen = openScreen(true, false);
    ASSERT_EQ(cards(screen, QStringLiteral("inviteCard")).size(), 1u);
    EXPECT_EQ(cards(screen, QStringLiteral("inviteCard"))[0]->subtitle(),
              QStringLiteral("Pending acceptance (up to 7 days) • Chef"));
    takeOps();
    // Cancelled confirmations send nothing.
    Dialogs::answerNextConfirmForTesting(false);
    screen->findChild<QToolButton*>(QStringLiteral("cancelInvite0"))->click();
    Dialogs::answerNextConfirmForTesting(false);
    cardTitled(screen, QStringLiteral("memberCard"), QStringLiteral("Βασίλης Παπάς"))
        ->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^removeMember")))
        .at(0)
        ->click();
    QCoreApplication::processEvents();
    // One check covers both refused presses: had either gone through, its operation would be in
    // the log.
    EXPECT_TRUE(takeOps().empty());
    // The last request belongs to the member's removal, the later of the two presses, so the
    // wording is checked for that one.
    const DialogRequest asked = Dialogs::requestsForTesting().last();
    EXPECT_EQ(asked.title, QStringLiteral("Confirm"));
    EXPECT_EQ(asked.message, QStringLiteral("Continue with this action?"));
    EXPECT_EQ(asked.options, (QStringList{QStringLiteral("Continue"), QStringLiteral("Cancel")}));

    Dialogs::answerNextConfirmForTesting(true);
    screen->findChild<QToolButton*>(QStringLiteral("cancelInvite0"))->click();
    settle(screen);
    // A confirmed action is followed by one full load of the page: the change first, then the same
    // three reads as on opening.
    EXPECT_EQ(takeOps(), (std::vector<std::string>{"cancelInvite", "listBoats", "roster", "listTasks"}));
    EXPECT_TRUE(cards(screen, QStringLiteral("inviteCard")).empty());

    Dialogs::answerNextConfirmForTesting(true);
    cardTitled(screen, QStringLiteral("memberCard"), QStringLiteral("Βασίλης Παπάς"))
        ->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^removeMember")))
        .at(0)
        ->click();
    settle(screen);
    EXPECT_EQ(errorCard(screen), QString());
    EXPECT_FALSE(cardTitled(screen, QStringLiteral("memberCard"), QStringLiteral("Βασίλης Παπάς")));
    // The boat starts with three members, so two are left: the owner and the captain.
    EXPECT_EQ(cards(screen, QStringLiteral("memberCard")).size(), 2u);

    // The removed member's next load, in each language.
    signIn(kCrewMemberB);
    // The button belongs to the older page, but the request goes out under the account signed in
    // now, which is the removed member.
    crewView->findChild<QToolButton*>(QStringLiteral("crewBoatRefresh"))->click();
    settle(crewView);
    EXPECT_EQ(errorCard(crewView), QStringLiteral("Bad state: Your access was revoked."));
    EXPECT_FALSE(crewView->findChild<QWidget*>(QStringLiteral("crewTasksSection")));
    // The page loads again so that the refusal is put into words under the new language. Only the
    // reason is translated; the "Bad state: " prefix stays as it is.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    crewView->findChild<QToolButton*>(QStringLiteral("crewBoatRefresh"))->click();
    settle(crewView);
    EXPECT_EQ(errorCard(crewView), QStringLiteral("Bad state: Η πρόσβασή σου ανακλήθηκε."));
}

// Follows one editor through a new invitation, a change to that invitation, a refused save of a
// member with its retry, and a departure without saving.
TEST_F(CrewBoatMembersTest, TheEditorInvitesEditsAndKeepsItsValuesWhenTheFunctionRefuses)
{
    CrewBoatScreen* screen = openScreen(true, false);
    screen->findChild<QPushButton*>(QStringLiteral("inviteByEmail"))->click();
    CrewAccessEditorScreen* editor = editorOnTop();
    ASSERT_TRUE(editor);
    type(editor, "accessEmail", QStringLiteral(" cook@example.com "));
    type(editor, "accessFirstName", QStringLiteral("Μαρία "));
    chooseTitle(editor, "chef");
    // The free text field belongs to the title `other`; with a listed title such as chef it must
    // not exist at all.
    EXPECT_FALSE(editor->findChild<QLineEdit*>(QStringLiteral("accessCustomTitle")));
    editor = editorOnTop();
    ASSERT_TRUE(editor);
    // Nothing here pressed this switch. It is on because of the chosen title, whose permissions
    // the editor filled in.
    EXPECT_TRUE(permissionSwitch(editor, "inventory.update")->isChecked());
    // Downloading needs reading, so with the download switch on the read switch must be on too.
    // The reverse is checked later, when turning reading off takes downloading with it.
    permissionSwitch(editor, "documents.download")->click();
    EXPECT_TRUE(permissionSwitch(editor, "documents.read")->isChecked());
    takeOps();
    editor->findChild<QPushButton*>(QStringLiteral("accessSave"))->click();
    settle(screen);
    // The confirmation is looked for on the list page, not on the editor, because a successful
    // save closes the editor.
    ASSERT_TRUE(
        waitUntil([&] { return TransientBar::visibleText(screen) == QStringLiteral("Details saved successfully."); }));
    EXPECT_EQ(takeOps(), (std::vector<std::string>{"invite", "listBoats", "roster", "listTasks"}));
    EXPECT_EQ(RootNavigator::instance().currentPage(), screen);
    // The stored values are read from the server's roster and not from the page, so a page that
    // merely echoed its input would not pass.
    JsonValue invite = rosterEntry("invites", QStringLiteral("cook@example.com"));
    EXPECT_EQ(invite.value(QStringLiteral("firstName")), JsonValue("Μαρία"));
    EXPECT_EQ(invite.value(QStringLiteral("crewTitle")), JsonValue("chef"));
    EXPECT_EQ(invite.value(QStringLiteral("permissions")).value(QStringLiteral("documents.download")), JsonValue(true));

    // The invitation opens with its own values; its e-mail cannot change.
    ListTile* card = cards(screen, QStringLiteral("inviteCard")).at(0);
    card->click();
    editor = editorOnTop();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->findChild<QLineEdit*>(QStringLiteral("accessEmail"))->isReadOnly());
    EXPECT_TRUE(permissionSwitch(editor, "documents.download")->isChecked());
    permissionSwitch(editor, "documents.read")->click();
    EXPECT_FALSE(permissionSwitch(editor, "documents.download")->isChecked());
    takeOps();
    editor->findChild<QPushButton*>(QStringLiteral("accessSave"))->click();
    // The streamed text is evaluated only if the assertion fails. After a successful save the
    // editor may already be gone, and its pointer is then not touched.
    ASSERT_TRUE(waitUntil([&] { return RootNavigator::instance().currentPage() == screen; }))
        << TransientBar::visibleText(editor).toStdString();
    settle(screen);
    // Saving an opened invitation must update it. A second "invite" as the first operation would
    // mean that the editor had treated it as a new one.
    EXPECT_EQ(takeOps().front(), "updateInvite");
    // The permission is expected as an explicit false. A key left out of the stored set would not
    // equal it.
    EXPECT_EQ(rosterEntry("invites", QStringLiteral("cook@example.com"))
                  .value(QStringLiteral("permissions"))
                  .value(QStringLiteral("documents.download")),
              JsonValue(false));

    // A member whose title the table does not know saves it as `other` with the custom text;
    // a refusal keeps the editor and what was typed.
    server().service().store().withDatabase([&](Database& db) {
        // The unknown title is written straight into the table, past the crew operations. The open
        // page still holds the old roster, which is why it is refreshed before the card is
        // clicked.
        db.execute(QStringLiteral("UPDATE crew_members SET crew_title = 'ship_cat' WHERE workspace_id = ? AND uid = ?"),
                   {workspaceId, memberUid});
    });
    screen->findChild<QToolButton*>(QStringLiteral("crewBoatRefresh"))->click();
    settle(screen);
    cardTitled(screen, QStringLiteral("memberCard"), QStringLiteral("Βασίλης Παπάς"))->click();
    editor = editorOnTop();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->form().crewTitle, QStringLiteral("other"));
    type(editor, "accessCustomTitle", QStringLiteral("Γάτα "));
    takeOps();
    // The prepared answer is used up by the next request to this path. Nothing else may call the
    // function between here and the save, or that call would get the refusal and the save would
    // succeed.
    server().service().faults().answerNext(cloud::FaultTarget(server().functionsHost().toStdString(), "/crewAccess"),
                                           400,
                                           R"({"error":{"status":"FAILED_PRECONDITION","message":"Stale revision."}})");
    editor->findChild<QPushButton*>(QStringLiteral("accessSave"))->click();
    ASSERT_TRUE(waitUntil([&] {
        // The text is built in layers: the editor's "Saving failed: ", then "Bad state: " for the
        // failed precondition, then the server's own message.
        return TransientBar::visibleText(editor) == QStringLiteral("Saving failed: Bad state: Stale revision.");
    }));
    EXPECT_EQ(editorOnTop(), editor);
    EXPECT_TRUE(editor->findChild<QPushButton*>(QStringLiteral("accessSave"))->isEnabled());
    // The trailing space is still there, so trimming is done on the way out and does not alter the
    // field. The stored title checked below has lost it.
    EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("accessCustomTitle"))->text(), QStringLiteral("Γάτα "));
    // The same editor is saved again with nothing retyped. The prepared refusal is spent, so this
    // request reaches the function itself.
    editor->findChild<QPushButton*>(QStringLiteral("accessSave"))->click();
    ASSERT_TRUE(waitUntil([&] { return RootNavigator::instance().currentPage() == screen; }))
        << TransientBar::visibleText(editor).toStdString();
    settle(screen);
    const JsonValue member = rosterEntry("members", kCrewMemberB);
    EXPECT_EQ(member.value(QStringLiteral("crewTitle")), JsonValue("other"));
    EXPECT_EQ(member.value(QStringLiteral("customCrewTitle")), JsonValue("Γάτα"));

    // Leaving the editor sends nothing and does not reload.
    signIn(kCrewOwnerA);
    cardTitled(screen, QStringLiteral("memberCard"), QStringLiteral("Βασίλης Παπάς"))->click();
    ASSERT_TRUE(editorOnTop());
    takeOps();
    RootNavigator::instance().goBack();
    QCoreApplication::processEvents();
    // Going back from an unsaved editor counts as no change, so neither a save nor a new roster
    // read may appear in the log.
    EXPECT_TRUE(takeOps().empty());
    EXPECT_FALSE(screen->isLoading());
}

// The owner's list follows what the crew does: shown again after another page, told by the
// notification centre's answers, and an invitation answered under an open editor.
TEST_F(CrewBoatMembersTest, TheOwnersListFollowsAnsweredInvitationsWithoutARefreshPress)
{
    // Signs in as the owner first, because only then does the request count as his; he is still
    // signed in afterwards.
    const auto invite = [&](const char* email) {
        signIn(kCrewOwnerA);
        crewOk(QStringLiteral("invite"),
               onBoat(crewObject({{"email", email},
                                  {"role", "crew"},
                                  {"firstName", "Μάγειρας"},
                                  {"crewTitle", "chef"},
                                  {"permissions", crewObject({{"maintenance.read", true}})}})));
    };
    // Plays the invitee inside this program: signs in as him, answers his single pending
    // invitation and returns to the owner. The invitee must have exactly one invitation waiting. A
    // failed assertion leaves the lambda early, with the invitee still signed in.
    const auto answer = [&](const char* email, bool accept) {
        signIn(QString::fromLatin1(email));
        auto pending = startTask(CrewInvitations::pendingInvites());
        ASSERT_TRUE(waitUntil([&] { return pending->done; }));
        ASSERT_TRUE(pending->value && pending->value->size() == 1u);
        auto answered = startTask(
            CrewInvitations::respond(pending->value->front().value(QStringLiteral("id")).toString(), accept));
        ASSERT_TRUE(waitUntil([&] { return answered->done; }));
        signIn(kCrewOwnerA);
    };
    // A member's subtitle starts with the e-mail, followed by phone and title, so a prefix is
    // enough and the later parts may change freely.
    const auto memberShown = [&](CrewBoatScreen* screen, const char* email) {
        for (ListTile* card : cards(screen, QStringLiteral("memberCard"))) {
            if (card->subtitle().startsWith(QLatin1String(email)))
                return true;
        }
        return false;
    };
    invite("cook1@example.com");
    invite("cook2@example.com");
    CrewBoatScreen* screen = openScreen(true, false);
    ASSERT_EQ(cards(screen, QStringLiteral("inviteCard")).size(), 2u);

    // Shown again after another page covered it.
    answer("cook1@example.com", true);
    auto* other = new QWidget;
    // The push is started in the background because the test has to continue while the covering
    // page is up.
    auto covered = awaitInBackground(RootNavigator::instance().push(other));
    QCoreApplication::processEvents();
    // The answer given above must not make the page load while it is covered; the read comes only
    // after the other page is popped.
    EXPECT_FALSE(screen->isLoading());
    RootNavigator::instance().popPage(other);
    QCoreApplication::processEvents();
    settle(screen);
    EXPECT_TRUE(memberShown(screen, "cook1@example.com"));
    EXPECT_EQ(cards(screen, QStringLiteral("inviteCard")).size(), 1u);

    // The notification centre fetches the answers while the list is shown.
    answer("cook2@example.com", true);
    // Emptied after the answer, so that the count at the end covers only the reads caused by
    // fetching the responses.
    takeOps();
    auto fetched = startTask(CrewInvitations::responses());
    ASSERT_TRUE(waitUntil([&] { return fetched->done; }));
    QCoreApplication::processEvents();
    // The notice only schedules: the roster is read on the timer source's next turn.
    EXPECT_FALSE(screen->isLoading());
    fireDueTimers();
    EXPECT_TRUE(screen->isLoading());
    settle(screen);
    EXPECT_TRUE(memberShown(screen, "cook2@example.com"));
    EXPECT_TRUE(cards(screen, QStringLiteral("inviteCard")).empty());
    const std::vector<std::string> ops = takeOps();
    // Only the roster reads are counted, since the log may also hold other operations of the fetch
    // and of the load.
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "roster"), 1);

    // An invitation answered while its editor was open: the editor stays with what was typed and
    // tells what became of it; back on the list, the roster is read again.
    const struct {
        const char* email;
        bool accept;
        const char* told;
    } gone[] = {
        {"cook3@example.com", true,
         "The invitation was already accepted: cook3@example.com is a member now. Your changes were not saved."},
        {"cook4@example.com", false,
         "The invitation to cook4@example.com is no longer pending (declined, cancelled or expired). Your changes were not saved."},
    };
    // The earlier rounds leave no pending invitation behind, so each round expects exactly one
    // card and can click the first.
    for (const auto& row : gone) {
        SCOPED_TRACE(row.email);
        invite(row.email);
        screen->findChild<QToolButton*>(QStringLiteral("crewBoatRefresh"))->click();
        settle(screen);
        ASSERT_EQ(cards(screen, QStringLiteral("inviteCard")).size(), 1u);
        cards(screen, QStringLiteral("inviteCard"))[0]->click();
        CrewAccessEditorScreen* editor = editorOnTop();
        ASSERT_TRUE(editor);
        type(editor, "accessPhone", QStringLiteral("+30 210"));
        // The answer lands between typing and saving. The editor still holds an invitation that is
        // no longer pending, and the save has to find that out.
        answer(row.email, row.accept);
        editor->findChild<QPushButton*>(QStringLiteral("accessSave"))->click();
        ASSERT_TRUE(waitUntil([&] { return TransientBar::visibleText(editor) == QString::fromUtf8(row.told); }))
            << TransientBar::visibleText(editor).toStdString();
        EXPECT_EQ(editorOnTop(), editor);
        EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("accessPhone"))->text(), QStringLiteral("+30 210"));
        // The explanation appears twice, in the passing bar and at the e-mail field, so it can
        // still be read once the bar has gone.
        QLabel* marked = fieldMessageLabel(editor->findChild<QLineEdit*>(QStringLiteral("accessEmail")));
        ASSERT_TRUE(marked);
        EXPECT_EQ(marked->text(), QString::fromUtf8(row.told));
        EXPECT_TRUE(editor->findChild<QPushButton*>(QStringLiteral("accessSave"))->isEnabled());
        RootNavigator::instance().goBack();
        QCoreApplication::processEvents();
        // The timers are run because a crew notice only schedules a read; settle then waits for
        // the load.
        fireDueTimers();
        settle(screen);
        EXPECT_TRUE(cards(screen, QStringLiteral("inviteCard")).empty());
        // For cook3, who accepted, a member card must appear; for cook4, who declined, none may.
        // In both cases the invitation card is gone.
        EXPECT_EQ(memberShown(screen, row.email), row.accept);
        EXPECT_EQ(errorCard(screen), QString());
    }
}

// An answer given on the invitee's own computer tells this program nothing: the open members
// page reads the crew again at the notification bell's pace, quietly, and only while it is the
// page in front; a save on the stale card keeps the editor with what was typed and the reason.
TEST_F(CrewBoatMembersTest, TheOpenMembersPageFollowsAnAcceptanceMadeOnAnotherComputer)
{
    const QString cook = QStringLiteral("cook6@example.com");
    // Both accounts sign in once in advance only to learn their ids. acceptElsewhere takes the id
    // and the address, so the owner can stay signed in while the answer is made.
    const QString cookUid = signIn(cook).user->uid;
    const QString mate = QStringLiteral("mate6@example.com");
    const QString mateUid = signIn(mate).user->uid;
    signIn(kCrewOwnerA);
    for (const QString& email : {cook, mate})
        crewOk(QStringLiteral("invite"),
               onBoat(crewObject({{"email", email},
                                  {"role", "crew"},
                                  {"firstName", "Νέος"},
                                  {"crewTitle", "chef"},
                                  {"permissions", crewObject({{"maintenance.read", true}})}})));
    CrewBoatScreen* screen = openScreen(true, false);
    ASSERT_EQ(cards(screen, QStringLiteral("inviteCard")).size(), 2u);
    // Counting also empties the log, so each call tells only what was read since the previous one.
    // A result that is needed twice has to be kept.
    const auto rosterReads = [&] {
        const std::vector<std::string> ops = takeOps();
        return std::count(ops.begin(), ops.end(), "roster");
    };
    const auto memberShown = [&](const QString& email) {
        for (ListTile* card : cards(screen, QStringLiteral("memberCard"))) {
            if (card->subtitle().startsWith(email))
                return true;
        }
        return false;
    };

    acceptElsewhere(cookUid, cook);
    takeOps();
    // Stops one second short of the interval, where nothing may be read; the single second added
    // below reaches it. Together they pin the pace from both sides.
    time().advance(NotificationCenterButton::kRefreshInterval - std::chrono::seconds(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(rosterReads(), 0) << "nothing before the bell's pace";
    EXPECT_FALSE(memberShown(cook));
    time().advance(std::chrono::seconds(1));
    EXPECT_FALSE(screen->isLoading()) << "a quiet read shows no progress page";
    ASSERT_TRUE(waitUntil([&] { return memberShown(cook); }));
    EXPECT_EQ(cards(screen, QStringLiteral("inviteCard")).size(), 1u);
    EXPECT_EQ(rosterReads(), 1);
    // Nothing changed since: the next read rebuilds nothing.
    ListTile* card = cards(screen, QStringLiteral("inviteCard")).at(0);
    time().advance(NotificationCenterButton::kRefreshInterval);
    // Each poll empties the log, so the wait ends on the very poll that sees the read, and the
    // count cannot be asked for again afterwards.
    ASSERT_TRUE(waitUntil([&] { return rosterReads() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(cards(screen, QStringLiteral("inviteCard")).at(0), card);

    // Covered by another page it reads nothing; shown again, it reads at once.
    auto* other = new QWidget;
    auto covered = awaitInBackground(RootNavigator::instance().push(other));
    QCoreApplication::processEvents();
    takeOps();
    // Three full intervals pass while the page is covered. On its return exactly one read is
    // expected, not one for each interval missed.
    time().advance(NotificationCenterButton::kRefreshInterval * 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(rosterReads(), 0);
    RootNavigator::instance().popPage(other);
    QCoreApplication::processEvents();
    settle(screen);
    EXPECT_EQ(rosterReads(), 1);

    // The mate accepts while the owner edits his still pending card.
    cards(screen, QStringLiteral("inviteCard")).at(0)->click();
    CrewAccessEditorScreen* editor = editorOnTop();
    ASSERT_TRUE(editor);
    type(editor, "accessLastName", QStringLiteral("Ναύτης"));
    // Unlike an answer given within the program, this one raises no notice here, so the editor
    // learns of it only from the reply to its own save.
    acceptElsewhere(mateUid, mate);
    editor->findChild<QPushButton*>(QStringLiteral("accessSave"))->click();
    // The wording must be the same as for an invitation answered inside the program.
    const QString told = QStringLiteral("The invitation was already accepted: ") + mate
        + QStringLiteral(" is a member now. Your changes were not saved.");
    ASSERT_TRUE(waitUntil([&] { return TransientBar::visibleText(editor) == told; }))
        << TransientBar::visibleText(editor).toStdString();
    EXPECT_EQ(editorOnTop(), editor);
    EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("accessLastName"))->text(), QStringLiteral("Ναύτης"));
    RootNavigator::instance().goBack();
    QCoreApplication::processEvents();
    fireDueTimers();
    settle(screen);
    EXPECT_TRUE(memberShown(mate));
    EXPECT_TRUE(cards(screen, QStringLiteral("inviteCard")).empty());
    EXPECT_EQ(errorCard(screen), QString());
}

// A refused invitation keeps what was typed and marks the field the refusal names.
TEST_F(CrewBoatMembersTest, ARefusedInvitationMarksTheFieldItNames)
{
    CrewBoatScreen* screen = openScreen(true, false);
    const struct {
        const char* name;
        const char* field;
        const char* text;
        const char* shown;
    } rows[] = {
        {"not an e-mail", "accessEmail", "cook.example.com", "Bad state: email is not an e-mail address."},
        {"a phone too long", "accessPhone", "+30 690 000 000 000 000 000 000 000 000 000 000", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        screen->findChild<QPushButton*>(QStringLiteral("inviteByEmail"))->click();
        CrewAccessEditorScreen* editor = editorOnTop();
        ASSERT_TRUE(editor);
        type(editor, "accessEmail", QStringLiteral("cook@example.com"));
        type(editor, "accessFirstName", QStringLiteral("Μαρία"));
        // For the e-mail row this replaces the valid address typed just before; for the phone row
        // that address stays, leaving the phone as the only fault.
        type(editor, row.field, QString::fromUtf8(row.text));
        // Only the phone row gets a prepared refusal. Its message starts with the field's name,
        // "phone", and the editor has to find the matching input from that.
        if (std::string_view(row.field) == "accessPhone")
            server().service().faults().answerNext(
                cloud::FaultTarget(server().functionsHost().toStdString(), "/crewAccess"), 400,
                R"({"error":{"status":"INVALID_ARGUMENT","message":"phone is too long."}})");
        editor->findChild<QPushButton*>(QStringLiteral("accessSave"))->click();
        auto* field = editor->findChild<QLineEdit*>(QLatin1String(row.field));
        ASSERT_TRUE(waitUntil([&] {
            // The label does not exist until there is a message, hence the null check first.
            // isVisibleTo asks about visibility within the editor and does not need the window to
            // be on screen.
            return fieldMessageLabel(field) && fieldMessageLabel(field)->isVisibleTo(editor);
        })) << TransientBar::visibleText(editor).toStdString();
        // An empty expected text means that the row checks only where the message appears, not its
        // wording.
        if (*row.shown) {
            EXPECT_EQ(fieldMessageLabel(field)->text(), QString::fromUtf8(row.shown));
        }
        EXPECT_EQ(editorOnTop(), editor);
        EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("accessFirstName"))->text(), QStringLiteral("Μαρία"));
        // A field that was not named must have no label, which rules out an editor that marks
        // every input.
        EXPECT_FALSE(fieldMessageLabel(editor->findChild<QLineEdit*>(QStringLiteral("accessFirstName"))));
        EXPECT_EQ(errorCard(screen), QString());
        // Leaves the refused editor so that the next row opens a new one, without the mark of this
        // row.
        RootNavigator::instance().goBack();
        QCoreApplication::processEvents();
        runDeferredDeletes();
    }
}

// The roster gives the owner's own entry no names: the owner's card takes the account's display
// name from the assistance network, and the e-mail only when the account has no name at all.
TEST_F(CrewBoatMembersTest, TheOwnersCardNamesTheOwnerAsHisAccountDoes)
{
    // The order of the rows matters. A saved name stays for the rows after it and nothing removes
    // it, so the row without a name has to come first.
    const struct {
        const char* displayName; // saved on the assistance network; none when null
        const char* language;
        const char* title;
        const char* subtitle;
    } rows[] = {
        {nullptr, "en", "owner-a@example.com", "owner-a@example.com • Owner"},
        {"Γιώργος Αλεξίου", "en", "Γιώργος Αλεξίου", "owner-a@example.com • Owner"},
        {"Γιώργος Αλεξίου", "el", "Γιώργος Αλεξίου", "owner-a@example.com • Ιδιοκτήτης"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.displayName ? row.displayName : "no name") + " " + row.language);
        LanguageController::instance().setLanguage(QString::fromLatin1(row.language));
        if (row.displayName) {
            auto saved = startTask(AssistanceProfilePort::instance().saveMyProfile(QString::fromUtf8(row.displayName)));
            ASSERT_TRUE(waitUntil([&] { return saved->done; }));
            // Comparing the error's text with an empty string prints the reason when saving the
            // name fails.
            ASSERT_EQ(errorTextOf(saved->error), QString());
        }
        CrewBoatScreen* screen = openScreen(true, false);
        const std::vector<ListTile*> members = cards(screen, QStringLiteral("memberCard"));
        ASSERT_FALSE(members.empty());
        // The language changes only the role in the subtitle, from "Owner" to "Ιδιοκτήτης"; the
        // name in the title stays as it was saved.
        EXPECT_EQ(members[0]->title(), QString::fromUtf8(row.title));
        EXPECT_EQ(members[0]->subtitle(), QString::fromUtf8(row.subtitle));
        // The page is closed and deleted so that the next row builds a new one, which has to fetch
        // the name and the language's words afresh.
        RootNavigator::instance().popPage(screen);
        QCoreApplication::processEvents();
        runDeferredDeletes();
    }
}

// The roster follows the crew notices alone; one that comes while its own editor is open is read
// once the editor is left, even unsaved, and a notice of the boat's records reads nothing.
TEST_F(CrewBoatMembersTest, TheRosterFollowsCrewNoticesOnlyAndReadsAnAnswerMadeUnderItsEditorOnce)
{
    CrewBoatScreen* screen = openScreen(true, false);
    takeOps();
    // Pairs a notice with a label for the failure trace.
    struct Notice {
        const char* what;
        RecordsChanged change;
    };
    const Notice unrelated[] = {
        {"a document of a boat", {{QStringLiteral("document_records")}, 1, nullptr}},
        {"the account's boats", {{QStringLiteral("boats")}, std::nullopt, nullptr}},
    };
    for (const Notice& n : unrelated) {
        SCOPED_TRACE(n.what);
        RecordsNotifier::instance().announce(n.change);
        // Crew notices take effect only when the timers run. Without this call the checks below
        // would pass even if the page had scheduled a read.
        fireDueTimers();
        QCoreApplication::processEvents();
        EXPECT_FALSE(screen->isLoading());
        EXPECT_TRUE(takeOps().empty());
    }

    signIn(kCrewOwnerA);
    crewOk(QStringLiteral("invite"),
           onBoat(crewObject({{"email", "cook5@example.com"},
                              {"role", "crew"},
                              {"firstName", "Μάγειρας"},
                              {"crewTitle", "chef"},
                              {"permissions", crewObject({{"maintenance.read", true}})}})));
    screen->findChild<QToolButton*>(QStringLiteral("crewBoatRefresh"))->click();
    settle(screen);
    // The editor opened here belongs to another member, not to the cook, so what it shows is not
    // affected by the answer.
    cardTitled(screen, QStringLiteral("memberCard"), QStringLiteral("Βασίλης Παπάς"))->click();
    ASSERT_TRUE(editorOnTop());
    // The cook accepts; the notification centre fetches the answer while the editor is open.
    signIn(QStringLiteral("cook5@example.com"));
    auto pending = startTask(CrewInvitations::pendingInvites());
    ASSERT_TRUE(waitUntil([&] { return pending->done; }));
    ASSERT_TRUE(pending->value && pending->value->size() == 1u);
    auto answered = startTask(
        CrewInvitations::respond(pending->value->front().value(QStringLiteral("id")).toString(), true));
    ASSERT_TRUE(waitUntil([&] { return answered->done; }));
    signIn(kCrewOwnerA);
    // Fetching the responses as the owner is what raises the crew notice; the cook's own answer
    // was given under another account.
    auto fetched = startTask(CrewInvitations::responses());
    ASSERT_TRUE(waitUntil([&] { return fetched->done; }));
    takeOps();
    // The scheduled read comes due while the editor covers the list and has to be held back, not
    // started and not lost.
    fireDueTimers();
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->isLoading()) << "read under its own editor";

    RootNavigator::instance().goBack();
    QCoreApplication::processEvents();
    settle(screen);
    const std::vector<std::string> ops = takeOps();
    // Two reasons to read meet here, the held notice and the return to the list, and they must
    // result in a single roster read.
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "roster"), 1);
    bool joined = false;
    for (ListTile* card : cards(screen, QStringLiteral("memberCard")))
        joined = joined || card->subtitle().startsWith(QStringLiteral("cook5@example.com"));
    EXPECT_TRUE(joined);
    EXPECT_TRUE(cards(screen, QStringLiteral("inviteCard")).empty());
}

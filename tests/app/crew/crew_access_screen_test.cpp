/*
 * Drives the crew and access page against the test server: opening it, answering invitations,
 * enabling a workspace, failures, and going to other pages and back. The checks compare what the
 * page shows with the operations the server logged, so a needless or missing request fails a test
 * as surely as a wrong text. A load is the pair listBoats and listInvites. Some loads are started
 * by a records notice and need a turn of the timers first, which is why fireDueTimers often stands
 * between two settles.
 */
#include "app/crew/crew_access_screen.h"
#include "app/store/records_notifier.h"
#include "app/ui/centred_list.h"
#include "app/ui/modal_overlay.h"
#include "tests/app/crew/crew_access_fixture.h"

#include <QScrollArea>

using namespace pelorin;
using namespace pelorin::test;

namespace {

class CrewAccessScreenTest : public CrewAccessFixture {
protected:
    // The names of the page's visible top-level items, in order.
    static QStringList pageItems(CrewAccessScreen* screen)
    {
        QStringList names;
        auto* column = screen->findChild<CentredList*>()->column();
        for (int i = 0; i < column->count(); ++i) {
            // An entry of the layout may be a spacer or a nested layout, for which widget() is
            // null.
            QWidget* item = column->itemAt(i)->widget();
            if (item && item->isVisibleTo(screen))
                names << item->objectName();
        }
        return names;
    }

    // The text of the open permission dialog. A missing dialog gives a marker and not an empty
    // string, because an empty string is the right answer for an invitation that grants nothing.
    static QString permissionDialogText(CrewAccessScreen* screen)
    {
        ModalOverlay* overlay = ModalOverlay::topmost(screen);
        if (!overlay)
            return QStringLiteral("<no dialog>");
        return overlay->content()->findChild<QLabel*>(QStringLiteral("invitePermissionsText"))->text();
    }
};

} // namespace

// The two cases differ only in the boat's uuid: with an empty one the page has no enable button,
// even though the boat has a name.
TEST_F(CrewAccessScreenTest, AnAccountWithNothingSeesTheFixedItemsAndOnlyABoatUuidOffersEnabling)
{
    const struct {
        const char* uuid;
        const char* name;
        QStringList items;
    } cases[] = {
        {"", "Μελτέμι", {"crewAccessProfileFrame", "crewAccessInfo", "crewWorkspaces"}},
        {"uuid-meltemi", "Μελτέμι", {"crewAccessProfileFrame", "crewAccessInfo", "crewAccessEnable", "crewWorkspaces"}},
    };
    signIn(kCrewNewcomerD);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uuid);
        // Drops what was logged before the page opens, so the comparison below sees just this
        // page's load.
        takeOps();
        CrewAccessScreen* screen = openAccess(QString::fromUtf8(c.uuid), QString::fromUtf8(c.name));
        EXPECT_EQ(takeLoadOps(), (std::vector<std::string>{"listBoats", "listInvites"}));
        EXPECT_EQ(pageItems(screen), c.items);
        EXPECT_EQ(shownText(screen, QStringLiteral("noWorkspaces")), QStringLiteral("No shared workspaces yet."));
        EXPECT_FALSE(shownIn(screen, QStringLiteral("crewInvites")));
        EXPECT_FALSE(shownIn(screen, QStringLiteral("crewAccessError")));
        // Whether the button belongs there was settled by the list of items above; here just its
        // text is checked, where it exists.
        if (auto* enable = shownIn<QPushButton>(screen, QStringLiteral("crewAccessEnable"))) {
            EXPECT_EQ(enable->text(), QStringLiteral("Enable for Μελτέμι"));
        }
        // Each case opens its own page, so this one is taken down before the next.
        RootNavigator::instance().pop();
        runDeferredDeletes();
    }
}

TEST_F(CrewAccessScreenTest, InvitationsShowTheirSenderAndPermissionsAndAreAnsweredAtOnce)
{
    const QString meltemi = ownerWorkspace("boat-meltemi", "Μελτέμι <b>");
    inviteTo(workspaceId, kCrewNewcomerD,
             crewObject({{"role", "captain"},
                         {"crewTitle", "other"},
                         {"customCrewTitle", "Navigator on watch"},
                         {"permissions",
                          crewObject({{"documents.download", true},
                                      {"maintenance.read", true},
                                      {"inventory.read", false},
                                      {"inventory.update", true}})}}));
    inviteTo(meltemi, kCrewNewcomerD,
             crewObject({{"role", "crew"},
                         {"crewTitle", "deckhand"},
                         {"permissions", crewObject({{"maintenance.read", false}, {"documents.read", false}})}}));
    // Run after the workspaces and invitations are made and before the page loads. The fake clock
    // gives them equal times, and without distinct ones the order of the cards would not be fixed.
    numberCreations();
    signIn(kCrewNewcomerD);
    CrewAccessScreen* screen = openAccess(QString(), QString());
    EXPECT_EQ(inviteCards(screen),
              (QStringList{QStringLiteral("Αύρα | owner-a@example.com · captain"),
                           QStringLiteral("Μελτέμι <b> | owner-a@example.com · crew")}));
    // With plain text the name "Μελτέμι <b>" appears as typed; a label left to detect the format
    // could take the tag for markup.
    EXPECT_EQ(shownIn<QLabel>(screen, QStringLiteral("inviteBoatName"))->textFormat(), Qt::PlainText);

    // The true values in the map's order as the server keeps it; an all-false map gives an empty list.
    const struct {
        int invite;
        const char* lines;
    } dialogs[] = {{0, "Inventory & spares: Edit\nMaintenance & tasks: View\nDownload documents"}, {1, ""}};
    // The invitation was sent with documents.download first, yet the dialog starts with the
    // inventory: the order is the server's and not the sender's. The inventory.read key is false
    // and has no line, though inventory.update has one.
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.invite);
        press(screen, QStringLiteral("invitePermissions%1").arg(d.invite));
        QCoreApplication::processEvents();
        EXPECT_EQ(permissionDialogText(screen), QString::fromUtf8(d.lines));
        ModalOverlay* overlay = ModalOverlay::topmost(screen);
        ASSERT_TRUE(overlay);
        overlay->content()->findChild<QPushButton*>(QStringLiteral("invitePermissionsClose"))->click();
        // Lets the closing finish and the deferred deletes run before checking that no overlay is
        // left; otherwise the next turn could find the old dialog.
        QCoreApplication::processEvents();
        runDeferredDeletes();
        EXPECT_FALSE(ModalOverlay::topmost(screen));
    }

    // Accepting sends at once, without a question, and loads on its notice: the workspace with
    // the custom title.
    takeOps();
    press(screen, QStringLiteral("inviteAccept0"));
    EXPECT_TRUE(screen->isBusy());
    // Nothing else is sent while an answer runs.
    screen->respond(JsonValue::parse(R"({"id":"another"})"), false);
    // The first settle waits for the answer, the timer turn starts the load its notice scheduled,
    // and the second settle waits for that load.
    settleAccess(screen);
    fireDueTimers();
    settleAccess(screen);
    // One acceptInvite and no declineInvite: the respond call made while the page was busy sent
    // nothing.
    EXPECT_EQ(takeLoadOps(), (std::vector<std::string>{"acceptInvite", "listBoats", "listInvites"}));
    EXPECT_TRUE(Dialogs::requestsForTesting().isEmpty());
    EXPECT_EQ(workspaceRows(screen), QStringList{QStringLiteral("Αύρα | Navigator on watch")});
    EXPECT_EQ(inviteCards(screen), QStringList{QStringLiteral("Μελτέμι <b> | owner-a@example.com · crew")});

    // The accepted invitation has left the list, so index 0 is now the one for "Μελτέμι <b>".
    press(screen, QStringLiteral("inviteDecline0"));
    // No timer turn is needed here: after a single settle the log already holds the answer and the
    // load.
    settleAccess(screen);
    EXPECT_EQ(takeLoadOps(), (std::vector<std::string>{"declineInvite", "listBoats", "listInvites"}));
    // With the last invitation answered, the whole section goes and not just its card.
    EXPECT_FALSE(shownIn(screen, QStringLiteral("crewInvites")));
    EXPECT_EQ(workspaceRows(screen), QStringList{QStringLiteral("Αύρα | Navigator on watch")});

    // The owner's rows: his own workspaces as owner, and the crew titles of the others in Greek.
    signIn(kCrewMemberB);
    // Switched before the pages are opened, so their rows are built in Greek from the start.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    CrewAccessScreen* crewView = openAccess(QString(), QString());
    EXPECT_EQ(workspaceRows(crewView), QStringList{QStringLiteral("Αύρα | Ναύτης")});
    signIn(kCrewOwnerA);
    CrewAccessScreen* ownerView = openAccess(QString(), QString());
    EXPECT_EQ(workspaceRows(ownerView),
              (QStringList{QStringLiteral("Αύρα | Ιδιοκτήτης / Διαχειριστής"),
                           QStringLiteral("Μελτέμι <b> | Ιδιοκτήτης / Διαχειριστής")}));
}

TEST_F(CrewAccessScreenTest, AFailureKeepsTheListsUnderTheErrorCardUntilALoadSucceeds)
{
    // A second workspace with an invitation for a member of the first, so that both lists have
    // something to lose when a request fails.
    const QString meltemi = ownerWorkspace("boat-meltemi", "Μελτέμι");
    inviteTo(meltemi, kCrewMemberB,
             crewObject({{"role", "crew"}, {"crewTitle", "chef"}, {"permissions", crewObject({})}}));
    numberCreations();
    signIn(kCrewMemberB);
    CrewAccessScreen* screen = openAccess(QString(), QString());
    const QStringList workspaces{QStringLiteral("Αύρα | Deckhand")};
    const QStringList invites{QStringLiteral("Μελτέμι | owner-a@example.com · crew")};
    ASSERT_EQ(workspaceRows(screen), workspaces);
    ASSERT_EQ(inviteCards(screen), invites);

    // The invitation read failing alone, then an answer refused: each time the error card below
    // the profile card, and the lists of the last good load, still usable.
    const struct {
        const char* failing;
        const char* button;
        std::vector<std::string> ops;
    } failures[] = {
        {"listInvites", "crewAccessRefresh", {"listBoats", "listInvites"}},
        {"acceptInvite", "inviteAccept0", {"acceptInvite"}},
    };
    // The first turn fails half of a load: listBoats succeeds, yet the page keeps both old lists.
    // The second fails an answer, and no load follows it, so acceptInvite stands alone in the log.
    for (const auto& f : failures) {
        SCOPED_TRACE(f.failing);
        failOp(f.failing);
        takeOps();
        if (QLatin1String(f.button) == QLatin1String("crewAccessRefresh"))
            screen->findChild<QToolButton*>(QStringLiteral("crewAccessRefresh"))->click();
        else
            press(screen, QString::fromLatin1(f.button));
        settleAccess(screen);
        EXPECT_EQ(takeLoadOps(), f.ops);
        EXPECT_EQ(shownText(screen, QStringLiteral("crewAccessErrorText")),
                  QStringLiteral("Bad state: The task list is resting."));
        QStringList items;
        for (const char* name : {"crewAccessProfileFrame", "crewAccessError", "crewAccessInfo"}) {
            if (shownIn(screen, QLatin1String(name)))
                items << QLatin1String(name);
        }
        // The names are gathered only if visible, so three means that the error card is shown
        // together with the fixed cards and replaces neither.
        EXPECT_EQ(items.size(), 3);
        EXPECT_EQ(workspaceRows(screen), workspaces);
        EXPECT_EQ(inviteCards(screen), invites);
        // The guard holds the mutex to the end of the turn, so it comes last: a call such as
        // opCount after it would lock the same mutex again.
        std::lock_guard lock(opLog->mutex);
        opLog->failing.clear();
    }

    // The same button that was refused a moment ago, now with nothing set to fail. The invitation
    // was kept, so it can still be accepted, and the load that follows takes the error card away.
    press(screen, QStringLiteral("inviteAccept0"));
    settleAccess(screen);
    fireDueTimers();
    settleAccess(screen);
    EXPECT_FALSE(shownIn(screen, QStringLiteral("crewAccessError")));
    EXPECT_EQ(workspaceRows(screen),
              (QStringList{QStringLiteral("Αύρα | Deckhand"), QStringLiteral("Μελτέμι | Chef")}));
    EXPECT_TRUE(inviteCards(screen).isEmpty());

    // Signed out, the crew client's own refusal shows in its text form.
    CurrentUser::instance().setSignedOut();
    screen->findChild<QToolButton*>(QStringLiteral("crewAccessRefresh"))->click();
    settleAccess(screen);
    EXPECT_EQ(shownText(screen, QStringLiteral("crewAccessErrorText")), QStringLiteral("Bad state: Sign in first."));
    // The rows of the last good load stay on the page even after signing out; the failed refresh
    // adds only the error card.
    EXPECT_EQ(workspaceRows(screen).size(), 2);
}

TEST_F(CrewAccessScreenTest, EnablingAsksFirstAndTheBoatsUuidMakesOneWorkspaceHoweverOftenItIsPressed)
{
    CrewAccessScreen* screen = openAccess(QStringLiteral("uuid-meltemi"), QStringLiteral("Μελτέμι"));
    takeOps();
    // The answer is queued before the press, because the question is asked during it. The first
    // round answers no, and nothing may reach the server.
    Dialogs::answerNextConfirmForTesting(false);
    press(screen, QStringLiteral("crewAccessEnable"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(takeOps().empty());
    // The request was recorded, so the press did ask; an empty log alone could also mean that the
    // button did nothing.
    ASSERT_EQ(Dialogs::requestsForTesting().size(), 1);
    const DialogRequest asked = Dialogs::requestsForTesting().last();
    EXPECT_EQ(asked.title, QStringLiteral("Shared crew workspace"));
    EXPECT_EQ(
        asked.message,
        QStringLiteral("Create a workspace for Μελτέμι. Then open Shared access on your personal boat card and choose "
                       "which records to publish. Create only as the owner or authorized administrator."));
    EXPECT_EQ(asked.options, (QStringList{QStringLiteral("Create"), QStringLiteral("Cancel")}));

    // Once made, the button goes; a second request (a press that raced the reload) makes none.
    for (int press = 0; press < 2; ++press) {
        // The loop variable hides the fixture's press function inside the loop, hence the
        // qualified call below. The first turn uses the button; by the second it is gone, so the
        // method is called directly.
        SCOPED_TRACE(press);
        Dialogs::answerNextConfirmForTesting(true);
        if (press == 0)
            CrewAccessFixture::press(screen, QStringLiteral("crewAccessEnable"));
        else
            screen->enableWorkspace();
        settleAccess(screen);
        // Looked up without regard to visibility: the button must be gone from the page, not
        // merely hidden.
        EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("crewAccessEnable")));
        // Both turns send createBoat and then load. It is the server that makes no second
        // workspace, as the count below shows.
        EXPECT_EQ(takeLoadOps(), (std::vector<std::string>{"createBoat", "listBoats", "listInvites"}));
        QStringList rows = workspaceRows(screen);
        // Sorted because the creation times were not numbered here, so the order in which the
        // server lists the two is not fixed.
        rows.sort();
        EXPECT_EQ(rows,
                  (QStringList{QStringLiteral("Αύρα | Owner / Administrator"),
                               QStringLiteral("Μελτέμι | Owner / Administrator")}));
    }
    // Counts straight from the database by request_id, which carries the boat's uuid. A duplicate
    // would make it 2, whatever the page shows.
    const qint64 made = server().service().store().withDatabase([](Database& db) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM crew_workspaces WHERE request_id = 'uuid-meltemi'"))
            .toInt();
    });
    EXPECT_EQ(made, 1);
}

TEST_F(CrewAccessScreenTest, AWorkspaceRowOpensTheSharedBoatAndLoadsOnReturnWhileTheProfileCardReloadsNothing)
{
    QStringList opened;
    // The real pages are replaced by empty widgets that note how they were opened. The arguments
    // are decoded with fromMap, so a map the shared boat page could not read would show here.
    RootNavigator::instance().registerRoute(QLatin1String(routes::kSharedBoat), [&opened](const QVariant& arguments) {
        const SharedBoatArguments shared = SharedBoatArguments::fromMap(arguments.toMap());
        // A preview would add a word to the entry, so the comparison below also shows that a row
        // opens the boat without one.
        opened << QStringLiteral("shared ") + shared.workspace.value(QStringLiteral("id")).toString()
                + (shared.previewMemberId ? QStringLiteral(" preview") : QString());
        return new QWidget;
    });
    RootNavigator::instance().registerRoute(QLatin1String(routes::kMaritimeIdentity),
                                            [&opened](const QVariant& arguments) {
        opened << QStringLiteral("identity") + (arguments.isValid() ? QStringLiteral(" with arguments") : QString());
        return new QWidget;
    });
    signIn(kCrewMemberB);
    CrewAccessScreen* screen = openAccess(QString(), QString());
    takeOps();
    cards(screen, QStringLiteral("workspaceRow")).at(0)->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("shared ") + workspaceId});
    // Opening the shared boat reads nothing for this page; the load comes on the way back.
    EXPECT_TRUE(takeOps().empty());
    RootNavigator::instance().pop();
    // Waits for the two reads themselves, since the load may not have begun when pop returns, and
    // settling a page that is not yet busy would end at once.
    ASSERT_TRUE(waitUntil([&] { return opCount() == 2; }));
    settleAccess(screen);
    EXPECT_EQ(takeLoadOps(), (std::vector<std::string>{"listBoats", "listInvites"}));

    press(screen, QStringLiteral("crewAccessProfile"));
    // No arguments were passed, or the entry would end in "with arguments".
    EXPECT_EQ(opened.last(), QStringLiteral("identity"));
    RootNavigator::instance().pop();
    // Gives a load the chance to start before the checks that none did.
    QCoreApplication::processEvents();
    runDeferredDeletes();
    EXPECT_FALSE(screen->isBusy());
    EXPECT_TRUE(takeOps().empty());
    EXPECT_EQ(RootNavigator::instance().currentPage(), screen);
}

// An invitation accepted on another page, the notification centre's, while the page lies under
// another one: its workspace shows without a refresh press, read once; notices of what the page
// does not list read nothing.
TEST_F(CrewAccessScreenTest, AnInvitationAcceptedElsewhereShowsItsWorkspaceAndOtherNoticesReadNothing)
{
    // The invitation is for the boat fixture's own workspace, to which the newcomer does not yet
    // belong, so the page starts with one card and no rows.
    inviteTo(workspaceId, kCrewNewcomerD,
             crewObject({{"role", "crew"}, {"crewTitle", "chef"}, {"permissions", crewObject({})}}));
    signIn(kCrewNewcomerD);
    CrewAccessScreen* screen = openAccess(QString(), QString());
    ASSERT_EQ(inviteCards(screen).size(), 1);
    ASSERT_TRUE(workspaceRows(screen).isEmpty());
    takeOps();
    const struct {
        const char* what;
        RecordsChanged change;
    } unrelated[] = {
        {"the answers to the user's own invitations",
         {{QString::fromLatin1(CrewInvitations::kResponsesNotice)}, std::nullopt, nullptr}},
        {"a boat's expenses", {{QStringLiteral("boat_finance_expenses")}, 1, nullptr}},
    };
    // Neither notice concerns what the page lists. The timers are fired after each, because a load
    // would only be scheduled by then, and checking sooner would pass even if one were on its way.
    for (const auto& n : unrelated) {
        SCOPED_TRACE(n.what);
        RecordsNotifier::instance().announce(n.change);
        fireDueTimers();
        QCoreApplication::processEvents();
        EXPECT_FALSE(screen->isBusy());
        EXPECT_TRUE(takeOps().empty());
    }

    // An empty page laid over this one. The access page stays alive beneath it and must still
    // react to notices.
    auto covered = awaitInBackground(RootNavigator::instance().push(new QWidget));
    QCoreApplication::processEvents();
    // Reads and answers the invitation through CrewInvitations, without touching the page. These
    // calls account for the listInvites and acceptInvite checked below.
    auto pending = startTask(CrewInvitations::pendingInvites());
    ASSERT_TRUE(waitUntil([&] { return pending->done; }));
    // Checked before front() is used below, which needs a list that is not empty.
    ASSERT_TRUE(pending->value && pending->value->size() == 1u);
    auto answered = startTask(
        CrewInvitations::respond(pending->value->front().value(QStringLiteral("id")).toString(), true));
    ASSERT_TRUE(waitUntil([&] { return answered->done; }));
    QCoreApplication::processEvents();
    // No listBoats yet: the page has sent nothing of its own, even with its events processed.
    EXPECT_EQ(takeLoadOps(), (std::vector<std::string>{"listInvites", "acceptInvite"}));
    // The notice only schedules: the lists are read on the timer source's next turn.
    fireDueTimers();
    // The load starts while the page is still covered and does not wait for the return to it.
    EXPECT_TRUE(screen->isBusy());
    settleAccess(screen);
    EXPECT_EQ(takeLoadOps(), (std::vector<std::string>{"listBoats", "listInvites"}));
    EXPECT_EQ(workspaceRows(screen), QStringList{QStringLiteral("Αύρα | Chef")});
    EXPECT_TRUE(inviteCards(screen).isEmpty());

    // Coming back must not load again, as the lists were already refreshed under the other page.
    // The timers are fired so that a scheduled load would show itself.
    RootNavigator::instance().pop();
    QCoreApplication::processEvents();
    fireDueTimers();
    EXPECT_FALSE(screen->isBusy());
    EXPECT_TRUE(takeOps().empty()) << "read again on coming back";
}

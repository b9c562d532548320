/*
 * Drives the shared data page as its users do and checks what it offers, what it sends and what it
 * reports. Most tests open the page for a listed workspace, click a card, wait until the page is
 * idle and compare the message bar and the operations that reached the crew function. Faults set
 * on that function stand in for a failed load, an answer from another workspace or a slow import.
 * The fixture collects the routes opened and the files saved, so previews and exports are checked
 * without a real target page or file dialog.
 */
#include "tests/app/sharing/shared_boat_management_test.h"
#include "tests/app/ui/theme_switch_check.h"

#include <QKeySequence>

using namespace pelorin;
using namespace pelorin::test;

namespace {

class SharedBoatManagementTest : public SharedBoatManagementFixture {
protected:
    cloud::FaultTarget crewTarget() const
    {
        return cloud::FaultTarget(server().functionsHost().toStdString(), "/crewAccess");
    }

    // Opens the publish dialog from the card and gives it, or null.
    SharedPublishDialog* startPublish(SharedBoatManagementScreen* screen)
    {
        // A missing or disabled card fails the test. Only a missing one gives null, so callers
        // assert on the result before using the dialog.
        ListTile* publish = card(screen, "sharedManagementPublish");
        EXPECT_TRUE(publish && publish->isEnabled());
        if (!publish)
            return nullptr;
        publish->click();
        return publishDialog(screen);
    }

    static void press(QWidget* dialog, const char* button)
    {
        // Buttons are found by object name, so the tests don't depend on the label or its
        // language.
        auto* found = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_TRUE(found);
        found->click();
    }

    // Works for at most eight charters, because the dates have room for one digit: i = 7 gives
    // 2025-06-08 to 2025-06-09. The uuids start at charter-0 on every call, so a second call with
    // a count above zero in one test would repeat them.
    void addCheckIns(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString uuid = QStringLiteral("charter-%1").arg(i);
            test::addRow(db(), QStringLiteral("boat_charters"),
                         Row{{"uuid", uuid},
                             {"boat_id", boatId},
                             {"start_date", QStringLiteral("2025-06-0%1").arg(i + 1)},
                             {"end_date", QStringLiteral("2025-06-0%1").arg(i + 2)},
                             {"customer_name", "Ms Nikolaou"}});
            // Each charter has a check-in reading for two engines and an empty check-out, so it
            // yields two readings.
            db().insert(QStringLiteral("bareboat_charter_details"),
                        Row{{"charter_uuid", uuid},
                            {"updated_at", "2025-06-01T10:00:00.000Z"},
                            {"checkin_engine_hours", R"({"engine_1":"1200","engine_2":"1210"})"},
                            {"checkout_engine_hours", ""}});
        }
    }
};

} // namespace

TEST_F(SharedBoatManagementTest, WhatThePageOffersFollowsOwnershipTheLinkedBoatAndTheExportRight)
{
    // The card names are joined into the full list that each case expects. shown is compared as a
    // whole, so an extra card or another order fails as well as a missing one.
    const QStringList everyone{QStringLiteral("sharedManagementProfile")};
    const QStringList optionsOnly{QStringLiteral("sharedManagementHeading"), QStringLiteral("sharedManagementFooter")};
    const QStringList ownerCards{QStringLiteral("sharedManagementHeading"), QStringLiteral("sharedManagementPublish"),
                                 QStringLiteral("sharedManagementMeters"),  QStringLiteral("sharedManagementPreview"),
                                 QStringLiteral("sharedManagementExport"),  QStringLiteral("sharedManagementInfo"),
                                 QStringLiteral("sharedManagementFooter")};
    enum class Viewer { Owner, Member };
    const struct {
        const char* name;
        Viewer viewer;
        const char* rights;
        // With 0 the page is given no local boat and has to find it by the workspace's uuid.
        qint64 linked; // -1: this test's boat
        bool unknownUuid;
        bool loadFails;
        QStringList shown;
        // Null where the publish card isn't expected; its line and state are then not checked.
        const char* publishLine;
        bool publishEnabled;
    } cases[] = {
        {"a member without data.export", Viewer::Member, R"({"engine_fuel.read":true})", 0, false, false,
         everyone + optionsOnly, nullptr, false},
        {"a member with data.export", Viewer::Member, R"({"engine_fuel.read":true,"data.export":true})", 0, false,
         false,
         everyone
             + QStringList{QStringLiteral("sharedManagementHeading"), QStringLiteral("sharedManagementExport"),
                           QStringLiteral("sharedManagementInfo"), QStringLiteral("sharedManagementFooter")},
         nullptr, false},
        {"the owner with the boat given", Viewer::Owner, "{}", -1, false, false, everyone + ownerCards,
         "Choose which records to share.", true},
        {"the owner, the boat found by its uuid", Viewer::Owner, "{}", 0, false, false, everyone + ownerCards,
         "Choose which records to share.", true},
        {"the owner without a local boat of that uuid", Viewer::Owner, "{}", 0, true, false,
         everyone
             + QStringList{QStringLiteral("sharedManagementHeading"), QStringLiteral("sharedManagementPublish"),
                           QStringLiteral("sharedManagementPreview"), QStringLiteral("sharedManagementExport"),
                           QStringLiteral("sharedManagementInfo"), QStringLiteral("sharedManagementFooter")},
         "No linked personal boat is available.", false},
        {"a failed load", Viewer::Owner, "{}", -1, false, true,
         everyone + QStringList{QStringLiteral("sharedManagementError")}, nullptr, false},
    };
    // The member joins once with a first set of rights, and each member case then overwrites them
    // in the store.
    joinMember(R"({"engine_fuel.read":true})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.viewer == Viewer::Member) {
            // The parameter server is the database and hides the fixture's method of the same name
            // inside this lambda.
            server().service().store().withDatabase([&](Database& server) {
                server.execute(
                    QStringLiteral("UPDATE crew_members SET permissions = ? WHERE workspace_id = ? AND uid = ?"),
                    {QString::fromUtf8(c.rights), workspaceId, memberUid});
            });
            signIn(kShareMember);
        } else {
            signIn(kShareOwner);
        }
        JsonValue workspace = listedWorkspace();
        // Only the copy handed to the page gets the strange uuid; the server's workspace stays as
        // it was, so later cases aren't affected.
        if (c.unknownUuid)
            workspace.insert(QStringLiteral("localBoatUuid"), QStringLiteral("a-boat-of-another-machine"));
        // Set after listedWorkspace, so that the failure meets the page's own load and not the
        // listing before it.
        if (c.loadFails)
            server().service().faults().failNext(crewTarget(), 503);
        SharedBoatManagementScreen* screen = openScreen(workspace, c.linked < 0 ? boatId : c.linked);
        ASSERT_TRUE(screen);
        // c is a reference into the array, so the difference is the case's index and each
        // screenshot gets its own name, from 0 to 5.
        saveThemeShot(RootNavigator::instance().window(), QStringLiteral("shared_data_viewer_%1").arg(&c - cases));
        EXPECT_EQ(shown(screen), c.shown);
        if (c.publishLine) {
            ListTile* publish = card(screen, "sharedManagementPublish");
            EXPECT_EQ(publish->subtitle(), QString::fromUtf8(c.publishLine));
            EXPECT_EQ(publish->isEnabled(), c.publishEnabled);
        }
        if (c.loadFails) {
            EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("sharedManagementErrorText"))->text(),
                      QStringLiteral("Bad state: Injected failure."));
            // Nothing is offered until a load succeeds; the refresh brings the options back.
            screen->findChild<QToolButton*>(QStringLiteral("sharedManagementRefresh"))->click();
            // The fault was used up by the first load, so this second one reaches the function and
            // succeeds.
            settle(screen);
            EXPECT_EQ(shown(screen), everyone + ownerCards);
        }
        // The page is closed and destroyed before the next case signs somebody else in.
        RootNavigator::instance().pop();
        runDeferredDeletes();
    }
}

TEST_F(SharedBoatManagementTest, ThePublishDialogSendsWhatWasTickedAndThePageLoadsAgainInEveryCase)
{
    for (int i = 0; i < 3; ++i)
        test::addRow(db(), QStringLiteral("fuel_records"), Row{{"boat_id", boatId}, {"liters", 40.0 + i}});
    SharedBoatManagementScreen* screen = openScreen(listedWorkspace(), boatId);
    ASSERT_TRUE(screen);

    // One box per listed table with its count, all ticked; the attachments box not.
    SharedPublishDialog* dialog = startPublish(screen);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("sharedPublishTitle"))->text(),
              QStringLiteral("Publish Αύρα records"));
    QStringList boxes;
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
        // The attachments box has another name and is left out here; it is checked by itself
        // below.
        if (box->objectName().startsWith(QLatin1String("sharedPublishTable_"))) {
            // Shown as written: an "&" of a label binds no shortcut letter.
            EXPECT_TRUE(QKeySequence::mnemonic(box->text()).isEmpty()) << box->text().toStdString();
            // A label writes a visible ampersand as two, so the text is turned back into what the
            // user reads: "Documents && equipment (0)" becomes "Documents & equipment (0)".
            boxes << QString(box->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
            EXPECT_TRUE(box->isChecked());
        }
    }
    // Tables without local records have their box too, with a count of 0.
    EXPECT_EQ(boxes.size(), 15);
    EXPECT_EQ(boxes.first(), QStringLiteral("Documents & equipment (0)"));
    EXPECT_TRUE(boxes.contains(QStringLiteral("Fuel records (3)")));
    EXPECT_FALSE(dialog->findChild<QCheckBox*>(QStringLiteral("sharedPublishAttachments"))->isChecked());

    // Cancelled: nothing sent, and the page is read again.
    press(dialog, "sharedPublishCancel");
    settle(screen);
    // The single load comes from closing the dialog; no writing operation may appear beside it.
    EXPECT_EQ(takeOps(), (std::vector<std::string>{"getSharedBoat"}));

    // With nothing ticked the boat and its profile are still published and only the import falls
    // away. When another workspace answers, publishing stops before the profile, and the page
    // still loads again.
    const struct {
        const char* name;
        bool keepFuel;
        bool otherWorkspace;
        std::vector<std::string> ops;
        const char* bar;
    } cases[] = {
        {"only the fuel records",
         true,
         false,
         {"createBoat", "publishProfile", "importRecords", "getSharedBoat"},
         "Records published."},
        {"nothing ticked", false, false, {"createBoat", "publishProfile", "getSharedBoat"}, "Records published."},
        {"another workspace answers",
         true,
         true,
         {"getSharedBoat"},
         "Bad state: Workspace identity mismatch. No records published."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog = startPublish(screen);
        ASSERT_TRUE(dialog);
        // The boxes start ticked each time the dialog opens, so every table box is set here. The
        // attachments box keeps its state.
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
            if (box->objectName().startsWith(QLatin1String("sharedPublishTable_")))
                box->setChecked(c.keepFuel && box->objectName() == QLatin1String("sharedPublishTable_fuel_records"));
        }
        // Set once the dialog is open, so that the next request, the createBoat sent on
        // confirming, gets the foreign id.
        if (c.otherWorkspace)
            server().service().faults().answerNext(crewTarget(), 200, R"({"result":{"id":"w_someone_elses"}})");
        press(dialog, "sharedPublishConfirm");
        // Both conditions are needed: the page is also idle before publishing has begun, when no
        // message is shown yet.
        ASSERT_TRUE(waitUntil([&] { return !screen->isBusy() && !bar(screen).isEmpty(); }));
        settle(screen);
        EXPECT_EQ(bar(screen), QString::fromUtf8(c.bar));
        std::vector<std::string> ops = takeOps();
        // The fault hook answered createBoat before the function saw it.
        EXPECT_EQ(ops, c.ops);
        // Hidden so that the next round's wait can't be satisfied by this round's message.
        TransientBar::find(screen)->hide();
    }
    // The first case sent three records. The empty and the refused publish after it must have
    // neither added nor removed any.
    EXPECT_EQ(crewOk(QStringLiteral("listRecords"), object({{"boatId", workspaceId}, {"table", "fuel_records"}}))
                  .value(QStringLiteral("records"))
                  .size(),
              3);
}

TEST_F(SharedBoatManagementTest, WhilePublishingThePageShowsTheStepInProgress)
{
    test::addRow(db(), QStringLiteral("fuel_records"), Row{{"boat_id", boatId}, {"liters", 40.0}});
    SharedBoatManagementScreen* screen = openScreen(listedWorkspace(), boatId);
    ASSERT_TRUE(screen);
    SharedPublishDialog* dialog = startPublish(screen);
    ASSERT_TRUE(dialog);
    // Leaves one table to import, so the third request is the only import and its step is the one
    // shown.
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        box->setChecked(box->objectName() == QLatin1String("sharedPublishTable_fuel_records"));
    // createBoat, publishProfile, then the import is held.
    auto& faults = server().service().faults();
    const cloud::FaultTarget crew = crewTarget();
    // Each afterNext runs once a request has passed: the first after createBoat, the second after
    // publishProfile. Only then is the delay set, and it meets the import. Setting it at once
    // would hold createBoat instead.
    faults.afterNext(crew, [&faults, crew] {
        faults.afterNext(crew, [&faults, crew] { faults.delayNext(crew, std::chrono::seconds(20)); });
    });
    press(dialog, "sharedPublishConfirm");
    // One held request means that the import has been sent and waits, so the page is surely in the
    // middle of publishing.
    ASSERT_TRUE(waitUntil([&] { return faults.heldCount() == 1; }));
    // Lets the page handle pending events, so that the label shows the current step before it is
    // read.
    QCoreApplication::processEvents();
    auto* progress = screen->findChild<QLabel*>(QStringLiteral("sharedManagementProgress"));
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->text(), QStringLiteral("Ανεφοδιασμοί…"));
    saveThemeShot(RootNavigator::instance().window(), QStringLiteral("shared_data_publishing"));
    // No second load may be started while the publish is running.
    EXPECT_FALSE(screen->findChild<QToolButton*>(QStringLiteral("sharedManagementRefresh"))->isEnabled());
    // Ends the delay at once instead of waiting out the twenty seconds.
    faults.releaseHeld();
    settle(screen);
    // The label is removed after the publish, not merely emptied.
    EXPECT_FALSE(screen->findChild<QLabel*>(QStringLiteral("sharedManagementProgress")));
    EXPECT_EQ(bar(screen), QStringLiteral("Records published."));
}

TEST_F(SharedBoatManagementTest, TheMeterSyncSaysHowManyReadingsTheWorkspaceHolds)
{
    // Two charters with a check-in reading for each of two engines make 2 x 2 = 4; their
    // check-outs are empty and add nothing.
    const struct {
        const char* name;
        int charters;
        const char* bar;
    } cases[] = {
        {"no readings", 0, "No charter check-in or check-out readings were found on the linked boat."},
        {"two charters of two engines", 2, "The shared boat received 4 charter readings."},
    };
    test::addRow(db(), QStringLiteral("boat_config"), Row{{"boat_id", boatId}, {"engine_count", 2}});
    SharedBoatManagementScreen* screen = openScreen(listedWorkspace(), boatId);
    ASSERT_TRUE(screen);
    // Both cases use the same boat and page, so their order matters: the one without readings must
    // run before any charter is added.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addCheckIns(c.charters);
        card(screen, "sharedManagementMeters")->click();
        ASSERT_TRUE(waitUntil([&] { return !screen->isBusy() && !bar(screen).isEmpty(); }));
        EXPECT_EQ(bar(screen), QString::fromUtf8(c.bar));
        // No load follows.
        EXPECT_EQ(takeOps(), (std::vector<std::string>{"publishCharterMeters", "getSharedBoat"}));
        TransientBar::find(screen)->hide();
    }
}

TEST_F(SharedBoatManagementTest, ViewingAsACrewMemberOffersTheMembersButNotTheOwner)
{
    SharedBoatManagementScreen* screen = openScreen(listedWorkspace(), boatId);
    ASSERT_TRUE(screen);
    // The first round answers the choice with nothing, as when the user closes it without picking.
    Dialogs::answerNextChoiceForTesting(std::nullopt);
    card(screen, "sharedManagementPreview")->click();
    ASSERT_TRUE(waitUntil([] { return !Dialogs::requestsForTesting().isEmpty(); }));
    DialogRequest asked = Dialogs::requestsForTesting().last();
    EXPECT_EQ(asked.title, QStringLiteral("View as crew member"));
    EXPECT_EQ(asked.message, QStringLiteral("No active members."));
    // The dialog was shown, but without a choice no preview may open.
    EXPECT_TRUE(opened.empty());

    joinMember(R"({"engine_fuel.read":true})");
    // Forgets the first dialog, so that the last request read below belongs to the second click.
    Dialogs::resetForTesting();
    // Picks the first option, which is the member, since the list checked below has no other
    // entry.
    Dialogs::answerNextChoiceForTesting(0);
    card(screen, "sharedManagementPreview")->click();
    ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }));
    asked = Dialogs::requestsForTesting().last();
    EXPECT_EQ(asked.options, QStringList{kShareMember});
    EXPECT_EQ(opened.back().route, QLatin1String(routes::kUnifiedSharedBoat));
    const SharedBoatArguments preview = SharedBoatArguments::fromMap(opened.back().arguments);
    // The preview receives only the workspace's id and name, not the whole listed object.
    EXPECT_EQ(preview.workspace, object({{"id", workspaceId}, {"name", "Αύρα"}}));
    EXPECT_EQ(preview.previewMemberId, memberUid);
    EXPECT_EQ(preview.previewName, kShareMember);
    EXPECT_FALSE(screen->isBusy());
    RootNavigator::instance().pop();
    runDeferredDeletes();

    // The profile card opens the identity page by its route; coming back reads nothing again.
    takeOps();
    card(screen, "sharedManagementProfile")->click();
    ASSERT_EQ(opened.back().route, QLatin1String(routes::kMaritimeIdentity));
    RootNavigator::instance().pop();
    QCoreApplication::processEvents();
    EXPECT_EQ(RootNavigator::instance().currentPage(), screen);
    // The earlier operations were taken just before the click, so an entry here could only come
    // from opening the profile or returning from it.
    EXPECT_TRUE(takeOps().empty());
}

TEST_F(SharedBoatManagementTest, TheExportHoldsExactlyTheListedTablesUnderASafeName)
{
    // Athens in winter: two hours ahead of UTC.
    time().setNow(QDateTime(QDate(2026, 12, 16), QTime(12, 0, 0, 125)));
    test::addRow(db(), QStringLiteral("fuel_records"), Row{{"boat_id", boatId}, {"liters", 40.0}});
    // The owner publishes with the dialog's default ticks, so the server holds the fuel record
    // before the member exports.
    SharedBoatManagementScreen* owner = openScreen(listedWorkspace(), boatId);
    ASSERT_TRUE(owner);
    SharedPublishDialog* dialog = startPublish(owner);
    ASSERT_TRUE(dialog);
    press(dialog, "sharedPublishConfirm");
    ASSERT_TRUE(waitUntil([&] { return !owner->isBusy() && !bar(owner).isEmpty(); }));
    RootNavigator::instance().pop();
    runDeferredDeletes();

    // The member's rights list two tables.
    joinMember(R"({"engine_fuel.read":true,"data.export":true})");
    signIn(kShareMember);
    // The member has no local boat, hence 0; the export has to come from the server alone.
    SharedBoatManagementScreen* screen = openScreen(listedWorkspace(), 0);
    ASSERT_TRUE(screen);
    card(screen, "sharedManagementExport")->click();
    ASSERT_TRUE(waitUntil([&] { return !saved.empty() && !screen->isBusy(); }));
    // One request for each of the two tables the member may read, then a single load of the page.
    EXPECT_EQ(takeOps(), (std::vector<std::string>{"exportRecords", "exportRecords", "getSharedBoat"}));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].value(QStringLiteral("fileName")).toString(),
              QStringLiteral("shared-boat-") + workspaceId + QStringLiteral(".json"));
    const QByteArray bytes = saved[0].value(QStringLiteral("bytes")).toByteArray();
    const JsonValue document = JsonValue::parse(bytes);
    // Compared as a list, so the order of the members counts as well as their names.
    EXPECT_EQ(document.keys(),
              (QStringList{QStringLiteral("format"), QStringLiteral("exportedAt"), QStringLiteral("boat"),
                           QStringLiteral("sections"), QStringLiteral("attachmentsIncluded")}));
    EXPECT_EQ(document.value(QStringLiteral("format")), JsonValue("pelorin-shared-v1"));
    // 12:00:00.125 local time is written as 10:00:00.125 in UTC, with the milliseconds kept.
    EXPECT_EQ(document.value(QStringLiteral("exportedAt")), JsonValue("2026-12-16T10:00:00.125Z"));
    EXPECT_EQ(document.value(QStringLiteral("boat")).value(QStringLiteral("name")), JsonValue("Αύρα"));
    EXPECT_EQ(
        document.value(QStringLiteral("boat")).value(QStringLiteral("profile")).value(QStringLiteral("vessel_type")),
        JsonValue("Motor Yacht"));
    const JsonValue sections = document.value(QStringLiteral("sections"));
    // The owner published with every table ticked, but the file has sections only for the tables
    // listed to this member. engine_hours is there although the test added no such record.
    EXPECT_EQ(sections.keys(), (QStringList{QStringLiteral("engine_hours"), QStringLiteral("fuel_records")}));
    EXPECT_EQ(sections.value(QStringLiteral("fuel_records")).size(), 1);
    EXPECT_EQ(document.value(QStringLiteral("attachmentsIncluded")), JsonValue(false));
    // Compact UTF-8: the boat's Greek name as its own bytes, no blanks between members.
    EXPECT_TRUE(bytes.contains(QStringLiteral("\"name\":\"Αύρα\"").toUtf8()));
    // A compact document has no line break at all, not even at its end.
    EXPECT_FALSE(bytes.contains("\n"));
    RootNavigator::instance().pop();
    runDeferredDeletes();

    // A workspace id from the server never names a folder for the save.
    const JsonValue listed = listedWorkspace();
    // The workspace was listed beforehand, so this answer goes to the page's load. Its table list
    // is empty, and the export needs nothing more than the boat.
    server().service().faults().answerNext(
        crewTarget(), 200,
        R"({"result":{"boat":{"id":"..\\..\\w:1","name":"Αύρα","owner":false,"permissions":{"data.export":true},"profile":{}},"tables":[]}})");
    screen = openScreen(listed, 0);
    ASSERT_TRUE(screen);
    card(screen, "sharedManagementExport")->click();
    ASSERT_TRUE(waitUntil([&] { return saved.size() == 2u && !screen->isBusy(); }));
    // Once parsed, the id reads ..\..\w:1. Of the name built from it only the part after the last
    // backslash remains, which also drops the shared-boat- prefix, and the colon becomes an
    // underscore: w_1.json.
    EXPECT_EQ(saved[1].value(QStringLiteral("fileName")).toString(), QStringLiteral("w_1.json"));
}

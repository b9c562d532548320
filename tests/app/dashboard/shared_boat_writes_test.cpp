/*
 * Makes record writes to a shared boat through its real screens and compares what the server then
 * holds with what the user is shown. The fixture class opens a document form or the maintenance
 * page on the view's own page stack, keeps the page's pending result in a field, and reads the
 * shared records back through the crew function. One test tries writes in a crew preview, one
 * walks through member rights against existing and absent records, and one deletes the boat while
 * a form is open. Rights are set before a view is opened, and pages are closed before the next
 * case starts.
 */
#include "tests/app/dashboard/shared_boat_view_fixture.h"

#include "app/boats/boat_records.h"
#include "app/boats/document_details_screen.h"
#include "app/boats/fleet_boat_actions.h"
#include "app/inventory/inventory_item_dialog.h"
#include "app/inventory/inventory_screen.h"
#include "app/maintenance/crew_tasks_tab.h"
#include "app/maintenance/maintenance_screen.h"
#include "app/ui/switch.h"
#include "tests/app/store/record_test.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <atomic>
#include <functional>

using namespace pelorin;
using namespace pelorin::test;

namespace {

// The three literals join into one JSON object, so the commas ending the first two pieces are
// needed. Create and update are granted for documents, maintenance and inventory, so a refusal in
// the preview cannot come from a missing right.
const char* const kWritingMember = R"({"documents.read":true,"documents.create":true,"documents.update":true,)"
                                   R"("maintenance.read":true,"maintenance.create":true,"maintenance.update":true,)"
                                   R"("inventory.read":true,"inventory.create":true,"inventory.update":true})";
const QString kPreviewRefusal = QStringLiteral("Bad state: Crew preview is read-only.");

// The shared view's write paths, driven the way a user reaches them from the shared dashboard.
class SharedBoatWritesTest : public SharedBoatViewTest {
public:
    // The records of one shared table as whoever is signed in lists them.
    JsonValue sharedRecords(const char* table)
    {
        return crew(QStringLiteral("listRecords"), viewObject({{"boatId", workspaceId}, {"table", table}}))
            .value(QStringLiteral("records"));
    }

    // The shared data of the document of that key; null when the boat has no record of it.
    JsonValue sharedDocument(const QString& key)
    {
        // Kept in a local so that the list outlives the loop, whatever items() hands back.
        const JsonValue all = sharedRecords("document_records");
        for (const JsonValue& record : all.items()) {
            const JsonValue data = record.value(QStringLiteral("data"));
            if (data.value(QStringLiteral("document_key")).toString() == key)
                return data;
        }
        return JsonValue();
    }

    // The owner's maintenance task of that key.
    void commitTask(const QString& key)
    {
        const JsonValue data = viewObject({{"category", "engine"},
                                           {"task_key", key},
                                           {"name_el", "Λάδια"},
                                           {"name_en", "Oil"},
                                           {"role_el", "Μηχανικός"},
                                           {"role_en", "Engineer"}});
        JsonValue changes = JsonValue::array();
        changes.append(
            viewObject({{"table", "maintenance_tasks"}, {"action", "create"}, {"requestId", key}, {"data", data}}));
        // The change and the batch carry separate request ids, "oil" and "set-oil" for the key
        // "oil".
        crew(QStringLiteral("commitRecords"),
             viewObject({{"boatId", workspaceId}, {"requestId", QStringLiteral("set-") + key}, {"changes", changes}}));
    }

    // The document's details pushed on the view's stack, once read; closed records its result.
    DocumentDetailsScreen* openDocument(UnifiedSharedBoatScreen* view, const QString& key)
    {
        // The opening task finishes only when the page closes, so it is awaited in the background;
        // waiting for it here would never let the test touch the form. Each call replaces the
        // result of the page opened before.
        documentClosed = test::awaitInBackground(DocumentDetailsScreen::open(
            dashboardOf(view), 1, key, QStringLiteral("EPIRB"), QStringLiteral("safety"), QStringLiteral("en")));
        // The page must already be on the stack when the background await returns; only its
        // loading is waited for. Another kind of page makes the cast null, which is recorded as a
        // failure and returned, so callers check the pointer.
        auto* screen = qobject_cast<DocumentDetailsScreen*>(view->pages()->currentPage());
        EXPECT_TRUE(screen);
        if (screen) {
            EXPECT_TRUE(test::waitUntil([&] { return screen->isLoaded(); }));
        }
        return screen;
    }

    // The maintenance page pushed on the view's stack, once the tab the test uses has been built:
    // the crew checklist alone, or the full page with its parts tab.
    MaintenanceScreen* openMaintenance(UnifiedSharedBoatScreen* view, bool crewTasks)
    {
        MaintenanceArguments arguments;
        arguments.boat = BoatPageArguments{1, QString::fromUtf8(kViewBoatName), QStringLiteral("en")};
        arguments.crewTasksMode = crewTasks;
        maintenanceClosed = test::awaitInBackground(
            RootNavigator::of(dashboardOf(view)).pushNamed(QLatin1String(routes::kMaintenance), arguments.toMap()));
        auto* screen = qobject_cast<MaintenanceScreen*>(view->pages()->currentPage());
        EXPECT_TRUE(screen);
        if (screen) {
            // && binds tighter than ?:, so the loading check belongs to the parts branch alone.
            // The page pointer is tested first because the tab may not be built yet.
            EXPECT_TRUE(test::waitUntil([&] {
                return crewTasks ? screen->tasksTab() != nullptr
                                 : screen->page<InventoryScreen>(MaintenanceTab::Parts)
                        && !screen->page<InventoryScreen>(MaintenanceTab::Parts)->loading();
            }));
        }
        QCoreApplication::processEvents();
        return screen;
    }

    // Back to the view's dashboard.
    static void closePages(UnifiedSharedBoatScreen* view)
    {
        // Depth one is the dashboard itself, which has to stay.
        while (view->pages()->depth() > 1)
            view->pages()->pop();
        // Deferred deletes are run separately because processEvents() does not by itself carry out
        // every deleteLater(). Without that step a closed page could still be found by the next
        // lookup.
        QCoreApplication::processEvents();
        test::runDeferredDeletes();
    }

    std::shared_ptr<test::Awaited<bool>> documentClosed;
    std::shared_ptr<test::Awaited<QVariant>> maintenanceClosed;
};

// What the document screen offers: its fields, quantity buttons, switch and Save.
struct DocumentControls {
    // Measured by pressing a key, not by asking the field for its read-only flag.
    bool typing = false;
    // True when the button exists at all; its enabled state is not looked at.
    bool saveButton = false;
    bool noExpirySwitch = false;
    bool looksReadOnly = false;
};

// Probes a loaded form and leaves its text as it was. The named fields and the switch must exist,
// since they are used without a null check; only the Save button may be absent.
DocumentControls documentControls(DocumentDetailsScreen* screen)
{
    DocumentControls controls;
    auto* company = screen->findChild<QLineEdit*>(QStringLiteral("companyField"));
    const QString before = company->text();
    // Key events are ignored by a read-only QLineEdit, while setText() works on it regardless. The
    // typed "x" therefore shows what a user could do, and setText() can restore the old text in
    // either state.
    QTest::keyClicks(company, QStringLiteral("x"));
    controls.typing = company->text() != before;
    company->setText(before);
    // Every field answers alike.
    bool allReadOnly = true;
    // Two flags are needed to tell a mixture from agreement: four read-only fields give true and
    // false, four editable ones false and true, and one read-only among four gives false for both.
    bool noneReadOnly = true;
    for (const char* name : {"costField", "companyField", "phoneField", "emailField"}) {
        const bool readOnly = screen->findChild<QLineEdit*>(QLatin1String(name))->isReadOnly();
        allReadOnly = allReadOnly && readOnly;
        noneReadOnly = noneReadOnly && !readOnly;
    }
    const bool notesReadOnly = screen->findChild<QPlainTextEdit*>(QStringLiteral("notesField"))->isReadOnly();
    // If all four line fields are read-only the notes must be too; otherwise none may be and the
    // notes must be editable. A mixture fails whatever the notes say.
    EXPECT_TRUE(allReadOnly ? notesReadOnly : noneReadOnly && !notesReadOnly) << "fields disagree";
    controls.saveButton = screen->findChild<QPushButton*>(QStringLiteral("saveButton")) != nullptr;
    controls.noExpirySwitch = screen->findChild<Switch*>(QStringLiteral("noExpirySwitch"))->isEnabled();
    // A style sheet set on the company field itself counts as the read-only look, so an editable
    // field must carry none.
    controls.looksReadOnly = !company->styleSheet().isEmpty();
    return controls;
}

} // namespace

TEST_F(SharedBoatWritesTest, EveryWriteInAPreviewIsRefusedAndTheScreenSaysWhy)
{
    // The rights and the task are in place before the view opens, so the checklist has "oil" to
    // complete.
    setMemberRights(kWritingMember);
    commitTask(QStringLiteral("oil"));
    // Given the member's uid, the view opens as a preview of that member; the other tests sign in
    // first and call openView() without arguments.
    UnifiedSharedBoatScreen* view = openView(memberUid, kViewMember);
    ASSERT_TRUE(dashboardOf(view));
    // The lambdas capture nothing and get the fixture as a parameter, which is why its helpers are
    // public.
    const struct {
        const char* path;
        const char* table;
        // Makes the write through the screen; gives the screen that answers it.
        std::function<QWidget*(SharedBoatWritesTest&, UnifiedSharedBoatScreen*)> write;
    } paths[] = {
        {"a document saved", "document_records",
         [](SharedBoatWritesTest& t, UnifiedSharedBoatScreen* view) -> QWidget* {
             DocumentDetailsScreen* screen = t.openDocument(view, QStringLiteral("epirb"));
             // The member may update it, so the preview shows the form as the member has it.
             EXPECT_TRUE(documentControls(screen).typing);
             screen->findChild<QPlainTextEdit*>(QStringLiteral("notesField"))->setPlainText(QStringLiteral("Checked"));
             // Waits for the save itself to end. A refused save ends without closing the page, so
             // the page's own result must still be pending.
             test::taskResult(screen->saveAndClose());
             EXPECT_FALSE(t.documentClosed->done) << "the form stays open";
             return screen;
         }},
        {"a maintenance task completed", "maintenance_log",
         [](SharedBoatWritesTest& t, UnifiedSharedBoatScreen* view) -> QWidget* {
             MaintenanceScreen* screen = t.openMaintenance(view, true);
             if (!screen || !screen->tasksTab())
                 return nullptr;
             // The answer is set up before the call because completing the task asks for
             // confirmation while it runs.
             Dialogs::answerNextConfirmForTesting(true);
             test::taskResult(screen->tasksTab()->changes().completeTask(QStringLiteral("oil"), QStringLiteral("Oil")));
             return screen->tasksTab();
         }},
        {"an inventory item added", "inventory_items",
         [](SharedBoatWritesTest& t, UnifiedSharedBoatScreen* view) -> QWidget* {
             MaintenanceScreen* screen = t.openMaintenance(view, false);
             if (!screen || !screen->page<InventoryScreen>(MaintenanceTab::Parts))
                 return nullptr;
             InventoryScreen* parts = screen->page<InventoryScreen>(MaintenanceTab::Parts);
             // Started without waiting, since addItem() stays pending for as long as its dialog is
             // open.
             auto adding = test::startTask(parts->addItem());
             EXPECT_TRUE(test::waitUntil([&] { return ModalOverlay::topmost(parts) != nullptr; }));
             auto* dialog = qobject_cast<InventoryItemDialog*>(ModalOverlay::topmost(parts)->content());
             EXPECT_TRUE(dialog);
             if (!dialog)
                 return parts;
             dialog->findChild<QLineEdit*>(QStringLiteral("nameField"))->setText(QStringLiteral("Impeller"));
             test::taskResult(dialog->save());
             EXPECT_EQ(ModalOverlay::topmost(parts)->content(), dialog) << "the dialog stays open";
             // The refused save left the dialog up, so the test closes it and lets addItem()
             // finish before the page under it is popped.
             ModalOverlay::close(dialog, false);
             EXPECT_TRUE(test::waitUntil([&] { return adding->done; }));
             return parts;
         }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.path);
        // The whole list is compared, not its length, so a changed record would fail as well as an
        // added one.
        const JsonValue before = sharedRecords(path.table);
        QWidget* screen = path.write(*this, view);
        ASSERT_TRUE(screen);
        // Read before closePages(), which takes away the screen that shows the message.
        EXPECT_EQ(TransientBar::visibleText(screen), kPreviewRefusal);
        EXPECT_EQ(sharedRecords(path.table), before) << "nothing reached the boat";
        closePages(view);
    }
}

// An existing record needs the update right and an absent one the create right: create alone
// leaves "epirb" read-only but opens "liferaft". Each editable case then saves and reads the
// record back.
TEST_F(SharedBoatWritesTest, ADocumentTakesTypingOnlyWhenItsSaveIsAllowedAndThenReachesTheBoat)
{
    const char* const create = R"({"documents.read":true,"documents.create":true})";
    const char* const update = R"({"documents.read":true,"documents.update":true})";
    const struct {
        const char* who;
        const char* rights; // null: the owner
        const char* key; // "epirb" has a shared record, "liferaft" none yet
        bool editable;
    } cases[] = {
        {"create only, the record exists", create, "epirb", false},
        {"update only, the record exists", update, "epirb", true},
        {"update only, no record yet", update, "liferaft", false},
        {"create only, no record yet", create, "liferaft", true},
        {"the owner", nullptr, "epirb", true},
    };
    // Numbers the notes so that each save is told apart: "Serviced 1" for the update on "epirb", 2
    // for the new "liferaft", 3 for the owner. The owner's check cannot pass on text left by the
    // first save.
    int saves = 0;
    // The order of the cases matters: saving the fourth creates the "liferaft" record, so the
    // update-only case that needs it absent has to come earlier.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        if (c.rights) {
            setMemberRights(c.rights);
            signIn(kViewMember);
        } else {
            signIn(kViewOwner);
        }
        UnifiedSharedBoatScreen* view = openView();
        ASSERT_TRUE(dashboardOf(view));
        const QString key = QLatin1String(c.key);
        DocumentDetailsScreen* screen = openDocument(view, key);
        ASSERT_TRUE(screen);
        const DocumentControls controls = documentControls(screen);
        EXPECT_EQ(controls.typing, c.editable);
        EXPECT_EQ(controls.saveButton, c.editable);
        EXPECT_EQ(controls.noExpirySwitch, c.editable);
        EXPECT_EQ(controls.looksReadOnly, !c.editable);
        // The read-only look follows a theme switch while the form is open.
        test::switchTheme(ThemeMode::Dark);
        // Collects light colours still showing after the switch to dark; a failure prints them one
        // per line.
        const QStringList left = test::lightColoursShown(screen);
        EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QLatin1Char('\n')));
        // The flag is written as 0 or 1, as in "shared_document_epirb_0_dark". The update-only and
        // owner cases on "epirb" give the same name.
        test::saveThemeShot(&RootNavigator::instance(),
                            QStringLiteral("shared_document_%1_%2_dark").arg(c.key).arg(c.editable));
        test::switchTheme(ThemeMode::Light);
        test::saveThemeShot(&RootNavigator::instance(),
                            QStringLiteral("shared_document_%1_%2_light").arg(c.key).arg(c.editable));
        if (c.editable) {
            const QString notes = QStringLiteral("Serviced %1").arg(++saves);
            auto* company = screen->findChild<QLineEdit*>(QStringLiteral("companyField"));
            company->clear();
            QTest::keyClicks(company, QStringLiteral("Marine Co"));
            screen->findChild<QPlainTextEdit*>(QStringLiteral("notesField"))->setPlainText(notes);
            // An allowed save closes the page, so the wait is on the page's result, which must be
            // true, and not on the save's.
            auto saving = test::startTask(screen->saveAndClose());
            EXPECT_TRUE(test::waitUntil([&] { return documentClosed->done; }));
            EXPECT_TRUE(documentClosed->value);
            const JsonValue data = sharedDocument(key);
            EXPECT_EQ(data.value(QStringLiteral("notes")).toString(), notes);
            EXPECT_EQ(data.value(QStringLiteral("company_name")).toString(), QStringLiteral("Marine Co"));
        }
        // Inner pages go first, then the view leaves the root navigator, then deferred deletes
        // run, so the next case opens its view on a clean stack.
        closePages(view);
        RootNavigator::instance().popPage(view);
        test::runDeferredDeletes();
    }
}

// The owner deletes his boat with its workspace while the member has its dashboard and a
// record editor open: the member's save is refused with the reason and keeps what was typed,
// the crew function keeps no record, nothing more is sent for the boat, and the view's next
// load takes the view and its pages away with the word that the boat is gone.
TEST_F(SharedBoatWritesTest, ABoatDeletedWithItsWorkspaceTakesNoRecordAndItsPagesGiveWayToTheReason)
{
    setMemberRights(kWritingMember);
    signIn(kViewMember);
    UnifiedSharedBoatScreen* view = openView();
    ASSERT_TRUE(dashboardOf(view));
    // This document has no shared record yet, so saving it would create one.
    DocumentDetailsScreen* screen = openDocument(view, QStringLiteral("liferaft"));
    ASSERT_TRUE(screen);
    auto* notes = screen->findChild<QPlainTextEdit*>(QStringLiteral("notesField"));
    notes->setPlainText(QStringLiteral("Serviced"));
    // Counts rows directly in the server's database, so the answer depends neither on who is
    // signed in nor on the workspace still being there.
    const auto storedRecords = [this] {
        int rows = 0;
        server().service().store().withDatabase([&](Database& db) {
            rows = int(db.scalar("SELECT COUNT(*) FROM crew_records WHERE workspace_id = ?", {workspaceId}).toInt());
        });
        return rows;
    };
    // Without rows at the start, the zero expected after the deletion would prove nothing.
    EXPECT_GT(storedRecords(), 0);

    // On the owner's computer: the boat goes, and its workspace with it.
    signIn(kViewOwner);
    AccountDatabase& own = AccountDatabase::instance();
    // Inserted and read back because the deletion takes the stored boat; the workspace is passed
    // along so that the shared side goes too. The member's pages stay open meanwhile.
    const qint64 boat = test::taskResult(BoatRecords::insertBoat(own, test::sampleBoat("Αύρα")));
    test::taskResult(FleetBoatActions::deleteOwnBoat(own, *test::taskResult(BoatRecords::getBoat(own, boat)),
                                                     workspace(), QStringLiteral("en")));
    EXPECT_EQ(storedRecords(), 0);
    signIn(kViewMember);

    const QString gone = QStringLiteral("Bad state: This boat no longer exists; nothing was saved.");
    // Atomic so that the count holds even if the hook runs on another thread.
    std::atomic<int> commits = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // Armed for each attempt. The first save reaches the server and raises the count from 0 to
        // 1; the second must leave its hook unused and the count at 1.
        server().service().faults().afterNext(crewFunction("commitRecords"), [&commits] { ++commits; });
        test::taskResult(screen->saveAndClose());
        EXPECT_EQ(TransientBar::visibleText(screen), gone);
        EXPECT_EQ(view->pages()->currentPage(), screen);
        EXPECT_EQ(notes->toPlainText(), QStringLiteral("Serviced"));
        EXPECT_EQ(storedRecords(), 0);
        // Known gone after the first: the second is refused here, and nothing goes out.
        EXPECT_EQ(commits, 1);
    }
    // Drops the hook left over from the second attempt, which still refers to the local counter.
    server().service().faults().clear();

    // Loading is what closes the view here. After the deferred deletes below, view, screen and
    // notes must not be used again.
    test::taskResult(view->load());
    EXPECT_TRUE(viewClosed->done);
    test::runDeferredDeletes();
    EXPECT_EQ(RootNavigator::instance().currentPage(), fleet);
    EXPECT_EQ(TransientBar::visibleText(fleet),
              QStringLiteral("The boat is no longer available; its pages were closed."));
    // Searches the whole window, so a page that was merely hidden or taken off the stack would
    // still be found.
    EXPECT_FALSE(fleet->window()->findChild<DashboardScreen*>());
    EXPECT_FALSE(fleet->window()->findChild<DocumentDetailsScreen*>());
    // The form's opener also gets its result when the view is taken away, so nothing is left
    // waiting on the closed page.
    EXPECT_TRUE(documentClosed->done);
}

/*
 * Drives the crew boat screen and its task editor through their widgets, and checks both what they
 * show and which crew operations they send. A test opens the screen, presses a card or button to
 * put the editor on top of the navigator, saves, and waits for the screen to load again. Results
 * are then read back as the owner, independently of the screen. Saves and page closings finish in
 * later turns of the event loop, so the helpers wait or process events before anything is checked.
 */
#include "app/crew/crew_task_editor_screen.h"
#include "tests/app/crew/crew_boat_fixture.h"

#include "app/ui/field_message.h"

#include <QComboBox>
#include <QHostAddress>
#include <QLabel>
#include <QTcpServer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace pelorin;
using namespace pelorin::test;

namespace {

class CrewBoatTasksTest : public CrewBoatFixture {
protected:
    CrewTaskEditorScreen* editorOnTop()
    {
        // The cast gives null when another page is on top, so the result also tells whether an
        // editor opened at all.
        return qobject_cast<CrewTaskEditorScreen*>(RootNavigator::instance().currentPage());
    }

    // The owner's task; gives the workspace's tasks as the owner lists them afterwards.
    void ownerTask(const char* title)
    {
        // The owner stays signed in afterwards; a test that needs another viewer has to sign in
        // again after this call.
        signIn(kCrewOwnerA);
        crewOk(
            QStringLiteral("createTask"),
            onBoat(crewObject(
                {{"task",
                  crewObject(
                      {{"title", title}, {"notes", ""}, {"status", "open"}, {"dueDate", ""}, {"assigneeUid", ""}})}})));
    }

    std::vector<JsonValue> ownerTasks()
    {
        // Reading the tasks switches the signed-in user too, and its own listTasks call must not
        // be mixed up with the screen's when operations are compared.
        signIn(kCrewOwnerA);
        return crewOk(QStringLiteral("listTasks"), onBoat()).value(QStringLiteral("tasks")).items();
    }

    // The screen goes on once the page has closed, a turn of the event loop later.
    static void saveEditor(CrewTaskEditorScreen* editor)
    {
        editor->findChild<QPushButton*>(QStringLiteral("taskSave"))->click();
        QCoreApplication::processEvents();
    }

    // Saved and accepted: the editor closes once the crew function has answered.
    static void saveAndClose(CrewTaskEditorScreen* editor)
    {
        saveEditor(editor);
        // The wait compares pointers and does not touch the editor, which may be gone once it has
        // closed. Its visible text is read only if the wait fails, while it is still the page on
        // top.
        EXPECT_TRUE(waitUntil([&] { return RootNavigator::instance().currentPage() != editor; }))
            << TransientBar::visibleText(editor).toStdString();
        // One more turn lets the screen carry on after the closed page, as its reload starts from
        // there.
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(CrewBoatTasksTest, TheMaintenanceRightsDecideButtonsCardsAndWhetherTasksAreListed)
{
    ownerTask("Λάδια μηχανής");
    // The four flags are separate on purpose: the "no read" member may still add a task, but gets
    // no list, so there is no card to open even though the update right is there.
    const struct {
        const char* name;
        const QString& viewer;
        const char* rights;
        bool listed;
        bool add;
        bool opens;
        bool remove;
    } rows[] = {
        {"read only", kCrewMemberB, R"({"maintenance.read":true})", true, false, false, false},
        {"update without delete", kCrewMemberB, R"({"maintenance.read":true,"maintenance.update":true})", true, false,
         true, false},
        {"every right", kCrewMemberB,
         R"({"maintenance.read":true,"maintenance.create":true,"maintenance.update":true,"maintenance.delete":true})",
         true, true, true, true},
        {"no read", kCrewMemberB, R"({"maintenance.create":true,"maintenance.update":true,"documents.read":true})",
         false, true, false, false},
        {"the owner", kCrewOwnerA, R"({})", true, true, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rights are set before the screen opens, because its buttons and the decision to list
        // come from what it loads then.
        setMemberRights(memberUid, row.rights);
        signIn(row.viewer);
        // Drops the operations recorded so far, so that the count below covers just the opening of
        // this screen.
        takeOps();
        CrewBoatScreen* screen = openScreen(false, true);
        EXPECT_EQ(errorCard(screen), QString());
        const std::vector<std::string> ops = takeOps();
        // Without the read right the list is not asked for at all, which is different from asking
        // and being refused.
        EXPECT_EQ(std::count(ops.begin(), ops.end(), "listTasks"), row.listed ? 1 : 0);
        EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("tasksNoRight")) != nullptr, !row.listed);
        EXPECT_EQ(screen->findChild<QPushButton*>(QStringLiteral("newTask")) != nullptr, row.add);
        EXPECT_EQ(screen->findChild<QToolButton*>(QStringLiteral("deleteTask0")) != nullptr, row.remove);
        const std::vector<ListTile*> tasks = cards(screen, QStringLiteral("taskCard"));
        // Has to stop the test on a mismatch, since tasks[0] is read next.
        ASSERT_EQ(tasks.size(), row.listed ? 1u : 0u);
        if (row.listed) {
            EXPECT_EQ(tasks[0]->title(), QStringLiteral("Λάδια μηχανής"));
            // The subtitle is the status, an empty line and then the notes; this task has no
            // notes, so the line breaks end it.
            EXPECT_EQ(tasks[0]->subtitle(), QStringLiteral("Open\n\n"));
            tasks[0]->click();
            EXPECT_EQ(editorOnTop() != nullptr, row.opens);
        }
        // A row may leave an editor above the screen. Both are popped down to the root page and
        // deleted before the next row opens its own.
        while (RootNavigator::instance().depth() > 1)
            RootNavigator::instance().pop();
        runDeferredDeletes();
    }
}

TEST_F(CrewBoatTasksTest, TheEditorSendsWhatWasTypedAndPickedAndTheOwnerAssigns)
{
    CrewBoatScreen* screen = openScreen(false, true);
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("tasksEmpty")));
    child<QPushButton>(QStringLiteral("newTask"))->click();
    CrewTaskEditorScreen* editor = editorOnTop();
    ASSERT_TRUE(editor);
    // The title is typed with spaces around it and arrives trimmed, while the notes set next
    // arrive exactly as typed, line break included.
    typeText(editor->findChild<QLineEdit*>(QStringLiteral("taskTitle")), QStringLiteral("  Λάδια  "));
    child<QPlainTextEdit>(QStringLiteral("taskNotes"))->setPlainText(QStringLiteral("  10W-40 \n"));
    // The answer has to be in place before the press, because the press is what asks for the date.
    Dialogs::answerNextDateForTesting(QDate(2026, 5, 3));
    child<QPushButton>(QStringLiteral("taskDueDate"))->click();
    QCoreApplication::processEvents();
    runDeferredDeletes();
    // Without a due date the picker starts at today by the app's Clock, not at a fixed date.
    EXPECT_EQ(Dialogs::requestsForTesting().last().initialDate, Clock::instance().now().date());
    EXPECT_EQ(child<QPushButton>(QStringLiteral("taskDueDate"))->text(), QStringLiteral("Due date: 2026-05-03"));
    auto* assignee = editor->findChild<QComboBox*>(QStringLiteral("taskAssignee"));
    ASSERT_TRUE(assignee);
    EXPECT_EQ(assignee->itemText(0), QStringLiteral("Unassigned"));
    const int crewB = assignee->findText(kCrewMemberB);
    // findText gives -1 for a missing entry and 0 is "Unassigned", so anything above 0 is a real
    // member.
    ASSERT_GT(crewB, 0);
    assignee->setCurrentIndex(crewB);
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal is
    // sent by hand to act as a pick.
    emit assignee->activated(crewB);
    takeOps();
    saveAndClose(editor);
    settle(screen);
    // The order matters: the task is created first, then the screen reads boats, roster and tasks
    // again. This is checked before ownerTasks adds a call of its own.
    EXPECT_EQ(takeOps(), (std::vector<std::string>{"createTask", "listBoats", "roster", "listTasks"}));
    std::vector<JsonValue> tasks = ownerTasks();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].value(QStringLiteral("title")), JsonValue("Λάδια"));
    EXPECT_EQ(tasks[0].value(QStringLiteral("notes")), JsonValue("  10W-40 \n"));
    EXPECT_EQ(tasks[0].value(QStringLiteral("dueDate")), JsonValue("2026-05-03"));
    EXPECT_EQ(tasks[0].value(QStringLiteral("assigneeUid")), JsonValue(memberUid));

    // Opened again: the picker starts at the due date; cleared, it is sent empty.
    cards(screen, QStringLiteral("taskCard")).at(0)->click();
    editor = editorOnTop();
    ASSERT_TRUE(editor);
    EXPECT_EQ(child<QComboBox>(QStringLiteral("taskAssignee"))->currentText(), kCrewMemberB);
    // No date stands for a picker that was dismissed. The press is there to record the starting
    // date, and the clear button below is what empties the field.
    Dialogs::answerNextDateForTesting(std::nullopt);
    child<QPushButton>(QStringLiteral("taskDueDate"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Dialogs::requestsForTesting().last().initialDate, QDate(2026, 5, 3));
    child<QToolButton>(QStringLiteral("taskDueDateClear"))->click();
    runDeferredDeletes();
    EXPECT_EQ(child<QPushButton>(QStringLiteral("taskDueDate"))->text(), QStringLiteral("Due date: —"));
    auto* status = editor->findChild<QComboBox*>(QStringLiteral("taskStatus"));
    // Index 1 is "in_progress", as the stored status shows after the save. The assignee is not
    // touched in this round and must come through unchanged.
    status->setCurrentIndex(1);
    emit status->activated(1);
    saveAndClose(editor);
    settle(screen);
    tasks = ownerTasks();
    EXPECT_EQ(tasks.at(0).value(QStringLiteral("dueDate")), JsonValue(""));
    EXPECT_EQ(tasks.at(0).value(QStringLiteral("status")), JsonValue("in_progress"));
    EXPECT_EQ(tasks.at(0).value(QStringLiteral("assigneeUid")), JsonValue(memberUid));
    EXPECT_EQ(cards(screen, QStringLiteral("taskCard")).at(0)->subtitle(),
              QStringLiteral("In progress\n\n  10W-40 \n"));
}

TEST_F(CrewBoatTasksTest, ACrewMemberPicksNoAssigneeAndAnUnknownOneIsKeptUntouched)
{
    // The member may create and update but is no manager, which is why the assignee box is missing
    // while the rest of the editor works.
    setMemberRights(memberUid, R"({"maintenance.read":true,"maintenance.create":true,"maintenance.update":true})");
    signIn(kCrewMemberB);
    CrewBoatScreen* screen = openScreen(false, true);
    child<QPushButton>(QStringLiteral("newTask"))->click();
    CrewTaskEditorScreen* editor = editorOnTop();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->findChild<QComboBox*>(QStringLiteral("taskAssignee")));
    typeText(editor->findChild<QLineEdit*>(QStringLiteral("taskTitle")), QStringLiteral("Σκοινιά"));
    saveAndClose(editor);
    settle(screen);
    EXPECT_EQ(errorCard(screen), QString());
    EXPECT_EQ(ownerTasks().at(0).value(QStringLiteral("assigneeUid")), JsonValue(""));

    // A manager's editor over a task whose assignee left the roster shows nobody and keeps him.
    SharedTaskForm form = SharedTaskForm::fromTask(nullptr);
    form.assigneeUid = QStringLiteral("uid-gone");
    // Built directly, without the navigator, and the save callback does nothing because save is
    // not pressed. The one member passed in is not the "uid-gone" that the form holds.
    CrewTaskEditorScreen kept(form, {crewObject({{"id", "uid-b"}, {"email", "b@example.com"}})}, true,
                              [](SharedTaskForm) -> QCoro::Task<> { co_return; });
    auto* assignee = kept.findChild<QComboBox*>(QStringLiteral("taskAssignee"));
    ASSERT_TRUE(assignee);
    // The list has "Unassigned" and one member, with the first shown. Showing it is not a pick, so
    // the form still gives "uid-gone"; writing the shown entry back would unassign the task on any
    // save.
    EXPECT_EQ(assignee->currentIndex(), 0);
    EXPECT_EQ(assignee->count(), 2);
    EXPECT_EQ(kept.form().task().value(QStringLiteral("assigneeUid")), JsonValue("uid-gone"));
}

TEST_F(CrewBoatTasksTest, ABlankTitleIsRefusedAndShownBackSendsNothingAndASaveWhileLoadingIsNotSent)
{
    CrewBoatScreen* screen = openScreen(false, true);
    child<QPushButton>(QStringLiteral("newTask"))->click();
    ASSERT_TRUE(editorOnTop());
    takeOps();
    // Going back ends the editor without a form, so the screen must neither send anything nor
    // start loading again.
    RootNavigator::instance().goBack();
    QCoreApplication::processEvents();
    EXPECT_TRUE(takeOps().empty());
    EXPECT_FALSE(screen->isLoading());

    child<QPushButton>(QStringLiteral("newTask"))->click();
    CrewTaskEditorScreen* blank = editorOnTop();
    typeText(blank->findChild<QLineEdit*>(QStringLiteral("taskTitle")), QStringLiteral("   "));
    saveEditor(blank);
    ASSERT_TRUE(waitUntil([&] { return blank->findChild<QLabel*>(QStringLiteral("taskSaveFailureText")) != nullptr; }));
    // The editor does not stop a blank title itself: createTask is called and refuses it. After
    // the refusal the boats are read once more, but not the roster or the tasks.
    EXPECT_EQ(takeOps(), (std::vector<std::string>{"createTask", "listBoats"}));
    EXPECT_EQ(editorOnTop(), blank);
    // The refusal belongs to the editor; the screen underneath keeps its task section and shows no
    // error card.
    EXPECT_EQ(errorCard(screen), QString());
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("crewTasksSection")));
    EXPECT_TRUE(ownerTasks().empty());
    RootNavigator::instance().goBack();
    QCoreApplication::processEvents();
    settle(screen);

    // The editor opened before a refresh: its save arrives while the screen loads and waits for
    // another press with what was typed.
    child<QToolButton>(QStringLiteral("crewBoatRefresh"))->click();
    settle(screen);
    child<QPushButton>(QStringLiteral("newTask"))->click();
    CrewTaskEditorScreen* editor = editorOnTop();
    ASSERT_TRUE(editor);
    typeText(editor->findChild<QLineEdit*>(QStringLiteral("taskTitle")), QStringLiteral("Λάδια"));
    // Starts a load behind the open editor. The check on the next line makes sure the save really
    // falls into it, as otherwise this would be an ordinary save.
    screen->load();
    ASSERT_TRUE(screen->isLoading());
    takeOps();
    saveEditor(editor);
    QCoreApplication::processEvents();
    EXPECT_EQ(TransientBar::visibleText(editor), QStringLiteral("Saving failed: Still loading, try again."));
    settle(screen);
    std::vector<std::string> ops = takeOps();
    // Counted after the load has ended, so this also shows that the refused save was not queued
    // and sent later.
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "createTask"), 0);
    EXPECT_TRUE(ownerTasks().empty());
    ASSERT_EQ(editorOnTop(), editor);
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("taskTitle"))->text(), QStringLiteral("Λάδια"));
    // The second press goes through the same editor with the text it kept, and leaves exactly one
    // task.
    saveEditor(editor);
    ASSERT_TRUE(waitUntil([&] { return RootNavigator::instance().currentPage() == screen; }));
    settle(screen);
    EXPECT_EQ(ownerTasks().size(), 1u);
}

// Every refusal of a task save keeps the editor open with what was typed, says why, marks the
// title where it is the fault, and leaves the list underneath as it was; fixed, the same
// editor saves.
TEST_F(CrewBoatTasksTest, ARefusedSaveKeepsTheEditorAndWhatWasTypedAndTheListStaysUsable)
{
    const QString notes = QStringLiteral("Φίλτρο λαδιού και 4 λίτρα 10W-40");
    // The name does more than label a row: the branches below compare it to choose the fault to
    // set up, so renaming a row changes what it tests.
    const struct {
        const char* name;
        bool member; // crew B edits the owner's task instead of the owner making one
        const char* title; // typed over the title; null keeps it
        const char* shown;
        bool titleMarked;
    } rows[] = {
        {"a blank title", false, "   ", "A task needs a title.", true},
        {"a right taken away while open", true, nullptr, "This needs the maintenance.update permission.", false},
        {"the task changed meanwhile", false, nullptr, "This task changed. Refresh the tasks.", false},
        {"the server stopped", false, "Λάδια", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = row.name;
        // The end of the loop deletes the tasks, so this new one is the only task in the list and
        // back() finds it.
        ownerTask("Λάδια μηχανής");
        const QString taskId = ownerTasks().back().value(QStringLiteral("id")).toString();
        setMemberRights(memberUid, R"({"maintenance.read":true,"maintenance.update":true})");
        signIn(row.member ? kCrewMemberB : kCrewOwnerA);
        // The screen and editor are opened while everything still works. The fault comes after the
        // typing, because a member who had already lost the update right could not open the card.
        CrewBoatScreen* screen = openScreen(false, true);
        if (name == "a blank title")
            child<QPushButton>(QStringLiteral("newTask"))->click();
        else
            cards(screen, QStringLiteral("taskCard")).back()->click();
        CrewTaskEditorScreen* editor = editorOnTop();
        ASSERT_TRUE(editor);
        auto* title = editor->findChild<QLineEdit*>(QStringLiteral("taskTitle"));
        if (row.title) {
            title->selectAll();
            typeText(title, QString::fromUtf8(row.title));
        }
        child<QPlainTextEdit>(QStringLiteral("taskNotes"))->setPlainText(notes);

        const QString signedIn = row.member ? kCrewMemberB : kCrewOwnerA;
        // Holds the real address while the server counts as stopped; a filled value is the sign
        // below that it has to be put back.
        QByteArray cloudUrl;
        if (row.member) {
            setMemberRights(memberUid, R"({"maintenance.read":true})");
        } else if (name == "the task changed meanwhile") {
            // The owner saves the task behind the editor's back, using the current revision. The
            // editor still holds the task as it was when opened, so its own save must be refused.
            crewOk(QStringLiteral("updateTask"),
                   onBoat(crewObject({{"taskId", taskId},
                                      {"revision", ownerTasks().back().value(QStringLiteral("revision"))},
                                      {"task",
                                       crewObject({{"title", "Αλλαγμένη"},
                                                   {"notes", ""},
                                                   {"status", "done"},
                                                   {"dueDate", ""},
                                                   {"assigneeUid", ""}})}})));
        } else if (name == "the server stopped") {
            cloudUrl = qgetenv("PELORIN_CLOUD_URL");
            // Listening and closing at once yields a local port number that the system had free,
            // with nothing answering on it, so the save's connection fails.
            QTcpServer closed;
            ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            qputenv("PELORIN_CLOUD_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(port));
        }
        saveEditor(editor);
        ASSERT_TRUE(
            waitUntil([&] { return editor->findChild<QLabel*>(QStringLiteral("taskSaveFailureText")) != nullptr; }));
        const QString reason = child<QLabel>(QStringLiteral("taskSaveFailureText"))->text();
        EXPECT_TRUE(reason.startsWith(QStringLiteral("Saving failed: "))) << reason.toStdString();
        EXPECT_TRUE(reason.endsWith(QString::fromUtf8(row.shown))) << reason.toStdString();
        // The same sentence is shown twice, in the editor's own label and in the passing bar.
        EXPECT_EQ(TransientBar::visibleText(editor), reason);
        EXPECT_EQ(editorOnTop(), editor);
        EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("taskNotes"))->toPlainText(), notes);
        // The field is looked up again after the refusal, so the check does not lean on a pointer
        // taken before it.
        title = editor->findChild<QLineEdit*>(QStringLiteral("taskTitle"));
        QLabel* marked = fieldMessageLabel(title);
        // No label and a hidden label both mean "not marked". isVisibleTo asks about visibility
        // within the editor, whether or not its window is on screen.
        EXPECT_EQ(marked != nullptr && marked->isVisibleTo(editor), row.titleMarked);
        // The button has to work again after a refusal, or the second save below could not be
        // made.
        EXPECT_TRUE(child<QPushButton>(QStringLiteral("taskSave"))->isEnabled());
        EXPECT_EQ(errorCard(screen), QString());
        EXPECT_FALSE(cards(screen, QStringLiteral("taskCard")).empty());

        // Mended, the same editor saves what it holds.
        if (!cloudUrl.isEmpty())
            qputenv("PELORIN_CLOUD_URL", cloudUrl);
        if (row.member) {
            setMemberRights(memberUid, R"({"maintenance.read":true,"maintenance.update":true})");
        } else if (row.titleMarked) {
            title->selectAll();
            typeText(title, QStringLiteral("Λάδια"));
        }
        // The row with the changed task has nothing mended above, so it makes no second save; the
        // others must now close the editor.
        if (name != "the task changed meanwhile") {
            saveEditor(editor);
            ASSERT_TRUE(waitUntil([&] { return RootNavigator::instance().currentPage() == screen; }))
                << TransientBar::visibleText(editor).toStdString();
            settle(screen);
            const std::vector<JsonValue> tasks = ownerTasks();
            // The notes identify the saved task whichever title the row left on it, and prove that
            // what was typed outlived the refusal.
            EXPECT_TRUE(std::any_of(tasks.begin(), tasks.end(), [&](const JsonValue& task) {
                return task.value(QStringLiteral("notes")) == JsonValue(notes);
            }));
        }
        // ownerTasks has signed the owner in meanwhile. The row's viewer is put back while its
        // pages close, and then the owner returns to delete the tasks.
        signIn(signedIn);
        while (RootNavigator::instance().depth() > 1)
            RootNavigator::instance().pop();
        runDeferredDeletes();
        signIn(kCrewOwnerA);
        // The list is read once, before the first deletion, and each deletion sends the revision
        // that was listed with its task.
        for (const JsonValue& task : ownerTasks())
            crewOk(QStringLiteral("deleteTask"),
                   onBoat(crewObject({{"taskId", task.value(QStringLiteral("id"))},
                                      {"revision", task.value(QStringLiteral("revision"))}})));
    }
}

TEST_F(CrewBoatTasksTest, AFailedTaskListShowsItsLineOnEitherPage)
{
    failOp("listTasks");
    // One page flag is set per round. The failure must show on the members page too, because
    // opening it loads the tasks as well.
    for (const bool members : {true, false}) {
        SCOPED_TRACE(members ? "members page" : "tasks page");
        CrewBoatScreen* screen = openScreen(members, !members);
        EXPECT_EQ(errorCard(screen),
                  QStringLiteral("Shared tasks could not be loaded: Bad state: The task list is resting."));
        // A failed load builds neither section, so no part of the page looks loaded beside the
        // error card.
        EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("crewMembersSection")));
        EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("crewTasksSection")));
        RootNavigator::instance().pop();
        runDeferredDeletes();
    }
}

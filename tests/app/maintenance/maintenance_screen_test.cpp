/*
 * Drives the maintenance screen in crew-tasks mode the way a user would: widgets are found by
 * object name, clicked, and the cards, headings and message bar are read back. The fixture keeps
 * account databases in memory and pins the clock to 10 March 2026, 10:00, so that due dates can be
 * written out as text. A test first signs in and seeds rows or a crew workspace, then calls
 * open(), which waits until the start-up load is over. After a click that changes data it waits
 * for refreshTick() to pass the value read before the click; a refused write is recognised by a
 * message in the bar and an unchanged tick.
 */
#include "app/account/current_user.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/boats/boat_database_scope.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_tasks_screen.h"
#include "app/equipment_services/equipment_services_routes.h"
#include "app/maintenance/crew_task_dialog.h"
#include "app/maintenance/crew_tasks_tab.h"
#include "app/maintenance/maintenance_routes.h"
#include "app/maintenance/maintenance_screen.h"
#include "app/maintenance/maintenance_task_records.h"
#include "app/maintenance/pre_departure_dialog.h"
#include "app/maintenance/task_due_rules.h"
#include "app/sharing/sharing_routes.h"
#include "app/store/account_database.h"
#include "app/store/account_database_cache.h"
#include "app/store/database.h"
#include "app/store/database_opener.h"
#include "app/ui/dialogs.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/root_navigator.h"
#include "app/ui/switch.h"
#include "app/ui/transient_bar.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace pelorin;
using namespace std::chrono_literals;

namespace {

const QString kOwner = QStringLiteral("owner@example.com");
const QString kDeckhand = QStringLiteral("deckhand@example.com");

// The tests share one host widget, which owns the screen under test. Helpers that look for widgets
// search below that host, so they need open() to have run first.
class MaintenanceScreenTest : public test::ScreenTest<test::CloudFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The zone comes before the clock: a QDateTime built from a date and a time alone is local
        // time, so 10:00 has a fixed meaning only once the zone is pinned.
        pinTimeZone();
        time().setNow(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        // Each account's database in memory: the same schema as the file, without the disk.
        AccountDatabaseCache::instance().setOpenerForTesting(
            [](DatabaseAccount) -> QCoro::Task<std::unique_ptr<Database>> {
                co_return DatabaseOpener::openInMemory();
            });
        registerMaintenanceRoutes();
        registerEquipmentServicesRoutes();
        registerSharingRoutes();
    }

    void TearDown() override
    {
        // The screen goes first, and settle() then lets whatever its destruction left pending run
        // while the base fixture is still up.
        m_host.reset();
        settle();
        ScreenTest::TearDown();
    }

    // The database is asked for anew at each call, so no reference is kept across the changes of
    // account that workspace() makes. The tests sign in before they use it.
    Database& db() { return *test::taskResult(AccountDatabase::instance().databaseForTesting()); }

    // An empty uuid is stored as NULL, the state ABoatWithoutUuidCannotKeepAnOutingState needs.
    // The returned row id counts only inside the database passed in; to tie the boat to a crew
    // workspace, use the same uuid here and in workspace().
    qint64 addBoat(Database& database, const QString& uuid)
    {
        return database.insert(QStringLiteral("boats"),
                               Row{{"name", "Aura"},
                                   {"vessel_type", "Motor Boat"},
                                   {"uuid", uuid.isEmpty() ? SqlValue() : SqlValue(uuid)},
                                   {"created_at", "2026-01-01T00:00:00.000"},
                                   {"updated_at", "2026-01-01T00:00:00.000"}});
    }

    // Blocks until the service call is done. The call goes out as whoever is signed in at that
    // moment, which is why workspace() switches accounts between its steps.
    JsonValue crew(const QString& op, JsonValue arguments = JsonValue::object())
    {
        return test::taskResult(CrewAccessService::instance().call(op, std::move(arguments)));
    }

    // The owner's workspace for the boat uuid; with a deckhand it holds one who accepted.
    QString workspace(const QString& uuid, bool withDeckhand)
    {
        signIn(kOwner);
        JsonValue create = JsonValue::object();
        // The boat's uuid serves as the request id, while the id that comes back names the
        // workspace. Only the latter goes into a shared-boat record.
        create.insert("requestId", uuid);
        create.insert("name", "Aura");
        const QString id = crew("createBoat", create).value("id").toString();
        if (withDeckhand) {
            JsonValue invite = JsonValue::object();
            invite.insert("boatId", id);
            invite.insert("email", kDeckhand);
            invite.insert("role", "crew");
            invite.insert("crewTitle", "deckhand");
            crew("invite", invite);
            // An invitation is listed and accepted by the account it was sent to, so the deckhand
            // has to be signed in before listInvites. Taking the front entry is enough because a
            // test invites the deckhand only once.
            signIn(kDeckhand);
            JsonValue accept = JsonValue::object();
            accept.insert("inviteId", crew("listInvites").value("invites").items().front().value("id"));
            crew("acceptInvite", accept);
            // Callers go on as the owner; a test that wants the deckhand's view signs in again
            // itself.
            signIn(kOwner);
        }
        return id;
    }

    // The screen in crew-tasks mode, under a shared-boat scope when a record is given, once its
    // start-up load, tasks and crew roles have arrived.
    MaintenanceScreen* open(qint64 boat, const QString& language = "en", std::optional<QString> focus = std::nullopt,
                            const std::optional<QByteArray>& record = std::nullopt, AccountDatabase* shared = nullptr)
    {
        // A second open() in the same test destroys the earlier host together with its screen, so
        // pointers to old widgets must not be used after it.
        m_host = std::make_unique<QWidget>();
        m_host->resize(900, 1400);
        // The scope is put on the host before the screen is built, so that it is already there
        // when the screen gets the host as its parent.
        if (record)
            BoatDatabaseScope::place(m_host.get(), test::scopeFields(test::boatRecord(*record), shared));
        auto* layout = new QVBoxLayout(m_host.get());
        m_screen = new MaintenanceScreen(boat, "Aura", language, std::move(focus), true, false, false, m_host.get());
        layout->addWidget(m_screen);
        m_host->show();
        // An ASSERT_ macro returns without a value and cannot stand in a function that returns a
        // pointer. A timeout is therefore recorded as a failure and the test carries on.
        EXPECT_TRUE(test::waitFollowing([this] { return ready(); }));
        return m_screen;
    }

    // The tab is checked first because the calls after it go through the pointer. The solo state
    // is an optional that must hold a value, so tests may dereference soloState() once open() or
    // waitForTick() has succeeded.
    bool ready()
    {
        CrewTasksTab* tab = m_screen->tasksTab();
        return tab && !m_screen->loading() && tab->soloState() && !tab->loadingCrewRoles();
    }

    // Waits until the tab has read again after a change.
    void waitForTick(int before)
    {
        // The tick has to be read before the click, or a fast refresh could already be counted in
        // it and the wait would run out. A higher tick alone is not enough either: ready() also
        // has to hold, so that cards are not read in the middle of a load.
        ASSERT_TRUE(test::waitFollowing([&] { return m_screen->refreshTick() > before && ready(); }));
    }

    // Finds a widget that is really on the page, not just in the object tree. isVisibleTo() asks
    // whether anything between the widget and the host is hidden, whatever the state of the window
    // itself. Buttons such as completeTaskButton belong to a card, so pass the card as `within` to
    // get the right one. The result is null when nothing matches, which tests use to show that a
    // control is absent.
    template <typename T> T* shown(const QString& name, QWidget* within = nullptr)
    {
        settle();
        for (T* widget : (within ? within : m_host.get())->findChildren<T*>(name)) {
            if (widget->isVisibleTo(m_host.get()))
                return widget;
        }
        return nullptr;
    }

    QWidget* card(const QString& key) { return shown<QWidget>("taskCard_" + key); }
    // A missing card, a missing label and an empty label all give an empty string, so compare the
    // result with a text that is not empty.
    QString cardText(const QString& key, const char* label)
    {
        QWidget* holder = card(key);
        QLabel* text = holder ? shown<QLabel>(QLatin1String(label), holder) : nullptr;
        return text ? text->text() : QString();
    }

    void click(const QString& name, QWidget* within = nullptr)
    {
        // Looking for the common base class lets one helper serve both QPushButton and
        // QToolButton.
        QAbstractButton* button = shown<QAbstractButton>(name, within);
        ASSERT_NE(button, nullptr) << name.toStdString();
        // QAbstractButton::click() does nothing on a disabled button. Without this check the
        // mistake would only show later, as a timeout. A failed ASSERT leaves this helper, not the
        // test that called it.
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
    }

    // The task cards in their order on the page.
    QStringList cardKeys()
    {
        settle();
        std::vector<QWidget*> cards;
        for (QWidget* widget : m_host->findChildren<QWidget*>()) {
            if (widget->objectName().startsWith("taskCard_") && widget->isVisibleTo(m_host.get()))
                cards.push_back(widget);
        }
        // findChildren() follows the object tree, not the layout, so the order on the page comes
        // from the vertical position. Global coordinates make cards with different parents
        // comparable.
        std::sort(cards.begin(), cards.end(),
                  [](QWidget* a, QWidget* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
        QStringList keys;
        // The prefix "taskCard_" has nine characters, so "taskCard_deck_wash" gives "deck_wash".
        for (QWidget* each : cards)
            keys << each->objectName().mid(9);
        return keys;
    }

    QStringList headings()
    {
        settle();
        std::vector<QLabel*> labels;
        for (QLabel* label : m_host->findChildren<QLabel*>()) {
            if (label->objectName().startsWith("groupHeading_") && label->isVisibleTo(m_host.get()))
                labels.push_back(label);
        }
        // Sorted by position for the same reason as the cards in cardKeys().
        std::sort(labels.begin(), labels.end(),
                  [](QLabel* a, QLabel* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
        QStringList texts;
        for (QLabel* label : labels)
            texts << label->text();
        return texts;
    }

    // Empty while no message is showing. A message from an earlier step may still be up, so a test
    // expecting a second one has to wait for a text that differs from the first.
    QString bar() { return TransientBar::visibleText(m_screen); }

    // Reads the records directly, past the screen's specialty filter, so it gives the full list to
    // compare the cards with. Reading also seeds the boat's default tasks, which lets a test pick
    // a key before any screen is open.
    Rows tasks(qint64 boat)
    {
        return test::taskResult(MaintenanceTaskRecords::getTasksWithStatus(AccountDatabase::instance(), boat));
    }

    std::unique_ptr<QWidget> m_host;
    // Owned by m_host as its child widget; valid until the next open() or TearDown().
    MaintenanceScreen* m_screen = nullptr;
};

} // namespace

// Without a roster there is no specialty to filter by, so the list stays empty although the boat
// has tasks. Solo mode lifts the filter.
TEST_F(MaintenanceScreenTest, ANeverSharedBoatShowsNoTaskUntilSoloModeShowsThemAll)
{
    signIn(kOwner);
    const qint64 boat = addBoat(db(), "boat-1");
    open(boat);
    EXPECT_EQ(m_screen->findChild<NauticalAppBar*>()->title(), "Crew Tasks");
    ASSERT_NE(shown<QLabel>("crewRolesNotice"), nullptr);
    EXPECT_EQ(shown<QLabel>("crewRolesNotice")->text(), "No connected crew roster for this boat.");
    EXPECT_TRUE(cardKeys().isEmpty());
    EXPECT_NE(shown<QLabel>("noTasksText"), nullptr);
    EXPECT_EQ(shown<QPushButton>("addTaskButton"), nullptr);

    const int before = m_screen->refreshTick();
    shown<Switch>("soloModeSwitch")->click();
    waitForTick(before);
    EXPECT_EQ(*m_screen->tasksTab()->soloState(), 1);
    const Rows rows = tasks(boat);
    // The number is taken from the records rather than written out, so the test holds when the set
    // of default tasks changes.
    EXPECT_EQ(cardKeys().size(), rows.size());
    EXPECT_EQ(shown<QLabel>("taskCount")->text(), "Tasks: " + QString::number(rows.size()));
    // Just the first four headings are compared; further groups may follow them.
    EXPECT_EQ(headings().mid(0, 4), (QStringList{"📋 DAILY", "📋 WEEKLY", "📋 MONTHLY", "📋 YEARLY"}));
    EXPECT_EQ(shown<QPushButton>("addTaskButton"), nullptr) << "solo mode shows every task but adds no specialty";
}

TEST_F(MaintenanceScreenTest, CompletingAWeeklyTaskOffersUndoAndAsksForTheBackup)
{
    signIn(kOwner);
    const qint64 boat = addBoat(db(), "boat-1");
    // Solo mode is set beforehand because this boat has no roster, and its cards would otherwise
    // stay hidden.
    test::taskResult(MaintenanceTaskRecords::setSoloOuting(AccountDatabase::instance(), boat, 1));
    const Rows rows = tasks(boat);
    const auto weekly = std::find_if(rows.begin(), rows.end(),
                                     [](const Row& row) { return row.value("category").toText() == "weekly"; });
    ASSERT_NE(weekly, rows.end());
    const QString key = weekly->value("task_key").toText();
    // Done ten days ago: three days overdue.
    db().execute(
        "INSERT INTO maintenance_log (boat_id, task_key, completed_at) VALUES (?, ?, '2026-02-28T10:00:00.000')",
        {boat, key});
    open(boat);
    EXPECT_EQ(cardText(key, "statusLabel"), "Overdue");
    // A weekly task is due seven days after its completion: 28 February plus 7 is 7 March, three
    // days before the pinned 10 March.
    EXPECT_EQ(cardText(key, "statusDetail"), "Last: 28/02/2026 • 3 days overdue");
    // Reset only after the screen has opened, so that a request found later can come from nothing
    // but the completion.
    AutoBackupScheduler::resetForTesting();
    ASSERT_FALSE(AutoBackupScheduler::instance().hasPendingRequest());

    int before = m_screen->refreshTick();
    // The answer is queued before the click, since the click is what brings up the question.
    Dialogs::answerNextConfirmForTesting(true);
    click("completeTaskButton", card(key));
    waitForTick(before);
    EXPECT_EQ(bar(), "✅ Completed!");
    EXPECT_EQ(cardText(key, "statusLabel"), "OK");
    // Completed on the pinned day, 10 March, so the next date is 10 + 7 = 17 March.
    EXPECT_EQ(cardText(key, "statusDetail"), "Last: 10/03/2026 • Next: 17/03/2026 (in 7 d)");
    EXPECT_NE(shown<QPushButton>("undoTaskButton", card(key)), nullptr);
    EXPECT_TRUE(AutoBackupScheduler::instance().hasPendingRequest()) << "the completion asks for the automatic backup";
    EXPECT_EQ(Dialogs::requestsForTesting().back().title, "Complete task?");

    // Undo takes back only the new completion. The seeded one of 28 February is the latest again,
    // and with it the task is overdue once more.
    before = m_screen->refreshTick();
    click("undoTaskButton", card(key));
    waitForTick(before);
    EXPECT_EQ(cardText(key, "statusLabel"), "Overdue");
    EXPECT_NE(shown<QPushButton>("completeTaskButton", card(key)), nullptr);

    // A write the database refuses is reported, and nothing is refreshed.
    db().execute(
        "CREATE TRIGGER refuse_completion BEFORE INSERT ON maintenance_log BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    before = m_screen->refreshTick();
    Dialogs::answerNextConfirmForTesting(true);
    click("completeTaskButton", card(key));
    // The success message may still be showing, so the wait rules out both an empty bar and the
    // old text.
    ASSERT_TRUE(test::waitFollowing([this] { return !bar().isEmpty() && bar() != "✅ Completed!"; }));
    EXPECT_TRUE(bar().contains("disk is full")) << bar().toStdString();
    EXPECT_EQ(m_screen->refreshTick(), before);
}

TEST_F(MaintenanceScreenTest, ASoloOutingStartsOnlyAfterTheThreeChecks)
{
    signIn(kOwner);
    const qint64 boat = addBoat(db(), "boat-1");
    open(boat);
    // Counts the outing checks among the visible cards. The solo state moves 0, 1, 2, 1, 0 through
    // this test, and they may appear only at 2.
    const auto outingChecks = [this] {
        const QStringList keys = cardKeys();
        return std::count_if(keys.begin(), keys.end(),
                             [](const QString& key) { return TaskDueRules::isOutingCheck(key); });
    };
    int before = m_screen->refreshTick();
    shown<Switch>("soloModeSwitch")->click();
    waitForTick(before);
    EXPECT_EQ(shown<QLabel>("soloOutingTitle")->text(), "My checks");
    EXPECT_EQ(outingChecks(), 0);

    click("startOutingButton");
    auto* dialog = m_host->findChild<PreDepartureDialog*>();
    ASSERT_NE(dialog, nullptr);
    auto* start = dialog->findChild<QPushButton*>("preDepartureStart");
    // The button is looked at before each tick, that is after zero, one and two ticks; only the
    // third may enable it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(start->isEnabled()) << i;
        dialog->findChild<QCheckBox*>(QStringLiteral("preDepartureCheck%1").arg(i))->click();
    }
    EXPECT_TRUE(start->isEnabled());
    // Unticking the middle box shows that the button follows the current state of the boxes and
    // not the number of clicks made so far.
    dialog->findChild<QCheckBox*>("preDepartureCheck1")->click();
    EXPECT_FALSE(start->isEnabled()) << "unticking a check disables the start again";
    dialog->findChild<QCheckBox*>("preDepartureCheck1")->click();
    before = m_screen->refreshTick();
    start->click();
    waitForTick(before);
    EXPECT_EQ(*m_screen->tasksTab()->soloState(), 2);
    EXPECT_GT(outingChecks(), 0);
    EXPECT_EQ(shown<QToolButton>("disableSoloButton"), nullptr) << "an outing must end before solo mode goes off";

    before = m_screen->refreshTick();
    click("endOutingButton");
    waitForTick(before);
    EXPECT_EQ(*m_screen->tasksTab()->soloState(), 1);
    EXPECT_EQ(outingChecks(), 0);
    before = m_screen->refreshTick();
    click("disableSoloButton");
    waitForTick(before);
    EXPECT_EQ(*m_screen->tasksTab()->soloState(), 0);
    EXPECT_TRUE(cardKeys().isEmpty());
}

// The outing state is kept under a key that contains the boat's uuid, so a boat without one has
// nowhere to store it. The switch must then go back to off instead of showing a state that was not
// saved.
TEST_F(MaintenanceScreenTest, ABoatWithoutUuidCannotKeepAnOutingState)
{
    signIn(kOwner);
    const qint64 boat = addBoat(db(), QString());
    open(boat);
    const int before = m_screen->refreshTick();
    shown<Switch>("soloModeSwitch")->click();
    ASSERT_TRUE(test::waitFollowing([this] { return !bar().isEmpty(); }));
    EXPECT_EQ(bar(), "Bad state: Could not save outing state.");
    EXPECT_EQ(m_screen->refreshTick(), before);
    EXPECT_FALSE(shown<Switch>("soloModeSwitch")->isChecked());
}

TEST_F(MaintenanceScreenTest, TheOwnersChecklistOffersTheActiveCrewSpecialties)
{
    workspace("boat-a", true);
    const qint64 boat = addBoat(db(), "boat-a");
    open(boat, "el");
    auto* choice = shown<QComboBox>("crewSpecialtyChoice");
    ASSERT_NE(choice, nullptr);
    QStringList items;
    for (int i = 0; i < choice->count(); ++i)
        items << choice->itemText(i);
    // One entry for everything plus the title of the one member who accepted; the owner adds no
    // specialty of their own.
    EXPECT_EQ(items, (QStringList{"Όλες οι εργασίες", "Ναύτης"}));
    EXPECT_TRUE(choice->isEnabled());
    EXPECT_EQ(shown<QLabel>("crewRolesNotice"), nullptr);
    const QStringList keys = cardKeys();
    ASSERT_FALSE(keys.isEmpty());
    // Checked in both directions: each deckhand task must have a card, and a task of another
    // specialty must have none.
    for (const Row& row : tasks(boat))
        EXPECT_EQ(keys.contains(row.value("task_key").toText()), row.value("role_el").toText() == "Ναύτης")
            << row.value("task_key").toText().toStdString();
    EXPECT_NE(shown<QPushButton>("addTaskButton"), nullptr);

    // This boat has a workspace, but nobody besides the owner in it, which gives a different
    // notice from a boat with no workspace at all.
    const qint64 alone = addBoat(db(), "boat-alone");
    workspace("boat-alone", false);
    open(alone);
    EXPECT_EQ(shown<QLabel>("crewRolesNotice")->text(), "No active crew members.");
}

TEST_F(MaintenanceScreenTest, AnOrdinaryMemberIsLockedToTheirTitleWithoutReadingTheRoster)
{
    const QString id = workspace("boat-a", true);
    signIn(kDeckhand);
    auto projection = test::taskResult(AccountDatabase::createSharedProjection());
    auto shared = test::projectionService(*projection);
    const qint64 boat = addBoat(*projection, "boat-a");
    // Default tasks are not seeded for a shared boat, so this row is the only task the screen can
    // show.
    projection->execute(
        "INSERT INTO maintenance_tasks (boat_id, task_key, category, name_el, name_en, role_el, role_en, enabled, is_custom, created_at)"
        " VALUES (?, 'deck_wash', 'weekly', 'Πλύσιμο καταστρώματος', 'Wash the deck', 'Ναύτης', 'Deckhand', 1, 0, '2026-01-01T00:00:00.000')",
        {boat});
    // The space after the path marks its end in the log line, so a longer path that merely begins
    // the same way is not counted.
    const auto crewCalls = [this] {
        const QStringList log = server().requestLog();
        return std::count_if(log.begin(), log.end(), [](const QString& line) { return line.contains("/crewAccess "); });
    };
    // Preparing the workspace already made calls to the same endpoint, so only the difference from
    // here on says anything about the screen.
    const auto before = crewCalls();
    const QByteArray record = R"({"id":")" + id.toUtf8()
        + R"(","owner":false,"role":"crew","permissions":{"maintenance.read":true}})";
    open(boat, "en", std::nullopt, record, shared.get());
    EXPECT_TRUE(m_screen->tasksTab()->roleFilterLocked());
    // The filter works with the Greek title whatever the language; the English "Deckhand" below is
    // only what the box displays.
    EXPECT_EQ(m_screen->tasksTab()->filters().activeCrewRoles, QStringList{"Ναύτης"});
    auto* choice = shown<QComboBox>("crewSpecialtyChoice");
    ASSERT_NE(choice, nullptr);
    EXPECT_FALSE(choice->isEnabled());
    EXPECT_EQ(choice->count(), 1);
    EXPECT_EQ(choice->currentText(), "Deckhand");
    EXPECT_EQ(cardKeys(), QStringList{"deck_wash"});
    EXPECT_EQ(shown<QWidget>("soloOutingRow"), nullptr) << "a shared boat has no solo outing";
    EXPECT_EQ(shown<QPushButton>("addTaskButton"), nullptr) << "only the owner adds tasks inside a shared boat";
    ASSERT_TRUE(test::waitFollowing([&] { return crewCalls() - before >= 1; }));
    EXPECT_EQ(crewCalls() - before, 1) << "listBoats only: the roster is not read";
}

TEST_F(MaintenanceScreenTest, SignedOutTheCrewRolesReportWhyTheyCannotLoad)
{
    auto projection = test::taskResult(AccountDatabase::createSharedProjection());
    auto shared = test::projectionService(*projection);
    const qint64 boat = addBoat(*projection, "boat-a");
    CurrentUser::instance().setSignedOut();
    open(boat, "en", std::nullopt, QByteArray(R"({"id":"w_1","owner":true})"), shared.get());
    EXPECT_EQ(shown<QLabel>("crewRolesNotice"), nullptr) << "a boat without tasks shows only its placeholder";
    // The tab keeps the reason even though the label is not on the page, so it is read from the
    // tab itself.
    EXPECT_EQ(m_screen->tasksTab()->crewRolesNotice().value_or(QString()),
              "Unable to load active crew: Bad state: Sign in first.");
    EXPECT_TRUE(m_screen->tasksTab()->filters().activeCrewRoles.isEmpty());
    EXPECT_EQ(shown<QLabel>("placeholderText")->text(), "No tasks yet.\nConfigure your boat first.");
}

TEST_F(MaintenanceScreenTest, AddingNeedsANameAndEditingAVanishedTaskIsReported)
{
    workspace("boat-a", true);
    const qint64 boat = addBoat(db(), "boat-a");
    open(boat);
    const qint64 customBefore = db().scalar("SELECT COUNT(*) FROM maintenance_tasks WHERE is_custom = 1").toInt();
    click("addTaskButton");
    auto* dialog = m_host->findChild<CrewTaskDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The dialog opens with the deckhand, the one active specialty, and a monthly frequency
    // already chosen. Only the name is left empty, so only the name can be refused.
    EXPECT_EQ(dialog->values().role, "Ναύτης");
    EXPECT_EQ(dialog->values().frequency, "monthly");
    dialog->findChild<QPushButton*>("taskDialogConfirm")->click();
    ASSERT_TRUE(test::waitFollowing([this] { return !bar().isEmpty(); }));
    EXPECT_EQ(bar(), "⚠️ Name is required");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM maintenance_tasks WHERE is_custom = 1").toInt(), customBefore);

    const QString key = cardKeys().front();
    click("editTaskButton", card(key));
    settle();
    // findChild() returns the first dialog of this type, so the one from the add step must be gone
    // by now, or the test would confirm the wrong one.
    auto* editor = m_host->findChild<CrewTaskDialog*>();
    ASSERT_NE(editor, nullptr);
    // The row disappears while its editor is open, so the update finds nothing to change and must
    // report that instead of refreshing.
    db().execute("DELETE FROM maintenance_tasks WHERE task_key = ?", {key});
    const int before = m_screen->refreshTick();
    editor->findChild<QPushButton*>("taskDialogConfirm")->click();
    ASSERT_TRUE(test::waitFollowing([this] { return bar() != "⚠️ Name is required" && !bar().isEmpty(); }));
    EXPECT_EQ(bar(), "Bad state: Task not found.");
    EXPECT_EQ(m_screen->refreshTick(), before);
}

TEST_F(MaintenanceScreenTest, TheCrewTasksScreenIsTheChecklistAloneAndAFocusShowsOneTask)
{
    signIn(kOwner);
    const qint64 boat = addBoat(db(), "boat-1");
    const Rows rows = tasks(boat);
    const QString key = rows.back().value("task_key").toText();
    open(boat, "en", key);
    EXPECT_EQ(cardKeys(), QStringList{key}) << "a task in focus shows whatever the crew roster says";
    EXPECT_EQ(shown<QComboBox>("crewSpecialtyChoice"), nullptr);
    // Leaving the focus brings back the ordinary checklist, which is empty here because the boat
    // has no roster.
    click("allTasksButton");
    EXPECT_TRUE(cardKeys().isEmpty());
    EXPECT_NE(shown<QComboBox>("crewSpecialtyChoice"), nullptr);

    CrewTasksScreen tasksScreen(boat, "Aura", "el");
    // This screen is never shown and is not below m_host, so its parts are looked up with
    // findChild() rather than shown().
    auto* inner = tasksScreen.findChild<MaintenanceScreen*>();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->findChild<NauticalAppBar*>()->title(), "Εργασίες Πληρώματος");
    EXPECT_NE(inner->findChild<QToolButton*>("accountButton"), nullptr);
}

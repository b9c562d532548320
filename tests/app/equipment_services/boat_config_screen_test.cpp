/*
 * Drives the boat settings screen the way a user does, finding widgets by object name, clicking
 * and typing, and then checks the cards, the message bar and the rows that reached the database.
 * Rows are seeded first, because open() builds the screen in a host widget and waits until its
 * load has ended. Rights come from a JSON record placed on the host as a scope, so one screen can
 * be run as owner, editor or reader. Writes are asynchronous, so a check on stored data waits
 * first for the saving flag, the message or the stored value to change. Two tests reach the screen
 * through a named route instead and take it from the navigator's current page.
 */
#include "app/account/current_user.h"
#include "app/boats/boat_database_scope.h"
#include "app/equipment_services/boat_config_records.h"
#include "app/equipment_services/boat_config_screen.h"
#include "app/equipment_services/config_card.h"
#include "app/equipment_services/engine_meter_records.h"
#include "app/equipment_services/equipment_identity_dialog.h"
#include "app/equipment_services/equipment_services_routes.h"
#include "app/equipment_services/service_records.h"
#include "app/maintenance/maintenance_routes.h"
#include "app/sharing/sharing_routes.h"
#include "app/store/database.h"
#include "app/ui/dialogs.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/switch.h"
#include "app/ui/transient_bar.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/maintenance/maintenance_test.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <string_view>

using namespace pelorin;

namespace {

const QByteArray kOwnerAccess = R"({"owner":true})";
// May change the configuration but lacks engine_fuel.delete, the one right that sets it apart from
// the next record.
const QByteArray kEditorAccess = R"({"owner":false,"permissions":{"configuration.update":true}})";
const QByteArray kEditorWhoMayDeleteHours
    = R"({"owner":false,"permissions":{"configuration.update":true,"engine_fuel.delete":true}})";
// The read right alone: the screen loads and shows its cards, but has no save button and its
// switches are disabled.
const QByteArray kReaderAccess = R"({"owner":false,"permissions":{"configuration.read":true}})";

// Holds one boat, one host widget and one screen at a time. Opening again replaces host and screen
// but keeps the database, so a test that loops over cases has to reset or overwrite the rows it
// seeded.
class BoatConfigScreenTest : public test::ScreenTest<test::MaintenanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The boat gets no boat_config row here; the tests of the default layout and of the first
        // save depend on that.
        m_boat = addBoat(QStringLiteral("Aura"));
    }

    void TearDown() override
    {
        // Deleting the host deletes the screen with it. This and the settling come before the base
        // tear-down, so that no widget is still around when the things it was built on are taken
        // away.
        m_host.reset();
        settle();
        ScreenTest::TearDown();
    }

    // The screen under a shared-boat scope holding record (none: outside a shared boat), waited
    // until its load has ended.
    BoatConfigScreen* open(const std::optional<QByteArray>& record, AccountDatabase* shared = nullptr)
    {
        // Assigning a new host destroys the previous one together with its screen, which is what
        // lets a test call open() once per case.
        m_host = std::make_unique<QWidget>();
        m_host->resize(480, 800);
        // The scope goes on the host before the screen becomes its child, so it is already in
        // place for whatever the screen looks up through its parents.
        if (record)
            BoatDatabaseScope::place(m_host.get(), test::scopeFields(test::boatRecord(*record), shared));
        auto* layout = new QVBoxLayout(m_host.get());
        m_screen = new BoatConfigScreen(m_boat, QStringLiteral("Aura"), QStringLiteral("en"), m_host.get());
        layout->addWidget(m_screen);
        m_host->show();
        // After a failed load isLoading() stays true, so waiting for that flag alone would run
        // into the timeout. The visible error label therefore ends the wait as well.
        EXPECT_TRUE(test::waitUntil([this] { return !m_screen->isLoading() || shown<QLabel>("loadError"); }));
        return m_screen;
    }

    // The live widget of that name; rebuilt lists leave their old widgets for deletion first.
    template <typename T> T* find(const char* name)
    {
        settle();
        return m_screen->findChild<T*>(QString::fromLatin1(name));
    }

    // Null for a missing widget and also for one hidden by itself or by a parent below the host.
    // Visibility is asked relative to the host, so the state of the host's own window does not
    // matter.
    template <typename T> T* shown(const char* name)
    {
        T* widget = find<T>(name);
        return widget && widget->isVisibleTo(m_host.get()) ? widget : nullptr;
    }

    // Cards are clicked through here too, as they are buttons. Clicking a disabled button does
    // nothing in Qt, so that case is asserted rather than left to show up later as a puzzling
    // mismatch. A failed assertion leaves only this helper; the calling test goes on.
    void click(const char* name)
    {
        QAbstractButton* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }

    void saveAndWait()
    {
        click("saveButton");
        // This relies on the click raising isSaving() before it returns; if the flag rose later,
        // the wait would end before the save had begun.
        ASSERT_TRUE(test::waitUntil([this] { return !m_screen->isSaving(); }));
    }

    // An empty text means no message is showing, which is how several tests detect that a write
    // has not ended or has ended quietly.
    QString message() const { return TransientBar::visibleText(m_screen); }

    // Clicks the card and waits for its dialog to turn up below the host. The result is null after
    // a timeout, so callers assert on it before use. The search takes the first dialog it finds,
    // so an earlier one must be gone before a second is opened.
    EquipmentIdentityDialog* editorOf(const char* cardName)
    {
        click(cardName);
        EquipmentIdentityDialog* dialog = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            dialog = m_host->findChild<EquipmentIdentityDialog*>();
            return dialog != nullptr;
        }));
        return dialog;
    }

    // Ordered by row id, so the keys come back in the order in which the hours were saved; the
    // expected lists are written in that order.
    QStringList engineHourKeys()
    {
        QStringList keys;
        for (const Row& row : db().query("SELECT engine_key FROM engine_hours WHERE boat_id = ? ORDER BY id", {m_boat}))
            keys << row.value("engine_key").toText();
        return keys;
    }

    // Reads the stored identities afresh through the records class rather than from the screen, so
    // a change that is only displayed does not pass for one that was written.
    JsonValue storedIdentities()
    {
        return test::taskResult(BoatConfigRecords::getEquipmentIdentities(service(), m_boat));
    }

    qint64 m_boat = 0;
    std::unique_ptr<QWidget> m_host;
    // Owned by m_host through the widget tree, so the pointer is good only until the next open()
    // or TearDown().
    BoatConfigScreen* m_screen = nullptr;
};

// With no stored row the screen falls back to two engines, one generator, no tenders and no
// outboards. Showing these defaults writes nothing; the first save turns them into a row.
TEST_F(BoatConfigScreenTest, ABoatWithoutARowShowsTwoEnginesAndOneGeneratorAndTheFirstSaveCreatesIt)
{
    open(std::nullopt);
    for (const char* card :
         {"equipmentCard_port", "equipmentCard_starboard", "equipmentCard_starter_port",
          "equipmentCard_battery_engine_starboard", "equipmentCard_gen1", "equipmentCard_battery_gen1"})
        EXPECT_NE(find<ConfigCard>(card), nullptr) << card;
    for (const char* card : {"equipmentCard_center", "equipmentCard_gen2", "equipmentCard_tender_1",
                             "equipmentCard_outboard_1", "equipmentCard_watermaker"})
        EXPECT_EQ(find<ConfigCard>(card), nullptr) << card;
    EXPECT_TRUE(find<QPushButton>("engineCount_2")->isChecked());
    EXPECT_TRUE(find<QPushButton>("generatorCount_1")->isChecked());
    EXPECT_FALSE(find<Switch>("flagSwitch_watermaker")->isChecked());
    // The engine card has a line for Ρεβέρσα with its own serial number, which the generator card
    // lacks. Missing values print as dashes, and the space between manufacturer and model stays
    // even when both are missing, hence the blank before the first line break.
    EXPECT_EQ(find<ConfigCard>("equipmentCard_port")->subtitle(),
              "— \nS/N: —\nΡεβέρσα: — | S/N: —\nComplete equipment details");
    EXPECT_EQ(find<ConfigCard>("equipmentCard_gen1")->subtitle(), "— \nS/N: —\nComplete equipment details");

    // Checked before the save, to prove that loading the defaults did not already create the row.
    EXPECT_FALSE(test::taskResult(BoatConfigRecords::getBoatConfig(service(), m_boat)).has_value());
    saveAndWait();
    EXPECT_EQ(message(), "Saved!");
    const std::optional<Row> row = test::taskResult(BoatConfigRecords::getBoatConfig(service(), m_boat));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value("engine_count").toInt(), 2);
    EXPECT_EQ(row->value("generator_count").toInt(), 1);
    // Counts are stored as JSON text, "0" and not 0, and are written even when nobody touched the
    // selectors.
    EXPECT_EQ(storedIdentities().value("tender_settings").serialize(), R"({"tender_count":"0","outboard_count":"0"})");
    EXPECT_FALSE(test::taskResult(ServiceRecords::getServiceRecords(service(), m_boat)).empty());
}

// Both users may lower the engine count, but the center hours go only if the record grants
// engine_fuel.delete. Of port, starboard, center and gen1 the first case keeps three and the
// second all four. The save succeeds either way, and the meter history keeps its size.
TEST_F(BoatConfigScreenTest, GoingFromThreeEnginesToTwoRemovesTheCenterHoursOnlyWithTheRightToDeleteThem)
{
    const struct {
        QByteArray record;
        QStringList hoursLeft;
    } cases[] = {
        {kEditorWhoMayDeleteHours, {"port", "starboard", "gen1"}},
        {kEditorAccess, {"port", "starboard", "center", "gen1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.toStdString());
        // Both cases use the same database, so hours kept by one case must not leak into the next.
        db().execute("DELETE FROM engine_hours");
        test::taskResult(BoatConfigRecords::saveBoatConfig(service(), m_boat, 3, 1, EquipmentFlags()));
        for (const char* key : {"port", "starboard", "center", "gen1"})
            test::taskResult(EngineMeterRecords::saveEngineHours(service(), m_boat, key, key, 100));
        // Taken after the seeding, so the later comparison is against this case's own starting
        // point and not a fixed number.
        const qint64 history = db().scalar("SELECT COUNT(*) FROM engine_meter_history").toInt();

        open(c.record);
        EXPECT_NE(find<ConfigCard>("equipmentCard_center"), nullptr);
        // The card list follows the selector at once; the center card is gone before anything is
        // saved.
        click("engineCount_2");
        EXPECT_EQ(find<ConfigCard>("equipmentCard_center"), nullptr);
        saveAndWait();
        EXPECT_EQ(message(), "Saved!");
        EXPECT_EQ(test::taskResult(BoatConfigRecords::getBoatConfig(service(), m_boat))->value("engine_count").toInt(),
                  2);
        EXPECT_EQ(engineHourKeys(), c.hoursLeft);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM engine_meter_history").toInt(), history);
    }
}

// Stored counts are text and may be out of range. The screen clamps them to 0 to 2: "5" shows two
// cards, "-1" none, and "two", which is no number, none either.
TEST_F(BoatConfigScreenTest, StoredTenderCountsAreKeptToWhatTheScreenOffers)
{
    const struct {
        const char* count;
        int shown;
    } cases[] = {{"5", 2}, {"1", 1}, {"-1", 0}, {"two", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        test::taskResult(BoatConfigRecords::saveEquipmentIdentity(
            service(), m_boat, "tender_settings", {{"tender_count", c.count}, {"outboard_count", c.count}}));
        open(kOwnerAccess);
        // Runs one past the highest count on offer, so that a third card would be noticed.
        for (int n = 1; n <= 3; ++n) {
            const QByteArray tender = "equipmentCard_tender_" + QByteArray::number(n);
            const QByteArray outboard = "equipmentCard_outboard_" + QByteArray::number(n);
            EXPECT_EQ(find<ConfigCard>(tender.constData()) != nullptr, n <= c.shown) << n;
            EXPECT_EQ(find<ConfigCard>(outboard.constData()) != nullptr, n <= c.shown) << n;
        }
        // The selector has to agree with the cards: for a stored "5" the checked button is
        // tenderCount_2.
        EXPECT_TRUE(find<QPushButton>(("tenderCount_" + QByteArray::number(c.shown)).constData())->isChecked());
    }
}

// The editor's values are laid over the stored entry, not put in its place. has_starter and kva
// have no field in this dialog and must come through the save unchanged.
TEST_F(BoatConfigScreenTest, TheEditorStoresTrimmedFieldsAndKeepsMembersItDoesNotShow)
{
    test::taskResult(BoatConfigRecords::saveEquipmentIdentity(service(), m_boat, "tender_settings",
                                                              {{"tender_count", "0"}, {"outboard_count", "1"}}));
    test::taskResult(BoatConfigRecords::saveEquipmentIdentity(
        service(), m_boat, "outboard_1",
        {{"has_starter", "true"}, {"manufacturer", "Yamaha"}, {"kva", "from another kind"}, {"fuel_type", "petrol"}}));
    open(kEditorAccess);
    EXPECT_NE(find<ConfigCard>("equipmentCard_starter_outboard_1"), nullptr);

    EquipmentIdentityDialog* dialog = editorOf("equipmentCard_outboard_1");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("identityField_manufacturer")->text(), "Yamaha");
    // A stored value that is no code leaves the list unchosen and stays stored.
    EXPECT_EQ(dialog->findChild<QComboBox*>("identityChoice_fuel_type")->currentIndex(), -1);
    // The choice at index 1 is written as its code, "4T", not as its position or label.
    dialog->findChild<QComboBox*>("identityChoice_engine_type")->setCurrentIndex(1);
    dialog->findChild<QLineEdit*>("identityField_manufacturer")->setText("  Suzuki  ");
    dialog->findChild<QLineEdit*>("identityField_model")->setText("DF20");
    // Blanks alone trim down to an empty text, so the serial reads back empty and the card shows a
    // dash for it.
    dialog->findChild<QLineEdit*>("identityField_serial")->setText("   ");
    dialog->findChild<QPushButton*>("identitySaveButton")->click();
    // The message appears once the dialog's write has ended, so the stored entry may be read after
    // this and not earlier.
    ASSERT_TRUE(test::waitUntil([this] { return !message().isEmpty(); }));
    EXPECT_EQ(message(), "Equipment details saved.");

    const JsonValue entry = storedIdentities().value("outboard_1");
    EXPECT_EQ(entry.value("has_starter").toString(), "true");
    EXPECT_EQ(entry.value("kva").toString(), "from another kind");
    EXPECT_EQ(entry.value("fuel_type").toString(), "petrol");
    EXPECT_EQ(entry.value("engine_type").toString(), "4T");
    EXPECT_EQ(entry.value("manufacturer").toString(), "Suzuki");
    EXPECT_EQ(entry.value("serial").toString(), "");
    EXPECT_EQ(entry.value("notes").toString(), "");
    EXPECT_EQ(find<ConfigCard>("equipmentCard_outboard_1")->subtitle(),
              "Suzuki DF20\nS/N: —\nComplete equipment details");
    // This card hangs on has_starter, so it would disappear if the edit had dropped that member.
    EXPECT_NE(find<ConfigCard>("equipmentCard_starter_outboard_1"), nullptr);
}

// The card appears as soon as the flag is switched on, without a save. Cancelling its dialog must
// leave no tender_crane entry behind.
TEST_F(BoatConfigScreenTest, ATenderCraneShowsItsOwnFields)
{
    open(kOwnerAccess);
    EXPECT_EQ(find<ConfigCard>("equipmentCard_tender_crane"), nullptr);
    click("flagSwitch_tender_crane");
    ConfigCard* card = find<ConfigCard>("equipmentCard_tender_crane");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->title(), "Tender Crane");

    EquipmentIdentityDialog* dialog = editorOf("equipmentCard_tender_crane");
    ASSERT_NE(dialog, nullptr);
    // Joining the names checks the set of fields and their order in one comparison, so adding or
    // moving a field in the dialog means changing this string.
    QStringList names;
    for (const auto& [name, value] : dialog->values())
        names << name;
    EXPECT_EQ(names.join(','), "manufacturer,model,serial,year,name,length,material,voltage,equipment_type,notes");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("identityField_product_number"), nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("identityField_power"), nullptr);
    dialog->findChild<QPushButton*>("identityCancelButton")->click();
    // A closed dialog may be hidden first and deleted later, so either state counts as closed.
    ASSERT_TRUE(test::waitUntil([this] {
        return m_host->findChild<EquipmentIdentityDialog*>() == nullptr
            || !m_host->findChild<EquipmentIdentityDialog*>()->isVisible();
    }));
    EXPECT_FALSE(storedIdentities().contains("tender_crane"));
}

// A failed load leaves the screen in its loading state, with no save button and the app bar action
// disabled, so defaults cannot be saved over settings that were never read. Retrying on the same
// screen brings everything back.
TEST_F(BoatConfigScreenTest, AFailedLoadShowsTheErrorWithARetryAndNoSave)
{
    // Has to come before open(), since it is the load started there that must fail.
    CurrentUser::instance().setSignedOut();
    open(kOwnerAccess);
    ASSERT_TRUE(m_screen->isLoading());
    QLabel* error = shown<QLabel>("loadError");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), "Could not load the settings: Bad state: Sign in before accessing account data.");
    EXPECT_FALSE(find<QToolButton>("saveAction")->isEnabled());
    EXPECT_EQ(find<QPushButton>("saveButton"), nullptr);

    CurrentUser::instance().setSignedIn(QStringLiteral("uid7"), QStringLiteral("skipper@example.com"));
    click("retryButton");
    ASSERT_TRUE(test::waitUntil([this] { return !m_screen->isLoading(); }));
    EXPECT_NE(shown<ConfigCard>("equipmentCard_port"), nullptr);
    EXPECT_TRUE(find<QToolButton>("saveAction")->isEnabled());
}

// This switch stores its value by itself, without the save button. When the write fails, switch
// and card return to what they were and the error is shown.
TEST_F(BoatConfigScreenTest, AGeneratorBatterySwitchWritesAtOnceAndAFailedWriteTurnsItBack)
{
    open(kOwnerAccess);
    EXPECT_FALSE(find<Switch>("presence_gen1_battery")->isChecked());
    // With nothing stored the switch is off although the battery card is there: only a stored
    // false takes the card away.
    EXPECT_NE(find<ConfigCard>("equipmentCard_battery_gen1"), nullptr);

    click("presence_gen1_battery");
    ASSERT_TRUE(test::waitUntil([this] { return storedIdentities().contains("gen1"); }));
    // The stored entry and the switch need not change at the same moment, so each gets its own
    // wait before the next click.
    ASSERT_TRUE(test::waitUntil([this] { return find<Switch>("presence_gen1_battery")->isChecked(); }));
    click("presence_gen1_battery");
    ASSERT_TRUE(test::waitUntil([this] { return !find<Switch>("presence_gen1_battery")->isChecked(); }));
    // Switching off writes "false" instead of removing the member, because a missing member would
    // bring the battery card back.
    EXPECT_EQ(storedIdentities().value("gen1").serialize(), R"({"has_battery":"false"})");
    EXPECT_EQ(find<ConfigCard>("equipmentCard_battery_gen1"), nullptr);
    EXPECT_TRUE(message().isEmpty());

    // Without its table the next write fails with an error naming boat_config. From here on only
    // the screen can be checked, as the stored identities are out of reach as well.
    db().execute("ALTER TABLE boat_config RENAME TO boat_config_away");
    click("presence_gen1_battery");
    ASSERT_TRUE(test::waitUntil([this] { return !message().isEmpty(); }));
    EXPECT_TRUE(message().contains("boat_config")) << message().toStdString();
    // The switch was off before the failing click, so finding it off means that it was turned
    // back.
    EXPECT_FALSE(find<Switch>("presence_gen1_battery")->isChecked());
    EXPECT_EQ(find<ConfigCard>("equipmentCard_battery_gen1"), nullptr);
}

TEST_F(BoatConfigScreenTest, AFailedEditorWriteShowsTheErrorAndKeepsTheCard)
{
    // A row made by an identity write holds the table's one engine.
    test::taskResult(
        BoatConfigRecords::saveEquipmentIdentity(service(), m_boat, "center", {{"manufacturer", "Volvo"}}));
    open(kOwnerAccess);
    // Renamed only after open(), because the load needs the table too.
    db().execute("ALTER TABLE boat_config RENAME TO boat_config_away");
    EquipmentIdentityDialog* dialog = editorOf("equipmentCard_center");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>("identityField_manufacturer")->setText("MAN");
    dialog->findChild<QPushButton*>("identitySaveButton")->click();
    ASSERT_TRUE(test::waitUntil([this] { return !message().isEmpty(); }));
    EXPECT_NE(message(), "Equipment details saved.");
    EXPECT_TRUE(find<ConfigCard>("equipmentCard_center")->subtitle().startsWith("Volvo "));
}

// A reader may still play with the engine and generator counts on the screen, but nothing of that
// is stored, not even when save() is called directly.
TEST_F(BoatConfigScreenTest, WithoutTheUpdateRightNothingEditsButTheEngineAndGeneratorSelectors)
{
    open(kReaderAccess);
    EXPECT_EQ(find<QPushButton>("saveButton"), nullptr);
    EXPECT_TRUE(find<QToolButton>("saveAction")->isHidden());
    for (const char* name : {"flagSwitch_watermaker", "presence_gen1_battery", "tenderCount_1", "outboardCount_1"})
        EXPECT_FALSE(find<QAbstractButton>(name)->isEnabled()) << name;
    // The cards carry no chevron or pencil; a tap says why nothing opens.
    const int depth = RootNavigator::instance().depth();
    for (const char* name : {"boatDetailsCard", "equipmentCard_port"}) {
        SCOPED_TRACE(name);
        // Counts the labels that carry a picture. The boat card has one of its own and the engine
        // card none, so a chevron or pencil would push either number up.
        int signs = 0;
        for (QLabel* label : find<ConfigCard>(name)->findChildren<QLabel*>())
            signs += label->pixmap().isNull() ? 0 : 1;
        EXPECT_EQ(signs, std::string_view(name) == "boatDetailsCard" ? 1 : 0);
        click(name);
        EXPECT_EQ(message(), QStringLiteral("View only: changing this needs the “Boat settings: Edit” right."));
        // A tap could open a page or a dialog, so both the navigator's depth and the host's
        // children are checked.
        EXPECT_EQ(RootNavigator::instance().depth(), depth);
        EXPECT_FALSE(m_host->findChild<EquipmentIdentityDialog*>());
    }
    // A single engine has the key center, so the appearance of that card shows that the selector
    // took effect.
    click("engineCount_1");
    EXPECT_NE(find<ConfigCard>("equipmentCard_center"), nullptr);
    click("generatorCount_0");
    EXPECT_EQ(find<ConfigCard>("equipmentCard_gen1"), nullptr);
    // Called directly because there is no button to click. The missing row afterwards shows that
    // the save checks the right itself and does not depend on the hidden button.
    test::taskResult(m_screen->save());
    EXPECT_FALSE(test::taskResult(BoatConfigRecords::getBoatConfig(service(), m_boat)).has_value());
}

// Tapping the boat card opens the set-up page in edit mode. When that page closes, the screen
// reads the boat's name again and ignores whatever the page answered.
TEST_F(BoatConfigScreenTest, BoatDetailsOpenTheSetUpScreenToEditAndTheTitleFollowsTheStoredName)
{
    auto& navigator = RootNavigator::instance();
    // The root page counts as depth 1, so the opened set-up page makes it 2.
    navigator.setRoot(new QWidget);
    QVariantMap asked;
    navigator.registerRoute("boatSetup", [&asked](const QVariant& arguments) {
        asked = arguments.toMap();
        return new QWidget;
    });
    open(kOwnerAccess);
    NauticalAppBar* bar = find<NauticalAppBar>("appBar");
    EXPECT_EQ(bar->title(), "Settings \"Aura\"");
    const struct {
        const char* sql;
        const char* title;
    } cases[] = {
        {"UPDATE boats SET name = 'Aura II'", "Settings \"Aura II\""},
        // A boat gone meanwhile falls back to the name the screen was given.
        {"DELETE FROM boats", "Settings \"Aura\""},
    };
    for (const auto& c : cases) {
        click("boatDetailsCard");
        ASSERT_TRUE(test::waitUntil([&] { return navigator.depth() == 2; }));
        EXPECT_EQ(asked,
                  QVariantMap({{"language", "en"}, {"isEditing", true}, {"boatId", m_boat}, {"returnBoatId", true}}));
        // The row changes while the set-up page is on top, so the title can only follow through a
        // new read after the pop.
        db().execute(c.sql);
        navigator.pop(QStringLiteral("whatever it answers"));
        // Each case expects a title other than the one showing before it, "Aura" to "Aura II" and
        // back again, so the wait cannot succeed on the old text.
        EXPECT_TRUE(test::waitUntil([&] { return bar->title() == c.title; })) << bar->title().toStdString();
    }
}

// The screen takes boat, name and language from the route's argument map; with "el" both the title
// and the card names are Greek.
TEST_F(BoatConfigScreenTest, TheRouteOpensTheScreenOfTheBoatItNamesInItsLanguage)
{
    auto& navigator = RootNavigator::instance();
    navigator.setRoot(new QWidget);
    navigator.registerRoute(routes::kBoatConfig, &BoatConfigScreen::fromRoute);
    navigator.pushNamed(routes::kBoatConfig,
                        QVariantMap({{"boatId", m_boat}, {"boatName", "Aura"}, {"language", "el"}}));
    auto* screen = qobject_cast<BoatConfigScreen*>(navigator.currentPage());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(test::waitUntil([screen] { return !screen->isLoading(); }));
    EXPECT_EQ(screen->findChild<NauticalAppBar*>("appBar")->title(), "Ρυθμίσεις \"Aura\"");
    EXPECT_EQ(screen->findChild<ConfigCard*>("equipmentCard_starter_gen1")->title(), "Μίζα · Γεννήτρια 1");
}

// Loads the screen in light colours and turns the theme dark while it is open. A widget that picks
// its colours only when it is built would keep light ones and be listed.
TEST_F(BoatConfigScreenTest, TheMaintenanceRoutesOpenItInEitherLanguageAndItRepaintsDark)
{
    for (const char* language : {"en", "el"}) {
        SCOPED_TRACE(language);
        // The previous pass ended in the dark theme, so each pass sets its own starting point.
        test::switchTheme(ThemeMode::Light);
        // A fresh navigator each pass, with the routes as the application registers them.
        auto& navigator = RootNavigator::instance();
        registerMaintenanceRoutes();
        registerEquipmentServicesRoutes();
        registerSharingRoutes();
        navigator.resize(1280, 720);
        navigator.setRoot(new QWidget);
        navigator.show();
        navigator.pushNamed(routes::kBoatConfig,
                            QVariantMap({{"boatId", m_boat}, {"boatName", "Aura"}, {"language", language}}));
        auto* screen = qobject_cast<BoatConfigScreen*>(navigator.currentPage());
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(test::waitUntil([screen] { return !screen->isLoading(); }));
        test::saveThemeShot(&navigator, QStringLiteral("boat_config_%1_light").arg(QLatin1String(language)));
        test::switchTheme(ThemeMode::Dark);
        const QStringList left = test::lightColoursShown(screen);
        EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QLatin1Char('\n')));
        test::saveThemeShot(&navigator, QStringLiteral("boat_config_%1_dark").arg(QLatin1String(language)));
        // Ends this pass's navigator along with its pages; neither navigator nor screen may be
        // used after this.
        RootNavigator::resetForTesting();
        settle();
    }
}

// All writes of one save on a shared boat belong to a single change set, and they go to the shared
// projection instead of the user's own database.
TEST_F(BoatConfigScreenTest, OnASharedBoatTheSaveIsOneChangeSet)
{
    test::FakeSharedBoat shared;
    // The shared data needs the boat under the same id that the screen is opened with.
    shared.projection().insert("boats",
                               Row{{"id", m_boat},
                                   {"name", "Aura"},
                                   {"created_at", "2026-01-01T00:00:00.000"},
                                   {"updated_at", "2026-01-01T00:00:00.000"}});
    open(kEditorWhoMayDeleteHours, &shared.service());
    click("engineCount_1");
    click("tenderCount_1");
    click("flagSwitch_watermaker");
    // Emptied after the load and the clicks, so the log holds only what the save does. A save
    // split into several change sets would show more than one start and end.
    shared.log.clear();
    saveAndWait();
    EXPECT_EQ(message(), "Saved!");
    EXPECT_EQ(shared.log, QStringList({"start", "end"}));
    const Rows rows = shared.projection().query("SELECT engine_count, has_watermaker FROM boat_config");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("engine_count").toInt(), 1);
    EXPECT_EQ(rows[0].value("has_watermaker").toInt(), 1);
    EXPECT_GT(shared.projection().scalar("SELECT COUNT(*) FROM service_records").toInt(), 0);
    // The user's own database must stay untouched by a save on a shared boat.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM boat_config").toInt(), 0);
}

} // namespace

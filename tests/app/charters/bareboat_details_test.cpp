/*
 * Drives the bareboat check-in and check-out from stored rows through the dialog and back to the
 * database. Tests add a charter, open the flow, type into widgets found by object name, save, and
 * then read the details and charter rows. A shared flag tells when the flow has ended, and a
 * callback captures the cleaning data handed on by a check-out. Other tests call the parsing rules
 * directly, and the last one starts the check-out from the charter editor on the finance page. The
 * clock and time zone are pinned, since saved rows are compared with exact timestamps.
 */
#include "app/boat_finances/boat_finances_screen.h"
#include "app/charters/bareboat_details_dialog.h"
#include "app/charters/bareboat_details_flow.h"
#include "app/charters/bareboat_details_records.h"
#include "app/charters/bareboat_details_rules.h"
#include "app/charters/bareboat_meter_field.h"
#include "app/charters/bareboat_text_field.h"
#include "app/charters/charter_editor_dialog.h"
#include "app/core/language_controller.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/schema.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"
#include "tests/support/widget_lookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Awaits the flow and then raises the flag. The flag is a shared pointer taken by value, so the
// coroutine keeps it alive even after the fixture has moved on to a new one. An exception from the
// task would skip the assignment and leave the flag false.
QCoro::Task<> bareboatRunInto(QCoro::Task<> task, std::shared_ptr<bool> done)
{
    co_await std::move(task);
    *done = true;
}

class BareboatDetailsTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        pinTimeZone();
        // Local 10:00 appears unchanged in the details row's updated_at, but as 07:00Z in the
        // charter's, so both the zone and the clock must be fixed.
        time().setNow(QDateTime(QDate(2025, 6, 14), QTime(10, 0)));
        host = new QWidget;
        RootNavigator::instance().setRoot(host);
        RootNavigator::instance().show();
        boatId = db().insert("boats",
                             Row{{"uuid", "b-1"},
                                 {"name", "Aura"},
                                 {"created_at", "2024-01-01T10:00:00.000Z"},
                                 {"updated_at", "2024-01-01T10:00:00.000Z"}});
    }

    void addCharter(Row extra = {})
    {
        // The spaces around the customer name let tests see that it is trimmed, and the empty
        // arrival port leaves the return port open for typing.
        Row row{{"uuid", "c-1"},
                {"boat_id", boatId},
                {"start_date", "2025-06-01"},
                {"end_date", "2025-06-08"},
                {"booking_date", "2025-05-01"},
                {"customer_name", " Maria "},
                {"departure_port", "Alimos"},
                {"arrival_port", ""},
                {"charter_days", 7},
                {"gross_cents", 100000}};
        // Values in extra replace the defaults of the same column or add new columns, before the
        // row is inserted.
        for (const auto& [column, value] : extra)
            row.set(column, value);
        test::addRow(db(), "boat_charters", row);
    }
    void configure(qint64 engines, qint64 generators)
    {
        test::addRow(db(), "boat_config",
                     Row{{"boat_id", boatId}, {"engine_count", engines}, {"generator_count", generators}});
    }
    // Opens the check-in or check-out of c-1 and waits for its dialog.
    BareboatDetailsDialog* open(bool checkout)
    {
        // A new flag for this run, because the previous one is already true after an earlier save
        // or cancel. Clearing cleaning likewise keeps an old callback result from passing as a new
        // one.
        done = std::make_shared<bool>(false);
        cleaning.reset();
        bareboatRunInto(editBareboatDetails(host, nullptr, service(), "c-1", checkout, "en",
                                            [this](const BareboatCleaning& saved) { cleaning = saved; }),
                        done);
        // Also stops when the flow ends without showing a dialog; the result is then null and the
        // caller's assertion fails at once instead of after two seconds.
        test::waitUntil([&] { return dialog() != nullptr || *done; }, 2000);
        settle();
        return dialog();
    }
    // Looks the dialog up afresh on each call, so it turns null once the overlay is gone. It is
    // also null when the topmost overlay holds some other content.
    BareboatDetailsDialog* dialog() const
    {
        ModalOverlay* overlay = ModalOverlay::topmost(host);
        return overlay ? qobject_cast<BareboatDetailsDialog*>(overlay->content()) : nullptr;
    }
    // Gives null both without a dialog and without a matching child, which lets tests assert that
    // a field is absent.
    template <typename T = QWidget> T* child(const QString& name) const
    {
        return dialog() ? dialog()->findChild<T*>(name) : nullptr;
    }
    // Fills a single-line or multi-line field by its key. An unknown key is recorded as a test
    // failure instead of dereferencing null.
    void type(const QString& key, const QString& text)
    {
        if (auto* line = child<QLineEdit>("bareboat_" + key))
            line->setText(text);
        else if (auto* lines = child<QPlainTextEdit>("bareboat_" + key))
            lines->setPlainText(text);
        else
            ADD_FAILURE() << key.toStdString();
    }
    void meter(const QString& key, const QString& text)
    {
        auto* edit = child<QLineEdit>("bareboatMeterEdit_" + key);
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(edit) << key.toStdString();
        edit->setText(text);
    }
    QStringList meters() const
    {
        QStringList keys;
        // Searching by type leaves out the line edits named "bareboatMeterEdit_". Cutting the
        // prefix turns "bareboatMeter_engine_1" into "engine_1", and the order is that of the
        // widget tree.
        for (BareboatMeterField* field : dialog()->findChildren<BareboatMeterField*>())
            keys << field->objectName().mid(QStringLiteral("bareboatMeter_").size());
        return keys;
    }
    // Presses Save; true when the dialog closed and the flow ended.
    bool save()
    {
        test::requiredChild<QPushButton>(dialog(), "bareboatSave")->click();
        settle();
        // A refused save leaves the dialog up and the flag never comes, so 200 ms is enough to see
        // that. Once the dialog has closed, the flow gets up to two seconds to finish storing.
        test::waitUntil([&] { return *done; }, dialog() ? 200 : 2000);
        settle();
        return *done;
    }
    void cancel()
    {
        child<QPushButton>("bareboatCancel")->click();
        test::waitUntil([&] { return *done; }, 2000);
        settle();
    }
    // An empty optional means no row exists, which tests need to tell apart from a row with empty
    // columns.
    std::optional<Row> details()
    {
        const Rows rows = db().query("SELECT * FROM bareboat_charter_details WHERE charter_uuid = 'c-1'");
        return rows.empty() ? std::nullopt : std::optional<Row>(rows.front());
    }
    // Needs the charter row to exist, since front() on an empty result is undefined; tests that
    // delete the charter query the table themselves.
    Row charter() { return db().query("SELECT * FROM boat_charters WHERE uuid = 'c-1'").front(); }

    QWidget* host = nullptr;
    qint64 boatId = 0;
    std::shared_ptr<bool> done;
    // Set only by the flow's callback, so it stays empty after a check-in.
    std::optional<BareboatCleaning> cleaning;
};

TEST(BareboatDetailsRules, StoredReadingsAmountsAndTicksReadAsTheyWereWritten)
{
    struct Meters {
        QString stored;
        QByteArray decoded;
    };
    // A plain "1200" counts as engine 1's reading and the number 5 becomes the text "5". Blank
    // text gives no readings, while "[1]" is valid JSON but not an object, so it is kept whole as
    // engine 1's text.
    for (const Meters& c : {Meters{"1200", R"({"engine_1":"1200"})"},
                            Meters{R"({"engine_2":5,"generator_1":"7.5"})", R"({"engine_2":"5","generator_1":"7.5"})"},
                            Meters{"  ", "{}"}, Meters{"[1]", R"({"engine_1":"[1]"})"}})
        EXPECT_EQ(BareboatDetailsRules::decodeMeters(c.stored).serialize(), c.decoded) << c.stored.toStdString();

    struct Amount {
        QString text;
        std::optional<qint64> hundredths;
    };
    // Half a hundredth rounds up: 0.125 is 12.5 hundredths and gives 13. A comma works as the
    // decimal sign, so " 12,5 " gives 1250, but "1.234,50" with both signs is refused. Empty text
    // has no value, unlike "0", which is zero.
    for (const Amount& c : {Amount{"0.125", 13}, Amount{" 12,5 ", 1250}, Amount{"0", 0}, Amount{"", std::nullopt},
                            Amount{"1e300", std::nullopt}, Amount{"-0.01", std::nullopt}, Amount{"inf", std::nullopt},
                            Amount{"1.234,50", std::nullopt}})
        EXPECT_EQ(BareboatDetailsRules::hundredths(c.text), c.hundredths) << c.text.toStdString();

    // Hull is the first entry, keel the second and diver the last. The text "yes" does not count
    // as a tick, and unreadable input yields the full list of 15 with nothing ticked.
    const std::vector<bool> ticks = BareboatDetailsRules::decodeChecklist(
        QStringLiteral(R"({"hull":true,"keel":"yes","diver":true})"));
    EXPECT_TRUE(ticks.front());
    EXPECT_FALSE(ticks.at(1)) << "only true ticks";
    EXPECT_TRUE(ticks.back());
    EXPECT_EQ(BareboatDetailsRules::decodeChecklist(QStringLiteral("not json")), std::vector<bool>(15, false));
}

TEST_F(BareboatDetailsTest, TheMetersFollowTheBoatsConfigurationInOrder)
{
    struct Case {
        const char* name;
        std::optional<std::pair<qint64, qint64>> config;
        bool charterGone;
        QStringList keys;
    };
    // With no configuration the form falls back to one engine. The last case gets the same
    // fallback although a configuration of two engines and a generator is stored, because the boat
    // is reached through the charter.
    const std::vector<Case> cases{
        {"no configuration", std::nullopt, false, {"engine_1"}},
        {"two engines and a generator",
         std::pair<qint64, qint64>{2, 1},
         false,
         {"engine_1", "engine_2", "generator_1"}},
        {"charter gone", std::pair<qint64, qint64>{2, 1}, true, {"engine_1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied so that c-1 can be added again and no configuration carries over
        // from the case before.
        db().execute("DELETE FROM boat_charters");
        db().execute("DELETE FROM boat_config");
        if (!c.charterGone)
            addCharter();
        if (c.config)
            configure(c.config->first, c.config->second);
        ASSERT_TRUE(open(false));
        EXPECT_EQ(meters(), c.keys);
        // Ends this flow before the next open(), which would otherwise find the old dialog still
        // on top.
        cancel();
    }
    EXPECT_EQ(BareboatDetailsRules::meterLabel("engine_1", "en"), "Engine 1 hours");
    EXPECT_EQ(BareboatDetailsRules::meterLabel("generator_2", "el"), "Ώρες γεννήτριας 2");
    // A key without a number after the underscore gets the general label.
    EXPECT_EQ(BareboatDetailsRules::meterLabel("engine_x", "en"), "Hour meter reading");
}

TEST_F(BareboatDetailsTest, ACheckInStoresItsFieldsChecklistAndReadingsAndKeepsEarlierColumns)
{
    addCharter();
    configure(2, 1);
    // Rebuilds the table in a narrower shape that lacks columns the save writes, such as
    // charterer_name and handover_checklist_json. Schema::ensureRecordSideTables has to add them
    // before the dialog opens, while keeping the row inserted below.
    db().executeScript(
        "DROP TABLE bareboat_charter_details;"
        "CREATE TABLE bareboat_charter_details (charter_uuid TEXT PRIMARY KEY, skipper_name TEXT NOT NULL DEFAULT '', "
        "skipper_license TEXT NOT NULL DEFAULT '', skipper_license_country TEXT NOT NULL DEFAULT '', "
        "handover_port TEXT NOT NULL DEFAULT '', return_port TEXT NOT NULL DEFAULT '', "
        "security_deposit_cents INTEGER NOT NULL DEFAULT 0, handover_notes TEXT NOT NULL DEFAULT '', "
        "return_notes TEXT NOT NULL DEFAULT '', equipment_check TEXT NOT NULL DEFAULT '', updated_at TEXT NOT NULL, "
        "checkin_engine_hours TEXT NOT NULL DEFAULT '')");
    db().execute(
        "INSERT INTO bareboat_charter_details (charter_uuid, skipper_name, skipper_license, return_notes, updated_at, "
        "checkin_engine_hours) VALUES ('c-1', ' Nikos ', 'GR-77', 'earlier return', 'x', '1200')");
    Schema::ensureRecordSideTables(db()); // the repair at the next open
    ASSERT_TRUE(open(false));
    // A name taken from the charter is shown trimmed and locked. Fields with no stored value, such
    // as the return port, stay editable.
    EXPECT_EQ(child<QLineEdit>("bareboat_charterer_name")->text(), "Maria");
    EXPECT_TRUE(child<QLineEdit>("bareboat_charterer_name")->isReadOnly());
    EXPECT_TRUE(child<QLineEdit>("bareboat_skipper_name")->isReadOnly()) << "the editor stored the skipper";
    EXPECT_EQ(child<QLabel>("bareboatSupport_skipper_name")->text(), "From charter details — edit in the main form.");
    EXPECT_FALSE(child<QLineEdit>("bareboat_return_port")->isReadOnly()) << "an empty port is typed here";
    EXPECT_EQ(child<QLineEdit>("bareboat_security_deposit_cents")->text(), "0.00");
    EXPECT_EQ(child<QLineEdit>("bareboatMeterEdit_engine_1")->text(), "1200") << "an older plain reading is engine 1's";
    EXPECT_FALSE(child("bareboat_return_notes")) << "check-out only";

    type("return_port", "Poros");
    type("security_deposit_cents", "1500,25");
    type("handover_notes", "Sails new\nTender ok");
    // Spaces and the decimal comma are normalised on saving, so this is stored as "1210.5". The
    // generator is left untouched on purpose: its key must still appear in the stored JSON, with
    // an empty reading.
    meter("engine_1", " 1210,5 ");
    meter("engine_2", "980");
    child<QCheckBox>("bareboatCheck_hull")->setChecked(true);
    child<QCheckBox>("bareboatCheck_diver")->setChecked(true);
    ASSERT_TRUE(save());

    const std::optional<Row> written = details();
    ASSERT_TRUE(written) << "nothing was stored";
    const Row& row = *written;
    EXPECT_EQ(row.value("charterer_name").toText(), "Maria");
    EXPECT_EQ(row.value("handover_port").toText(), "Alimos");
    EXPECT_EQ(row.value("return_port").toText(), "Poros");
    EXPECT_EQ(row.value("skipper_name").toText(), "Nikos");
    EXPECT_EQ(row.value("skipper_license").toText(), "GR-77") << "the editor's column stays";
    EXPECT_EQ(row.value("return_notes").toText(), "earlier return") << "the check-out's column stays";
    // 1500,25 is stored as 150025 hundredths, without a loss in the decimal part.
    EXPECT_EQ(row.value("security_deposit_cents").toInt(), 150025);
    EXPECT_EQ(row.value("handover_notes").toText(), "Sails new\nTender ok");
    EXPECT_EQ(row.value("checkin_engine_hours").toText(), R"({"engine_1":"1210.5","engine_2":"980","generator_1":""})");
    const QString checklist = row.value("handover_checklist_json").toText();
    EXPECT_TRUE(checklist.startsWith(R"({"hull":true,"keel":false,)")) << checklist.toStdString();
    EXPECT_TRUE(checklist.endsWith(R"("inventory":false,"diver":true})")) << checklist.toStdString();
    EXPECT_EQ(row.value("updated_at").toText(), "2025-06-14T10:00:00.000");
    EXPECT_EQ(charter().value("cleaning_provider").toText(), "") << "a check-in leaves the charter alone";
    EXPECT_FALSE(cleaning.has_value());
    // The whole save must lead to a single backup once the debounce has run out.
    EXPECT_EQ(backupsAfterDebounce(), 1);
}

TEST_F(BareboatDetailsTest, SaveRefusesWhatCannotBeStoredAndKeepsTheDialogOpen)
{
    addCharter();
    struct Case {
        const char* name;
        bool checkout;
        QString key; // a form field, or a meter when it starts with "engine_"
        QString text;
        QString fieldError;
        QString bar;
    };
    // Bad form fields report their error at the field and leave the bar empty, while bad meter
    // readings report on the bar. The charter is shared by the cases; this works because a refused
    // save writes nothing that the next case could read.
    const std::vector<Case> cases{
        {"deposit with grouping", false, "security_deposit_cents", "1.234,50", "Invalid security deposit", ""},
        {"empty deposit", false, "security_deposit_cents", "", "Invalid security deposit", ""},
        {"deposit too large", false, "security_deposit_cents", "1e300", "Invalid security deposit", ""},
        {"negative deposit", false, "security_deposit_cents", "-5", "Invalid security deposit", ""},
        {"one-digit month", true, "cleaning_date", "2025-6-01", "Invalid cleaning date", ""},
        {"impossible day", true, "cleaning_date", "2025-02-30", "Invalid cleaning date", ""},
        {"cleaning cost too large", true, "cleaning_cost_cents", "1e300", "Invalid cleaning cost", ""},
        {"negative reading", false, "engine_1", "-1", "", "Check meter readings."},
        {"unreadable reading", true, "engine_1", "12h", "", "Check meter readings."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open(c.checkout));
        if (c.key.startsWith("engine_"))
            meter(c.key, c.text);
        else
            type(c.key, c.text);
        EXPECT_FALSE(save());
        ASSERT_TRUE(dialog()) << "the typed entries stay";
        if (!c.fieldError.isEmpty()) {
            EXPECT_EQ(child<BareboatTextField>("bareboatField_" + c.key)->error(), c.fieldError);
        }
        EXPECT_EQ(TransientBar::visibleText(host), c.bar);
        EXPECT_FALSE(details().has_value()) << "nothing written";
        // Closes the refused dialog so that the next case starts its own flow.
        cancel();
        // The next case may expect an empty bar, and a message still showing from this one would
        // fail it.
        if (TransientBar* bar = TransientBar::find(host))
            bar->dismiss();
    }
}

TEST_F(BareboatDetailsTest, ACheckOutBelowTheCheckInOrWithUndescribedDamageIsRefused)
{
    addCharter();
    // Stores a check-in reading of 100 first, as the lower limit for the check-out that follows.
    ASSERT_TRUE(open(false));
    meter("engine_1", "100");
    ASSERT_TRUE(save());

    ASSERT_TRUE(open(true));
    EXPECT_EQ(child<QLabel>("bareboatHandover_engine_1")->text(), "100");
    EXPECT_EQ(child<QLabel>("bareboatHandoverFuel")->text(), "Not recorded");
    meter("engine_1", "99,5");
    // The pointer is used again after the refused save below, which is valid because the dialog
    // stays open and keeps its widgets.
    auto* field = test::requiredChild<BareboatMeterField>(dialog(), "bareboatMeter_engine_1");
    EXPECT_TRUE(field->showsError());
    EXPECT_EQ(field->supportingText(), "Invalid reading");
    ASSERT_FALSE(save()) << "a check-out below the check-in was stored";
    EXPECT_EQ(TransientBar::visibleText(host), "Check meter readings.");

    // 112.25 minus 100 is 12.25 operating hours, shown with one decimal as 12.3. The rounding is
    // for display only; the stored reading keeps "112.25".
    meter("engine_1", "112,25");
    EXPECT_FALSE(field->showsError());
    EXPECT_EQ(field->supportingText(), "Operating hours: 12.3");
    child<QRadioButton>("bareboatDamage_damage")->setChecked(true);
    EXPECT_TRUE(child<QLabel>("bareboatDamageNote")->isVisibleTo(dialog()));
    // Spaces alone count as no description, so the save is still refused.
    type("damage_description", "   ");
    ASSERT_FALSE(save()) << "damage without a description was stored";
    EXPECT_EQ(TransientBar::visibleText(host), "Describe the damage or incident.");

    type("damage_description", "Scratched bow");
    ASSERT_TRUE(save());
    const std::optional<Row> written = details();
    ASSERT_TRUE(written) << "nothing was stored";
    const Row& row = *written;
    EXPECT_EQ(row.value("damage_status").toText(), "damage");
    EXPECT_EQ(row.value("checkout_engine_hours").toText(), R"({"engine_1":"112.25"})");
    EXPECT_EQ(row.value("checkin_engine_hours").toText(), R"({"engine_1":"100"})") << "the check-in stays";
}

TEST_F(BareboatDetailsTest, ACheckOutCopiesItsCleaningIntoTheCharterAndTheCallback)
{
    // A check-out starts from the cleaning data on the charter: 4000 cents appear as "40.00", next
    // to the stored provider and payer.
    addCharter({{"cleaning_cents", 4000}, {"cleaning_provider", "Sparkle"}, {"cleaning_paid_by", "included"}});
    ASSERT_TRUE(open(true));
    EXPECT_EQ(child<QLineEdit>("bareboat_cleaning_cost_cents")->text(), "40.00");
    EXPECT_EQ(child<QLineEdit>("bareboat_cleaning_provider")->text(), "Sparkle");
    auto* payer = child<QComboBox>("bareboatCleaningPayer");
    EXPECT_EQ(payer->currentData().toString(), "included");
    payer->setCurrentIndex(1);
    // Changing the index in code does not emit activated, which Qt sends only when a user picks an
    // entry, so the test emits it itself to stand for the choice.
    payer->activated(1);
    type("cleaning_cost_cents", "85,5");
    // The spaces are trimmed before the date is checked and stored, so the charter and the
    // callback receive "2025-06-09".
    type("cleaning_date", " 2025-06-09 ");
    type("cleaning_fee_notes", "Full pack");
    child<QRadioButton>("bareboatDamage_ok")->setChecked(true);
    ASSERT_TRUE(save());

    const std::optional<Row> written = details();
    ASSERT_TRUE(written) << "nothing was stored";
    const Row& row = *written;
    EXPECT_EQ(row.value("cleaning_cost_cents").toText(), "8550");
    EXPECT_EQ(row.value("cleaning_paid_by").toText(), "charterer");
    EXPECT_EQ(row.value("damage_status").toText(), "ok");
    const Row stored = charter();
    EXPECT_EQ(stored.value("cleaning_cents").toInt(), 8550);
    EXPECT_EQ(stored.value("cleaning_date").toText(), "2025-06-09");
    EXPECT_EQ(stored.value("cleaning_paid_by").toText(), "charterer");
    EXPECT_EQ(stored.value("cleaning_notes").toText(), "Full pack");
    EXPECT_EQ(stored.value("updated_at").toText(), "2025-06-14T07:00:00.000Z");
    // The callback must deliver the same amount, date and payer as the charter row, because an
    // open editor updates itself from it and not from the database. The provider was never retyped
    // and has to come through from the prefilled value.
    ASSERT_TRUE(cleaning.has_value());
    EXPECT_EQ(cleaning->cents, 8550);
    EXPECT_EQ(cleaning->date, "2025-06-09");
    EXPECT_EQ(cleaning->paidBy, "charterer");
    EXPECT_EQ(cleaning->provider, "Sparkle");
}

TEST_F(BareboatDetailsTest, AGoneCharterStillKeepsItsDetailsButNoCharterRowChanges)
{
    addCharter();
    // The charter goes before the dialog opens, so there is no name to prefill and the charterer
    // field can be typed in.
    db().execute("DELETE FROM boat_charters");
    ASSERT_TRUE(open(true));
    EXPECT_EQ(child<QLineEdit>("bareboat_charterer_name")->text(), "");
    EXPECT_FALSE(child<QLineEdit>("bareboat_charterer_name")->isReadOnly());
    type("charterer_name", "Petros");
    type("cleaning_date", "");
    ASSERT_TRUE(save());
    ASSERT_TRUE(details().has_value());
    EXPECT_EQ(details()->value("charterer_name").toText(), "Petros");
    EXPECT_EQ(details()->value("cleaning_date").toText(), "") << "an empty cleaning date is fine";
    EXPECT_TRUE(db().query("SELECT * FROM boat_charters").empty());

    // What the steps after the save go by: no boat, so no meter readings to republish.
    BareboatDetailsForm form = test::taskResult(BareboatDetailsRecords::open(service(), "c-1", true, "en"));
    // Calls the records layer directly, because the dialog does not expose this result. Cleaning
    // data is still returned for a check-out, even though no charter row was there to update.
    const BareboatDetailsSaved saved = test::taskResult(BareboatDetailsRecords::save(service(), form));
    EXPECT_FALSE(saved.boatId.has_value());
    EXPECT_FALSE(saved.charterUpdated);
    ASSERT_TRUE(saved.cleaning.has_value());
}

TEST_F(BareboatDetailsTest, AStoreFailureAfterClosingIsShownOnTheBar)
{
    addCharter();
    ASSERT_TRUE(open(false));
    // Nothing is stored for c-1 yet, so the save has to insert and hits the trigger, which aborts
    // the statement.
    db().executeScript(
        "CREATE TRIGGER refuse BEFORE INSERT ON bareboat_charter_details BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // The save counts as finished here: unlike a refused entry, a store failure comes after the
    // dialog has closed, so it can only be reported on the bar.
    ASSERT_TRUE(save());
    EXPECT_TRUE(TransientBar::visibleText(host).startsWith("Check-in/check-out not saved: "))
        << TransientBar::visibleText(host).toStdString();
}

} // namespace

namespace {

// The check-in and check-out buttons of the charter editor over the finance page.
class BareboatFromEditorTest : public BareboatDetailsTest {
protected:
    // Stores the boat's settings and charter before creating the page, which loads them, then
    // clicks through to the editor. Finally host is switched to the page, because the overlays now
    // sit there and dialog() searches under host.
    CharterEditorDialog* openEditor()
    {
        test::addRow(db(), "boat_usage_settings",
                     Row{{"boat_id", boatId},
                         {"legal_status", "commercial"},
                         {"crewed_enabled", qint64(0)},
                         {"bareboat_enabled", qint64(1)}});
        addCharter();
        page = new BoatFinancesScreen(boatId, false, true, std::nullopt);
        RootNavigator::instance().push(page);
        EXPECT_TRUE(test::waitUntil([&] { return !page->loading(); }));
        settle();
        auto* edit = page->findChild<QAbstractButton*>("charterEdit");
        EXPECT_TRUE(edit);
        edit->click();
        test::waitUntil([&] { return editor() != nullptr; }, 2000);
        settle();
        host = page;
        return editor();
    }
    // Goes through all overlays of the page instead of taking the topmost, since the check-out
    // dialog can lie above the editor.
    CharterEditorDialog* editor() const
    {
        for (ModalOverlay* overlay : page->findChildren<ModalOverlay*>()) {
            if (auto* shown = qobject_cast<CharterEditorDialog*>(overlay->content()))
                return shown;
        }
        return nullptr;
    }

    // Becomes null by itself if the page is destroyed.
    QPointer<BoatFinancesScreen> page;
};

} // namespace

TEST_F(BareboatFromEditorTest, TheBareboatCheckOutCopiesItsCleaningIntoTheOpenEditor)
{
    CharterEditorDialog* shown = openEditor();
    ASSERT_TRUE(shown);
    shown->goToStep(5);
    auto* checkIn = shown->findChild<QPushButton*>("handoverCheckIn");
    ASSERT_TRUE(checkIn);
    EXPECT_EQ(checkIn->text(), "Vessel handover — Check-in");
    // The editor starts this flow itself, so open() is not used and the wait is for the dialog
    // alone.
    shown->findChild<QPushButton*>("handoverCheckOut")->click();
    test::waitUntil([&] { return dialog() != nullptr; }, 2000);
    settle();
    ASSERT_TRUE(dialog());
    EXPECT_EQ(child<QLabel>("bareboatTitle")->text(), "Vessel return — Check-out");
    type("cleaning_cost_cents", "120");
    type("cleaning_provider", "Blue Clean");
    // The save() helper cannot be used here: it waits on the done flag, which only open() creates.
    child<QPushButton>("bareboatSave")->click();
    // Waits for the copied value as well as for the dialog to close, because the editor is filled
    // in by a callback after the save. The editor's values are read only once the dialog is gone.
    test::waitUntil([&] { return dialog() == nullptr && shown->values().text("cleaning_provider") == "Blue Clean"; },
                    2000);
    settle();
    // The typed 120 reaches the editor as the text "120.00" and the charter row as 12000 cents. No
    // payer was chosen in the dialog, and the editor ends up with "owner".
    EXPECT_EQ(shown->values().text("cleaning_cents"), "120.00");
    EXPECT_EQ(shown->values().cleaningPaidBy, "owner");
    EXPECT_EQ(charter().value("cleaning_cents").toInt(), 12000);
    ASSERT_TRUE(editor()) << "the editor stays open";
}

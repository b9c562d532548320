/*
 * Checks what the charter editor shows when it opens and the rules it applies while someone edits.
 * The fixture tests write settings, charters and side rows into a test database, then open the
 * editor values through the service with a fixed date and compare the resulting field texts. What
 * a test stores before opening decides the outcome, so the order of saves and opens matters. The
 * CharterEditorRules tests at the end need no database and work on plain values built in place.
 */
#include "app/charters/charter_editor_opening.h"
#include "app/charters/charter_editor_rules.h"
#include "app/charters/charter_side_store.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "tests/app/finance/finance_test.h"
#include "tests/support/task_result.h"

#include <QUuid>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Passed to the opening as the current date, so the expected default dates don't depend on the day
// the tests run.
const QDate today(2025, 6, 14);

// Gives each test one boat and short helpers around it. The helpers unwrap the service's tasks
// with taskResult, so a test can compare plain values.
class CharterEditorOpeningTest : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        boatId = addBoat("boat-1");
    }

    // Inserts a new settings row, so a test calls it once and makes later changes with UPDATE. The
    // flags are cast to qint64 to be stored as integers.
    void allow(const char* status, bool crewed, bool bareboat)
    {
        test::addRow(db(), "boat_usage_settings",
                     Row{{"boat_id", boatId},
                         {"legal_status", status},
                         {"crewed_enabled", qint64(crewed)},
                         {"bareboat_enabled", qint64(bareboat)}});
    }
    CharterEditorOpening::Modes modes()
    {
        return test::taskResult(CharterEditorOpening::allowedModes(service(), boatId));
    }
    std::optional<QString> storedMode(const char* uuid)
    {
        return test::taskResult(CharterEditorOpening::storedMode(service(), uuid));
    }
    // Stores a seven-day charter and returns it as the database holds it, with all the table's
    // columns rather than just the ones set here.
    Row charter(Row extra = {})
    {
        Row row{{"uuid", "c-1"},
                {"boat_id", boatId},
                {"start_date", "2025-06-01"},
                {"end_date", "2025-06-08"},
                {"customer_name", "Maria"},
                {"charter_days", 7},
                {"gross_cents", 100000}};
        // Extras are applied last, so a column named in both places takes the caller's value, as
        // when a test replaces "c-1" with its own uuid.
        for (const auto& [column, value] : extra)
            row.set(column, value);
        test::addRow(db(), "boat_charters", row);
        // Looks up the uuid from the merged row because the extras may have changed it.
        return db().query("SELECT * FROM boat_charters WHERE uuid = ?", {row.value("uuid")}).front();
    }
    // A missing row stands for a new charter; a given row is opened as an existing one.
    CharterEditorValues open(std::optional<Row> row, const QString& mode, const QString& language = "en")
    {
        return test::taskResult(CharterEditorOpening::values(service(), std::move(row), boatId, mode, language, today));
    }

    qint64 boatId = 0;
};

TEST_F(CharterEditorOpeningTest, UsageSettingsDecideTheModesOnOffer)
{
    EXPECT_FALSE(modes().bareboat || modes().crewed) << "no settings";
    // With nothing on offer the default is still a usable mode name. Crewed is the default for
    // neither and for both; bareboat is the default just when it is offered alone.
    EXPECT_EQ(modes().defaultMode(), "crewed");

    allow("commercial", false, true);
    EXPECT_TRUE(modes().bareboat);
    EXPECT_FALSE(modes().both());
    EXPECT_EQ(modes().defaultMode(), "bareboat");

    db().execute("UPDATE boat_usage_settings SET crewed_enabled = 1");
    EXPECT_TRUE(modes().both());
    EXPECT_EQ(modes().defaultMode(), "crewed");

    // Both flags are still 1 at this point, so the legal status alone takes the modes away.
    db().execute("UPDATE boat_usage_settings SET legal_status = 'private'");
    EXPECT_FALSE(modes().bareboat || modes().crewed) << "only a commercial boat charters";
}

// The order of the steps builds up the precedence: nothing stored, then details only, then a saved
// mode on top of those same details.
TEST_F(CharterEditorOpeningTest, AStoredModeWinsOverBareboatDetailsAndSurvivesNewSettings)
{
    EXPECT_EQ(storedMode("c-1"), std::nullopt) << "no side tables at all";
    db().execute("INSERT INTO bareboat_charter_details (charter_uuid, updated_at) VALUES ('c-1', 'x')");
    EXPECT_EQ(storedMode("c-1"), "bareboat") << "details without a mode";
    CharterSideStore::saveOperatingMode(db(), "c-1", "crewed");
    // These settings offer bareboat alone, yet the charter keeps its saved "crewed". Current
    // settings limit what is on offer, not what a charter already is.
    allow("commercial", false, true);
    EXPECT_EQ(storedMode("c-1"), "crewed");
    // A second uuid without a details row is used, so bareboat can't be inferred and the empty
    // result comes from the unknown text.
    CharterSideStore::saveOperatingMode(db(), "c-2", "something");
    EXPECT_EQ(storedMode("c-2"), std::nullopt) << "an unknown stored mode counts as none";
}

TEST_F(CharterEditorOpeningTest, ANewCharterStartsTodayWithOneDayAndTheModesVat)
{
    // Both modes must give the same starting values except for the VAT rate, which is 24 for
    // bareboat and 13 for crewed.
    for (const char* mode : {"crewed", "bareboat"}) {
        SCOPED_TRACE(mode);
        const CharterEditorValues values = open(std::nullopt, mode);
        // A new charter gets its own random uuid at opening, before anything is saved under it.
        EXPECT_EQ(QUuid(values.uuid).version(), QUuid::Random);
        EXPECT_EQ(values.boatId, boatId);
        EXPECT_EQ(values.usageType, "charter");
        for (const char* key : {"booking_date", "start_date", "end_date"})
            EXPECT_EQ(values.text(key), "2025-06-14") << key;
        EXPECT_EQ(values.text("charter_days"), "1");
        EXPECT_EQ(values.text("charter_hours"), "0");
        EXPECT_FALSE(values.singleDay);
        EXPECT_EQ(values.text("platform_withheld_cents"), "0.00");
        EXPECT_EQ(values.text("platform_net_input"), "0.00");
        // The price starts blank, not as "0.00" like the platform amounts above, so an untyped
        // price can be told from a typed zero.
        EXPECT_EQ(values.text("gross_cents"), "");
        EXPECT_EQ(values.text("customer_name"), "");
        EXPECT_EQ(values.vatRate, QLatin1String(mode) == "bareboat" ? 24 : 13);
        EXPECT_EQ(values.taxablePercent, 100);
        EXPECT_FALSE(values.vatReviewed);
        EXPECT_EQ(values.directCashReceipt, "");
    }
    // The receipt and VAT tables exist from the opening on, even if the editor is cancelled.
    EXPECT_TRUE(db().tableExists("charter_vat_settings"));
    EXPECT_TRUE(db().tableExists("charter_extra_receipts"));
    // The language decides the date format: year first with dashes in English, day first with
    // slashes in Greek.
    EXPECT_EQ(open(std::nullopt, "crewed", "el").text("start_date"), "14/06/2025");
}

TEST_F(CharterEditorOpeningTest, AnExistingCharterStartsFromItsRowAndSideRows)
{
    const Row row = charter({{"usage_type", "empty_run"},
                             {"platform_paid_cents", 83900},
                             {"platform_withheld_cents", 19900},
                             {"deposit_cents", 10000},
                             {"deposit_method", "platform"},
                             {"cleaning_paid_by", "charterer"},
                             {"booking_date", "not a date"},
                             {"start_time", "09:00"}});
    // A stored rate of 0 is a real choice. Opening must keep it and not treat it as missing, which
    // would bring back the crewed default of 13.
    CharterSideStore::saveVatSettings(db(), "c-1", 0, 40, true);
    CharterSideStore::saveExtraReceipt(db(), "c-1", 1250);
    const CharterEditorValues values = open(row, "crewed", "el");
    EXPECT_EQ(values.uuid, "c-1");
    EXPECT_EQ(values.usageType, "empty_run");
    EXPECT_EQ(values.text("gross_cents"), "1000.00");
    EXPECT_EQ(values.text("platform_withheld_cents"), "199.00");
    // Platform payment with the deposit paid through it, less the deductions.
    EXPECT_EQ(values.text("platform_net_input"), "740.00");
    // The charter was stored without a bank payment, and the field reads "0.00" rather than blank.
    EXPECT_EQ(values.text("bank_paid_cents"), "0.00");
    EXPECT_EQ(values.text("start_date"), "01/06/2025");
    EXPECT_EQ(values.text("booking_date"), "14/06/2025") << "an unreadable date starts as today";
    EXPECT_EQ(values.text("start_time"), "09:00");
    EXPECT_EQ(values.text("charter_days"), "7");
    EXPECT_EQ(values.text("charter_hours"), "0");
    EXPECT_EQ(values.vatRate, 0);
    EXPECT_EQ(values.taxablePercent, 40);
    EXPECT_TRUE(values.vatReviewed);
    EXPECT_EQ(values.directCashReceipt, "12.50");
    EXPECT_EQ(values.cleaningPaidBy, "charterer");
    EXPECT_EQ(values.depositMethod, "platform");
}

// A charter is single-day when it has no days but some hours. Zero days and zero hours together
// don't count, so the second case stays multi-day.
TEST_F(CharterEditorOpeningTest, DaysAndHoursDecideSingleDay)
{
    struct Case {
        qint64 days;
        double hours;
        bool single;
        const char* daysText;
        const char* hoursText;
    };
    const Case cases[] = {{0, 5.5, true, "0", "5.5"}, {0, 0, false, "0", "0"}, {3, 0, false, "3", "0"}};
    int n = 0;
    for (const Case& c : cases) {
        // All cases go into the same database, so each charter needs its own uuid: day-1, day-2,
        // day-3.
        const QString uuid = QStringLiteral("day-%1").arg(++n);
        const CharterEditorValues values = open(
            charter({{"uuid", uuid}, {"charter_days", c.days}, {"charter_hours", c.hours}}), "crewed");
        SCOPED_TRACE(uuid.toStdString());
        EXPECT_EQ(values.singleDay, c.single);
        EXPECT_EQ(values.text("charter_days"), c.daysText);
        EXPECT_EQ(values.text("charter_hours"), c.hoursText);
    }
}

TEST_F(CharterEditorOpeningTest, ABareboatCharterReadsItsSkippersAndCreatesTheirTable)
{
    const Row row = charter();
    EXPECT_EQ(open(row, "bareboat").text("skipper_name"), "");
    // Checked before the save below, so the save can't be what created the table.
    ASSERT_TRUE(db().tableExists("bareboat_charter_details"));
    CharterSideStore::saveBareboatSkippers(db(), "c-1", {{"skipper_name", "Nikos"}, {"second_skipper_email", "b@x.gr"}},
                                           "now");
    // The same row is opened again, so the skippers can't come from it; they are read from the
    // side table at each opening.
    const CharterEditorValues values = open(row, "bareboat");
    EXPECT_EQ(values.text("skipper_name"), "Nikos");
    EXPECT_EQ(values.text("second_skipper_email"), "b@x.gr");
    // Just the second skipper's email was saved, without a name, and that is enough to switch the
    // second skipper on.
    EXPECT_TRUE(values.secondSkipper);
    EXPECT_EQ(open(row, "crewed").text("skipper_name"), "") << "a crewed charter has no skippers";
}

// A shared boat is served from a projection database. Opening its editor must leave that
// database's structure alone and ignore the settings and VAT rows that belong to the account.
TEST_F(CharterEditorOpeningTest, ASharedBoatReadsAndCreatesNothingOfTheAccountsOwn)
{
    auto projection = test::taskResult(AccountDatabase::createSharedProjection());
    // The projection itself would allow both modes, so the empty result below shows that these
    // settings are not used for a shared boat.
    test::addRow(
        *projection, "boat_usage_settings",
        Row{{"boat_id", boatId}, {"legal_status", "commercial"}, {"crewed_enabled", 1}, {"bareboat_enabled", 1}});
    test::FakeSharedBoatData data(*projection);
    // Declared after the projection and the data it is built on, so it is destroyed before them.
    const std::unique_ptr<AccountDatabase> shared = AccountDatabase::forProjection(*projection, data.hooks());
    const char* schemaSql = "SELECT type, name, sql FROM sqlite_master ORDER BY type, name";
    // Taken before the calls and sorted, so that the comparison below notices a table or index
    // added by either of them.
    const Rows schema = projection->query(schemaSql);
    const CharterEditorOpening::Modes modes = test::taskResult(CharterEditorOpening::allowedModes(*shared, boatId));
    EXPECT_FALSE(modes.bareboat || modes.crewed);
    // The returned values are dropped; the call is made for the traces it might leave in the
    // projection.
    test::taskResult(CharterEditorOpening::values(*shared, std::nullopt, boatId, "crewed", "en", today));
    EXPECT_EQ(projection->query(schemaSql), schema);
    // An equal schema says nothing about rows, so the count shows separately that no VAT settings
    // were written.
    EXPECT_EQ(projection->scalar("SELECT COUNT(*) FROM charter_vat_settings").toInt(), 0);
}

TEST(CharterEditorRulesTest, BareboatAndSmallWindowsGoStepByStep)
{
    // Either dimension can force step navigation: 800x600 is wide enough but too low, and 699x900
    // is tall enough but one pixel too narrow. At 700x700 a crewed charter fits without steps,
    // while bareboat uses them at any size tried here.
    EXPECT_TRUE(CharterEditorRules::useStepNavigation("crewed", QSize(800, 600)));
    EXPECT_FALSE(CharterEditorRules::useStepNavigation("crewed", QSize(1000, 800)));
    EXPECT_TRUE(CharterEditorRules::useStepNavigation("bareboat", QSize(1000, 800)));
    EXPECT_TRUE(CharterEditorRules::useStepNavigation("crewed", QSize(699, 900)));
    EXPECT_FALSE(CharterEditorRules::useStepNavigation("crewed", QSize(700, 700)));
    // The step index counts from zero, so index 2 is shown as step 3.
    EXPECT_EQ(CharterEditorRules::stepLine(2, "en"), "Step 3 / 7  •  Payments");
    EXPECT_EQ(CharterEditorRules::stepLine(5, "el"), "Βήμα 6 / 7  •  Παράδοση / Επιστροφή");
}

// The amount is price times taxable share times rate: 1000 x 100% x 24% = 240.00, then 1000 x 40%
// x 13% = 52.00. A decimal comma is read too, and an unreadable price counts as zero instead of
// failing.
TEST(CharterEditorRulesTest, TheVatIllustrationTakesRateAndShareOfThePrice)
{
    CharterEditorValues values;
    values.language = "en";
    values.texts.insert("gross_cents", "1000");
    values.vatRate = 24;
    EXPECT_EQ(CharterEditorRules::vatIllustration(values), "Illustrative VAT (if charter price excludes VAT): €240.00");
    values.vatRate = 13;
    values.taxablePercent = 40;
    values.texts.insert("gross_cents", "1000,00");
    values.language = "el";
    EXPECT_EQ(CharterEditorRules::vatIllustration(values), "Ενδεικτικός ΦΠΑ (αν ο ναύλος είναι χωρίς ΦΠΑ): 52.00 €");
    values.texts.insert("gross_cents", "abc");
    EXPECT_EQ(CharterEditorRules::vatIllustration(values), "Ενδεικτικός ΦΠΑ (αν ο ναύλος είναι χωρίς ΦΠΑ): 0.00 €");
}

// The return value tells whether anything changed. A real switch resets both fields, to 0 days and
// 4 hours or to 1 day and 0 hours, so the earlier 6 days and the typed 7.5 hours are not brought
// back.
TEST(CharterEditorRulesTest, SwitchingDaysStartsDaysAndHoursOver)
{
    CharterEditorValues values;
    values.texts = {{"charter_days", "6"}, {"charter_hours", "0"}};
    EXPECT_FALSE(CharterEditorRules::setSingleDay(values, false)) << "already multi-day: nothing changes";
    EXPECT_EQ(values.text("charter_days"), "6");
    EXPECT_TRUE(CharterEditorRules::setSingleDay(values, true));
    EXPECT_EQ(values.text("charter_days"), "0");
    EXPECT_EQ(values.text("charter_hours"), "4");
    values.texts.insert("charter_hours", "7.5");
    EXPECT_TRUE(CharterEditorRules::setSingleDay(values, false));
    EXPECT_EQ(values.text("charter_days"), "1");
    EXPECT_EQ(values.text("charter_hours"), "0");
}

TEST(CharterEditorRulesTest, PickersOpenOnTheFieldAndAStartAfterTheEndMovesIt)
{
    const QDate now(2025, 6, 14);
    EXPECT_EQ(CharterEditorRules::dateToPick("2025-03-07", "en", now), QDate(2025, 3, 7));
    EXPECT_EQ(CharterEditorRules::dateToPick("7/3/2025", "el", now), QDate(2025, 3, 7));
    // Day-first text is not read in English, so the picker opens on the current date.
    EXPECT_EQ(CharterEditorRules::dateToPick("7/3/2025", "en", now), now);
    // Readable dates on either side of the accepted years also fall back to the current date; they
    // are not moved to the nearest limit.
    EXPECT_EQ(CharterEditorRules::dateToPick("1999-12-31", "en", now), now);
    EXPECT_EQ(CharterEditorRules::dateToPick("2100-01-01", "en", now), now);

    CharterEditorValues values;
    values.language = "el";
    values.texts = {{"start_date", "01/06/2025"}, {"end_date", "08/06/2025"}};
    CharterEditorRules::applyPickedDate(values, "start_date", QDate(2025, 6, 3));
    EXPECT_EQ(values.text("start_date"), "03/06/2025");
    EXPECT_EQ(values.text("end_date"), "08/06/2025") << "an earlier start leaves the end";
    // The new start of 10 June lies after the end of 8 June, so the end is pulled along to the
    // same day.
    CharterEditorRules::applyPickedDate(values, "start_date", QDate(2025, 6, 10));
    EXPECT_EQ(values.text("end_date"), "10/06/2025");
    CharterEditorRules::applyPickedDate(values, "end_date", QDate(2025, 6, 2));
    EXPECT_EQ(values.text("start_date"), "10/06/2025") << "only the start moves the other";

    // An uneven time that none of the inputs spells, so getting it back proves the fallback was
    // taken.
    const QTime clock(13, 37);
    EXPECT_EQ(CharterEditorRules::timeToPick("9:05", clock), QTime(9, 5));
    for (const char* text : {"24:00", "12:60", "", "noon", "1:2:3"})
        EXPECT_EQ(CharterEditorRules::timeToPick(text, clock), clock) << text;
    EXPECT_EQ(CharterEditorRules::timeText(QTime(7, 5)), "07:05");
}

} // namespace

/*
 * Checks the medical kit's item and catalogue operations against a test database, and how writes
 * to a shared boat queue up. The tests call MedicalKitRecords, run the returned task to its end
 * and then compare stored rows with raw SQL reads. A fake clock set or advanced by the tests
 * decides timestamps and delays, so nothing waits in real time. The last test swaps the account
 * database for a shared projection whose transaction hook is deliberately slow.
 */
#include "app/boats/boat_records.h"
#include "app/core/errors.h"
#include "app/core/timer_source.h"
#include "app/medical_kit/medical_kit_records.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "tests/app/store/record_test.h"
#include "tests/app/store/task_outcome.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

using namespace pelorin;
using namespace std::chrono_literals;

namespace {

class MedicalOperationsTest : public test::RecordTest {
protected:
    // Inserts the boat on the first call and returns the same id afterwards; 0 marks that no boat
    // has been inserted yet. A test that never calls it adds no boat to the account.
    qint64 boat()
    {
        if (!m_boat)
            m_boat = test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat("Αύρα")));
        return m_boat;
    }
    Rows items() { return database().query("SELECT * FROM medical_items ORDER BY id"); }

    qint64 m_boat = 0;
};

} // namespace

TEST_F(MedicalOperationsTest, SavingAnItemWritesEveryColumnEachTime)
{
    time().setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    test::taskResult(MedicalKitRecords::saveMedicalItem(service(), boat(), "MED_07", "medicines", "2027-03-31", "Depon",
                                                        "Depon 500", 20, QStringLiteral("Galley"),
                                                        QStringLiteral("Top shelf")));
    // The boat insert, made while evaluating the arguments above, and the save both precede this
    // check, and one backup is expected for the two.
    EXPECT_EQ(backupsAfterDebounce(), 1);
    // The first save passed no value for these three columns, so they are filled directly to give
    // the second save something to clear.
    database().execute("UPDATE medical_items SET active_ingredient = 'x', form = 'tab', description = 'd'");

    time().setNow(QDateTime(QDate(2026, 12, 17), QTime(11, 0)));
    test::taskResult(MedicalKitRecords::saveMedicalItem(service(), boat(), "MED_07", "medicines", std::nullopt, "Depon",
                                                        std::nullopt, 18));
    const Rows rows = items();
    ASSERT_EQ(rows.size(), 1u);
    const Row& row = rows[0];
    EXPECT_EQ(row.value("quantity"), SqlValue(18));
    // Left out means cleared, also over stored values.
    for (const char* column :
         {"location", "notes", "product_name", "expiry_date", "active_ingredient", "form", "description"})
        EXPECT_TRUE(row.value(column).isNull()) << column;
    // The creation time of the first save survives while updated_at moves a day on, so the second
    // save must keep the existing row's history.
    EXPECT_EQ(row.value("created_at"), SqlValue("2026-12-16T10:00:00.000"));
    EXPECT_EQ(row.value("updated_at"), SqlValue("2026-12-17T11:00:00.000"));
    EXPECT_EQ(test::taskResult(MedicalKitRecords::getMedicalItem(service(), boat(), "MED_07"))->value("id"),
              row.value("id"));
    // An unknown code gives an empty result, not an error.
    EXPECT_FALSE(test::taskResult(MedicalKitRecords::getMedicalItem(service(), boat(), "MED_08")));
}

TEST_F(MedicalOperationsTest, QuantityAndProductNameUpdateOnlyTheirColumns)
{
    // Must exist before the calls below, because the logged line is looked up in it at the end.
    test::DebugCapture lines;
    test::taskResult(MedicalKitRecords::saveMedicalQuantity(service(), boat(), "MED_01", "medicines", "Aspirin", 4));
    EXPECT_EQ(backupsAfterDebounce(), 1);
    // The row already exists, so only the quantity moves from 4 to 6; the name "Renamed" is
    // ignored, as the check for "Aspirin" below shows.
    test::taskResult(MedicalKitRecords::saveMedicalQuantity(service(), boat(), "MED_01", "medicines", "Renamed", 6));
    test::taskResult(
        MedicalKitRecords::updateMedicalProductName(service(), boat(), "MED_01", QStringLiteral("Aspirin C")));
    EXPECT_EQ(backupsAfterDebounce(), 1);
    Rows rows = items();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("name"), SqlValue("Aspirin"));
    EXPECT_EQ(rows[0].value("quantity"), SqlValue(6));
    EXPECT_EQ(rows[0].value("product_name"), SqlValue("Aspirin C"));

    // A code without an item becomes a medicines row named by its code.
    test::taskResult(MedicalKitRecords::updateMedicalProductName(service(), boat(), "ANT_03", std::nullopt));
    const auto created = test::taskResult(MedicalKitRecords::getMedicalItem(service(), boat(), "ANT_03"));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->value("name"), SqlValue("ANT_03"));
    EXPECT_EQ(created->value("category"), SqlValue("medicines"));
    EXPECT_EQ(created->value("quantity"), SqlValue(0));
    EXPECT_TRUE(lines.contains(QStringLiteral("✅ Product name updated για ANT_03")));
    EXPECT_EQ(test::taskResult(MedicalKitRecords::getMedicalItemsForBoat(service(), boat())).size(), 2u);
}

TEST_F(MedicalOperationsTest, CatalogueReads)
{
    const Rows antidotes = test::taskResult(MedicalKitRecords::getAntidotesCatalog(service()));
    // Asserted first because the loops below would pass on an empty list and antidotes[0] needs an
    // element.
    ASSERT_FALSE(antidotes.empty());
    for (size_t i = 1; i < antidotes.size(); ++i)
        EXPECT_LT(antidotes[i - 1].value("id").toInt(), antidotes[i].value("id").toInt());
    for (const Row& row : antidotes)
        EXPECT_EQ(row.value("category"), SqlValue("antidotes"));

    const QString code = antidotes[0].value("code").toText();
    EXPECT_EQ(test::taskResult(MedicalKitRecords::getMedicalCatalogItem(service(), code))->value("id"),
              antidotes[0].value("id"));
    EXPECT_FALSE(test::taskResult(MedicalKitRecords::getMedicalCatalogItem(service(), "NO_SUCH_CODE")));

    // Uses a code that exists in the catalogue, so the search can match this item to its catalogue
    // row.
    test::taskResult(MedicalKitRecords::saveMedicalItem(service(), boat(), code, "antidotes", std::nullopt, "Kept",
                                                        QStringLiteral("Brand"), 2, QStringLiteral("Bridge")));
    const Rows search = test::taskResult(MedicalKitRecords::getMedicalCatalogForSearch(service(), boat()));
    // The search gives one row per catalogue entry, whether or not the boat carries it; a join
    // that dropped or repeated entries would change the count.
    EXPECT_EQ(int(search.size()), database().scalar("SELECT COUNT(*) FROM medical_catalog").toInt());
    int onboard = 0;
    for (const Row& row : search) {
        if (row.value("code").toText() == code) {
            ++onboard;
            EXPECT_EQ(row.value("onboard_quantity"), SqlValue(2));
            EXPECT_EQ(row.value("onboard_location"), SqlValue("Bridge"));
            EXPECT_EQ(row.value("onboard_product_name"), SqlValue("Brand"));
        } else {
            // An entry not on board has a null quantity, which keeps it distinct from an item
            // stocked at 0.
            EXPECT_TRUE(row.value("onboard_quantity").isNull());
        }
    }
    // Guards against the loop never meeting the code, in which case the checks on quantity,
    // location and product name would not have run.
    EXPECT_EQ(onboard, 1);
}

// On a shared boat each write waits for its change set; two saves of the same new item must
// not both find it missing.
TEST_F(MedicalOperationsTest, OverlappingSavesOfOneItemRunOneAfterAnother)
{
    auto projection = test::taskResult(AccountDatabase::createSharedProjection());
    test::addRow(*projection, "boats", Row{{"id", 5}, {"name", "Shared"}});
    QStringList log;
    SharedBoatHooks hooks;
    // The body is taken by value so that it lives in the coroutine frame across the delay. The log
    // and the projection are captured by reference and must outlive every transaction.
    hooks.transaction = [&](std::function<QCoro::Task<>(Database&)> body) -> QCoro::Task<> {
        log << "begin";
        co_await TimerSource::instance().delay(100ms); // the change set travels to the crew function
        co_await body(*projection);
        log << "end";
    };
    auto shared = AccountDatabase::forProjection(*projection, hooks);

    test::TaskOutcome<void> first;
    test::TaskOutcome<void> second;
    test::TaskOutcome<void> other;
    // The three tasks start without being awaited. The first two touch MED_07 and must queue; the
    // third touches MED_09 and may overlap them.
    test::start(
        MedicalKitRecords::saveMedicalItem(*shared, 5, "MED_07", "medicines", std::nullopt, "Depon", std::nullopt, 1),
        first);
    test::start(MedicalKitRecords::updateMedicalProductName(*shared, 5, "MED_07", QStringLiteral("Depon 500")), second);
    test::start(
        MedicalKitRecords::saveMedicalItem(*shared, 5, "MED_09", "medicines", std::nullopt, "Other", std::nullopt, 1),
        other);
    EXPECT_EQ(log, (QStringList{"begin", "begin"})); // the other code does not wait
    time().advance(100ms);
    EXPECT_TRUE(first.succeeded());
    EXPECT_TRUE(other.succeeded());
    // The second write begins only once the first has ended at 100 ms, then needs its own 100 ms,
    // so it finishes at 200 ms.
    EXPECT_FALSE(second.done);
    time().advance(100ms);
    EXPECT_TRUE(second.succeeded());

    const Rows rows = projection->query("SELECT catalog_code, product_name FROM medical_items ORDER BY id");
    // One row for MED_07 and one for MED_09. The first save stores no product name, so "Depon 500"
    // shows that the update ran after it and found its row.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value("product_name"), SqlValue("Depon 500"));
    EXPECT_EQ(backupsAfterDebounce(), 0); // nothing inside a shared boat is backed up
}

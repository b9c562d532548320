/*
 * Moves a filled boat from one account to another by export and import and compares the two sides.
 * The seller's rows are read by table before the switch, the buyer's after it, and they are
 * matched by position once the columns that a transfer renews are left out. Links between rows,
 * attachment files and boat names are checked separately. Database and folder follow the signed-in
 * account, so each signIn changes what the helpers of the fixture return.
 */
#include "app/account/account_storage.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/transfer/boat_export_service.h"
#include "app/transfer/boat_import_service.h"
#include "app/transfer/boat_transfer_payload.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/app/transfer/transfer_test_support.h"
#include "tests/support/task_result.h"

#include <QFile>

using namespace pelorin;

namespace {

const QString kTransferPassword = QStringLiteral("HJKL-3467-MNPQ-8899");

// Columns that a transfer gives new values by design.
bool renewedByTransfer(const QString& table, const QString& column)
{
    // Row ids, the links that follow them, file paths and calendar entries mean something only in
    // the account they came from. These columns are skipped in each table; the test checks the
    // links and paths on their own.
    static const QStringList always{QStringLiteral("id"),
                                    QStringLiteral("boat_id"),
                                    QStringLiteral("calendar_event_id"),
                                    QStringLiteral("attachment_path"),
                                    QStringLiteral("item_id"),
                                    QStringLiteral("power_unit_id")};
    if (always.contains(column))
        return true;
    // A boat gets new timestamps but keeps its uuid, by which a second copy in the same account is
    // refused.
    if (table == QLatin1String("boats"))
        return column == QLatin1String("created_at") || column == QLatin1String("updated_at");
    // Inventory rows get a new uuid; elsewhere a changed uuid shows up as a difference.
    return column == QLatin1String("uuid") && table.startsWith(QLatin1String("inventory_"));
}

// Rows come in id order, so that the copy and its source can be compared by index. Movements have
// no boat_id of their own and are reached through the item they belong to.
Rows boatTableRows(Database& db, const QString& table, qint64 boatId)
{
    if (table == QLatin1String("boats"))
        return db.query(QStringLiteral("SELECT * FROM boats WHERE id = ?"), {boatId});
    if (table == QLatin1String("inventory_movements"))
        return db.query(
            QStringLiteral("SELECT m.* FROM inventory_movements m JOIN inventory_items i ON i.id = m.item_id "
                           "WHERE i.boat_id = ? ORDER BY m.id"),
            {boatId});
    return db.query(QStringLiteral("SELECT * FROM %1 WHERE boat_id = ? ORDER BY id").arg(table), {boatId});
}

// Copies the row without the renewed columns. Both sides of a comparison must go through it with
// the same table name.
Row withoutRenewed(const QString& table, const Row& row)
{
    Row kept;
    for (const auto& [column, value] : row)
        if (!renewedByTransfer(table, column))
            kept.set(column, value);
    return kept;
}

// Runs on the cloud fixture, because the test needs two accounts it can sign in to. The account
// database is reset on both sides of a test, so that no open database is carried from one to the
// next.
class BoatTransferRoundTripTest : public test::CloudFixture {
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        AccountDatabase::resetForTesting();
    }
    void TearDown() override
    {
        // Comes before the base tear-down, so the database is let go while the fixture around it
        // still stands.
        AccountDatabase::resetForTesting();
        CloudFixture::TearDown();
    }
    // Asked for anew on each call. A reference kept across a signIn would still mean the earlier
    // account.
    static Database& db() { return *test::taskResult(AccountDatabase::instance().databaseForTesting()); }
    static QString documents() { return test::taskResult(AccountStorage::current().documentsDirectory()); }
    static std::map<QString, Rows> boatTables(qint64 boatId)
    {
        std::map<QString, Rows> tables{{QStringLiteral("boats"), boatTableRows(db(), QStringLiteral("boats"), boatId)}};
        // Follows the payload's own list of tables, so a table added there is compared here too.
        // The boat itself is put in by hand above.
        for (const auto& entry : boat_transfer_payload::kTables)
            tables[QString::fromLatin1(entry.table)] = boatTableRows(db(), QString::fromLatin1(entry.table), boatId);
        return tables;
    }
};

TEST_F(BoatTransferRoundTripTest, ABoatMovesToAnotherAccountWithEveryRowAndFile)
{
    signIn(QStringLiteral("seller@example.com"));
    const test::FilledBoat boat = test::fillTransferBoat(db(), documents(), QStringLiteral("Αύρα"));
    // Read now, while the seller is signed in; after the switch db() means the buyer's database.
    const std::map<QString, Rows> source = boatTables(boat.boatId);
    const QByteArray file = test::taskResult(
        BoatExportService::instance().exportBoat(boat.boatId, {}, kTransferPassword));

    signIn(QStringLiteral("buyer@example.com"));
    const BoatImportResult result = test::taskResult(
        BoatImportService::instance().importBoat(file, {}, kTransferPassword));
    ASSERT_EQ(result.status, BoatImportStatus::success) << result.message.value_or(QString()).toStdString();
    EXPECT_EQ(result.boatName, QStringLiteral("Αύρα"));
    EXPECT_EQ(result.attachmentsImported, 2);
    // The boat and the rows of its tables add up to 21.
    EXPECT_EQ(result.totalImported(), 1 + 3 + 7 + 1 + 2 + 1 + 2 + 4);

    const std::map<QString, Rows> copied = boatTables(*result.boatId);
    for (const auto& [table, rows] : source) {
        SCOPED_TRACE(table.toStdString());
        // Stops the test if the sizes differ, as the loop below reads both lists with the same
        // index.
        ASSERT_EQ(copied.at(table).size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(withoutRenewed(table, copied.at(table)[i]), withoutRenewed(table, rows[i]));
            if (table != QLatin1String("boats") && table != QLatin1String("inventory_movements")) {
                // The two tables left out have no boat_id column to check.
                EXPECT_EQ(copied.at(table)[i].value(QStringLiteral("boat_id")).toInt(), *result.boatId);
            }
        }
    }
    // References point at the new rows.
    const Rows units = copied.at(QStringLiteral("hydraulic_equipment"));
    // Both ids are new, so equality shows that the link was translated and not copied from the
    // file. The same goes for the movements, where the first and the last belong to different
    // items.
    EXPECT_EQ(units[1].value(QStringLiteral("power_unit_id")), units[0].value(QStringLiteral("id")));
    const Rows items = copied.at(QStringLiteral("inventory_items"));
    const Rows movements = copied.at(QStringLiteral("inventory_movements"));
    EXPECT_EQ(movements[0].value(QStringLiteral("item_id")), items[0].value(QStringLiteral("id")));
    EXPECT_EQ(movements[3].value(QStringLiteral("item_id")), items[1].value(QStringLiteral("id")));
    EXPECT_NE(items[0].value(QStringLiteral("uuid")),
              source.at(QStringLiteral("inventory_items"))[0].value(QStringLiteral("uuid")));
    EXPECT_TRUE(copied.at(QStringLiteral("service_records"))[0].value(QStringLiteral("calendar_event_id")).isNull());
    EXPECT_EQ(copied.at(QStringLiteral("boats"))[0].value(QStringLiteral("uuid")),
              source.at(QStringLiteral("boats"))[0].value(QStringLiteral("uuid")));

    const Rows documentsRows = copied.at(QStringLiteral("document_records"));
    const QByteArray expected[] = {boat.pdf, boat.jpeg};
    for (int i = 0; i < 2; ++i) {
        const QString path = documentsRows[size_t(i)].value(QStringLiteral("attachment_path")).toText();
        // The path has to lie in the buyer's folder, not where the seller's file was.
        EXPECT_TRUE(path.startsWith(documents() + QLatin1Char('/'))) << path.toStdString();
        QFile attached(path);
        ASSERT_TRUE(attached.open(QIODevice::ReadOnly));
        EXPECT_EQ(attached.readAll(), expected[i]);
    }
    EXPECT_TRUE(documentsRows[0].value(QStringLiteral("attachment_path")).toText().endsWith(QLatin1String(".pdf")));
    EXPECT_TRUE(documentsRows[1].value(QStringLiteral("attachment_path")).toText().endsWith(QLatin1String(".jpg")));
    EXPECT_TRUE(documentsRows[2].value(QStringLiteral("attachment_path")).isNull());

    // A boat of the same name from elsewhere: the next import takes the next free name.
    db().execute(QStringLiteral("UPDATE boats SET uuid = 'bought-earlier' WHERE id = ?"), {*result.boatId});
    EXPECT_EQ(test::taskResult(BoatImportService::instance().importBoat(file, {}, kTransferPassword)).boatName,
              QStringLiteral("Αύρα (2)"));

    // The seller still holds the boat: its uuid refuses the copy and nothing is written.
    signIn(QStringLiteral("seller@example.com"));
    const test::TransferSnapshot before = test::snapshotTransferState(db(), documents());
    const BoatImportResult again = test::taskResult(
        BoatImportService::instance().importBoat(file, {}, kTransferPassword));
    // The refusal comes back as a result, not as an exception, with no counts; the snapshot then
    // shows that neither rows nor files were left behind.
    EXPECT_EQ(again.status, BoatImportStatus::databaseError);
    EXPECT_TRUE(again.importedCounts.empty());
    EXPECT_TRUE(test::snapshotTransferState(db(), documents()) == before);
}

} // namespace

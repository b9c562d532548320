/*
 * Checks what a restore of a BackupContent does to the account database, mostly through
 * test::restoreOutcome, which gives an empty string on success and the shown error text on a
 * refusal. The tests take a fixture of some format version, often change one thing in it, restore
 * it over local rows they planted first, and then query the tables or compare with a
 * databaseSnapshot taken before. Boats may get new ids in a restore, so they are found again by
 * uuid. The last test sends a whole fixture through the restore and on into BackupDocumentBuilder,
 * guided by the list kCarriedTables.
 */
#include "app/backup/backup_content.h"
#include "app/backup/backup_document_builder.h"
#include "app/backup/backup_restore.h"
#include "app/core/errors.h"
#include "app/store/database.h"
#include "app/store/account_database.h"
#include "app/store/records_notifier.h"
#include "app/store/schema_finance_tables.h"
#include "tests/app/backup/backup_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

#include <algorithm>
#include <functional>
#include <optional>

using namespace pelorin;

namespace {

// Adds to the record fixture what these tests plant or look up: boats that are there before the
// restore, the way from a uuid to the local id, and the side tables.
class BackupRestoreTest : public test::RecordTest {
protected:
    qint64 localBoat(const QString& name, const std::optional<QString>& uuid)
    {
        // The id is dropped so that the database assigns one, which insert returns. A uuid of
        // std::nullopt makes a boat without an identity.
        Row row = test::sampleBoat(name).toMap();
        row.remove(QStringLiteral("id"));
        row.set(QStringLiteral("uuid"), uuid);
        return database().insert(QStringLiteral("boats"), row);
    }

    qint64 boatIdOf(const QString& uuid)
    {
        // The uuid is the identity that survives a restore. The id in the backup does not: Aurora
        // is 5 there and may be another number here.
        return database().scalar(QStringLiteral("SELECT id FROM boats WHERE uuid = ?"), {uuid}).toInt();
    }

    // Every side table the restore touches, as the feature screens create them.
    void createSideTables()
    {
        // Both tables are there after this call, and one that exists already keeps its declaration
        // and rows. In the second, expense_uuid is the primary key, so an expense is assigned to
        // one company at most.
        Database& db = database();
        SchemaFinanceTables::ensureCharterPassengersTable(db);
        db.executeScript(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS company_expense_assignments (expense_uuid TEXT PRIMARY KEY, company_id INTEGER NOT NULL)"));
    }
};

// Gives a reference into the content, so an insert on it edits the content itself. The list must
// hold a row, since front() of an empty list is undefined.
JsonValue& firstEntry(BackupRows& rows)
{
    return rows.front();
}

// The side tables are pairs of name and rows, searched in order. The content must carry them, as
// the optional is read without a check.
BackupRows& additionalRows(BackupContent& content, const char* table)
{
    for (auto& [name, rows] : *content.additionalMenuTables) {
        if (name == QLatin1String(table))
            return rows;
    }
    // A misspelt table name ends the test here, where a silent fallback would let a case change
    // nothing and fail for an unrelated reason.
    throw std::runtime_error("no such additional table");
}

} // namespace

// Restores each fixture into a database of its own and counts rows. The expected numbers grow with
// what a format carries: version 7 adds company expenses and their audit, version 11 charters,
// inventory, marine services and meter history, version 13 vehicles and passengers.
TEST_F(BackupRestoreTest, FixturesOfEveryFormatRestoreWithTheirOwnTables)
{
    struct Expect {
        int version;
        qint64 companyExpenses, audit, charters, inventory, marine, vehicles, passengers, meter;
    };
    const Expect cases[] = {
        {4, 0, 0, 0, 0, 0, 0, 0, 0},
        {7, 1, 1, 0, 0, 0, 0, 0, 0},
        {11, 1, 1, 1, 1, 1, 0, 0, 1},
        {13, 1, 1, 1, 1, 1, 2, 1, 1},
    };
    for (const Expect& e : cases) {
        SCOPED_TRACE(e.version);
        // A full tear-down and set-up gives each version a new database; otherwise rows from
        // version 4 would still be counted under version 7. The reference to the database is taken
        // afterwards, because one from before would outlive what it refers to.
        TearDown();
        SetUp();
        Database& db = database();
        createSideTables();
        ASSERT_EQ(test::restoreOutcome(test::fixtureContent(e.version)), QString());
        EXPECT_EQ(test::countRows(db, "boats"), 2);
        const qint64 aurora = boatIdOf("boat-aurora");
        const qint64 meltemi = boatIdOf("boat-meltemi");
        // Counted by the local boat id and not in total, which shows that the rows were moved over
        // to the new id and not only that they arrived.
        for (const char* table : {"medical_items", "service_records", "service_history", "engine_hours", "boat_config",
                                  "fuel_records", "hydraulic_equipment", "service_checklists"})
            EXPECT_EQ(test::countRows(db, table, QStringLiteral("boat_id = %1").arg(aurora)), 1) << table;
        EXPECT_EQ(test::countRows(db, "maintenance_tasks", QStringLiteral("boat_id = %1").arg(meltemi)), 1);
        EXPECT_EQ(test::countRows(db, "maintenance_log", QStringLiteral("boat_id = %1").arg(meltemi)), 1);
        EXPECT_EQ(test::countRows(db, "document_records"), 2);
        EXPECT_EQ(test::countRows(db, "engine_meter_history"), e.meter);
        EXPECT_EQ(test::countRows(db, "company_expenses"), e.companyExpenses);
        EXPECT_EQ(test::countRows(db, "company_expense_payment_audit"), e.audit);
        EXPECT_EQ(test::countRows(db, "boat_charters"), e.charters);
        EXPECT_EQ(test::countRows(db, "inventory_items"), e.inventory);
        EXPECT_EQ(test::countRows(db, "inventory_movements"), e.inventory);
        EXPECT_EQ(test::countRows(db, "marine_services"), e.marine);
        // Counting rows of a table that is not there would fail, so an absent table is taken as
        // zero.
        EXPECT_EQ(db.tableExists("personal_vehicles") ? test::countRows(db, "personal_vehicles") : 0, e.vehicles);
        EXPECT_EQ(test::countRows(db, "boat_charter_passengers"), e.passengers);
        // A backup never sets off an automatic backup of its own.
        EXPECT_EQ(backupsAfterDebounce(), 0);
    }
}

// Follows single rows of version 13 through the restore: plain values must arrive unchanged, while
// references to boats and inventory items must point at the new local ids.
TEST_F(BackupRestoreTest, RowsKeepTheirValuesAndFollowTheirBoat)
{
    Database& db = database();
    createSideTables();
    localBoat("Local first", QStringLiteral("boat-local")); // takes id 1, so the backup's ids must move
    ASSERT_EQ(test::restoreOutcome(test::fixtureContent(13)), QString());

    const qint64 aurora = boatIdOf("boat-aurora");
    const qint64 meltemi = boatIdOf("boat-meltemi");
    // If Aurora had kept the id 5, the boat_id checks below would pass even without any
    // translation.
    EXPECT_NE(aurora, 5);
    const Row boat = db.query("SELECT * FROM boats WHERE id = ?", {aurora}).front();
    // A text outside ASCII, a fraction and a whole number are compared with their SQL type, so a
    // number stored as text would fail.
    EXPECT_EQ(boat.value("registration_number"), SqlValue(QStringLiteral("ΠΕ 1234")));
    EXPECT_EQ(boat.value("length_overall_meters"), SqlValue(13.4));
    EXPECT_EQ(boat.value("registry_active"), SqlValue(1));

    const Row document = db.query("SELECT * FROM document_records WHERE document_key = 'insurance'").front();
    EXPECT_EQ(document.value("boat_id"), SqlValue(aurora));
    EXPECT_NE(document.value("id"), SqlValue(11));
    EXPECT_EQ(document.value("cost"), SqlValue(845.5));
    EXPECT_EQ(document.value("company_name"), SqlValue(QStringLiteral("Ασφαλιστική")));

    // Movements follow their item's new id; vehicles and companies keep theirs.
    const qint64 item = db.scalar("SELECT id FROM inventory_items WHERE uuid = 'inv-1'").toInt();
    // The item's id is looked up by its uuid first, as the movement has to name the id given here
    // and not the one in the backup.
    EXPECT_EQ(db.scalar("SELECT item_id FROM inventory_movements WHERE uuid = 'mov-1'"), SqlValue(item));
    EXPECT_EQ(db.scalar("SELECT boat_id FROM inventory_items WHERE uuid = 'inv-1'"), SqlValue(aurora));
    EXPECT_EQ(db.query("SELECT id FROM personal_vehicles ORDER BY id").size(), 2u);
    EXPECT_EQ(db.scalar("SELECT group_concat(id) FROM personal_vehicles"), SqlValue(QStringLiteral("3,9")));
    // The company keeps its id 3 while the boat beside it gets its local one, so a link row joins
    // a kept id with a translated one.
    EXPECT_EQ(db.scalar("SELECT boat_id FROM owner_company_boats WHERE company_id = 3"), SqlValue(aurora));
    EXPECT_EQ(db.scalar("SELECT boat_id FROM boat_usage_settings"), SqlValue(meltemi));
    EXPECT_EQ(db.scalar("SELECT boat_id FROM boat_charters WHERE uuid = 'ch-1'"), SqlValue(aurora));
    EXPECT_EQ(db.scalar("SELECT damage_status FROM bareboat_charter_details"), SqlValue(QStringLiteral("none")));
    // is_paid is part of the table's one definition in the schema.
    EXPECT_EQ(db.scalar("SELECT is_paid FROM personal_finance_entries"), SqlValue(1));
}

// The rows of one table may bring their members in more orders than the restore keeps checked
// lists for, and with members left out: each row still lands with its own values in its own
// columns, and a member no column takes is refused even after its table's lists were learnt.
TEST_F(BackupRestoreTest, RowsOfOneTableInManyMemberOrdersKeepTheirOwnValues)
{
    Database& db = database();
    createSideTables();
    const BackupContent fixture = test::fixtureContent(13);
    const JsonValue::Members model = fixture.fuelRecords.front().members();
    // Makes 14 fuel rows. Rotations repeat after seven, so row 7 returns to the order of row 0,
    // but row 7 has a location and row 0 has none: same order, different members. An extra member
    // goes into row 12, when all rotations have been seen once.
    const auto rows = [&model](std::optional<QString> extra) {
        BackupRows made;
        for (int i = 0; i < 14; ++i) {
            JsonValue::Members members = model;
            // The second remainder keeps the shift inside a shorter list: with five members, row 6
            // is shifted by 1. The model must have at least one member, as a remainder by zero is
            // undefined.
            std::rotate(members.begin(), members.begin() + (i % 7) % qsizetype(members.size()), members.end());
            JsonValue row(members);
            // Unique for each row, 14.0 in row 4 for example. The query sorts by it, so position i
            // of the result is row i made here.
            row.insert(QStringLiteral("liters"), 10.0 + i);
            row.insert(QStringLiteral("notes"), QStringLiteral("Ανεφοδιασμός %1").arg(i));
            if (i % 3 != 0)
                row.insert(QStringLiteral("location"), QStringLiteral("Λιμάνι %1").arg(i));
            if (extra && i == 12)
                row.insert(*extra, 1);
            made.push_back(row);
        }
        return made;
    };

    BackupContent content = test::fixtureContent(13);
    content.fuelRecords = rows(std::nullopt);
    ASSERT_EQ(test::restoreOutcome(std::move(content)), QString());
    const Rows restored = db.query("SELECT liters, notes, location FROM fuel_records ORDER BY liters");
    ASSERT_EQ(restored.size(), 14u);
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(restored[size_t(i)].value("liters"), SqlValue(10.0 + i));
        EXPECT_EQ(restored[size_t(i)].value("notes"), SqlValue(QStringLiteral("Ανεφοδιασμός %1").arg(i)));
        // A member left out must end as NULL and not as the location of a row written before it.
        EXPECT_EQ(restored[size_t(i)].value("location").isNull(), i % 3 == 0);
    }

    // Taken after a successful restore, so the refused one runs over rows it would replace, and
    // has to leave every one of them standing.
    const QString before = test::databaseSnapshot(db);
    BackupContent refused = test::fixtureContent(13);
    refused.fuelRecords = rows(QStringLiteral("colour"));
    EXPECT_EQ(test::restoreOutcome(std::move(refused)),
              QStringLiteral("Unknown column colour in backup table fuel_records."));
    EXPECT_EQ(test::databaseSnapshot(db), before);
}

// The open makes every table; a restore writes rows into them and declares none anew.
TEST_F(BackupRestoreTest, ATableTheRestoreWritesKeepsTheSchemasDeclaration)
{
    Database& db = database();
    createSideTables();
    // sqlite_master keeps the text of the statement that made a table. Comparing it shows a table
    // that was dropped and made again with other columns, which counting rows would miss.
    const QString sqlOf = QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
    std::vector<std::pair<QString, SqlValue>> declared;
    for (const char* name : {"personal_finance_entries", "owner_company_boats", "boat_usage_settings",
                             "bareboat_charter_details", "personal_vehicles", "charter_operating_modes"}) {
        const QString table = QString::fromLatin1(name);
        declared.emplace_back(table, db.scalar(sqlOf, {table}));
        // A table absent at this point would give null, and null again afterwards would pass for
        // unchanged, so its presence is required first.
        ASSERT_FALSE(declared.back().second.isNull()) << name;
    }
    ASSERT_EQ(test::restoreOutcome(test::fixtureContent(13)), QString());
    for (const auto& [table, sql] : declared)
        EXPECT_EQ(db.scalar(sqlOf, {table}), sql) << table.toStdString();
}

TEST_F(BackupRestoreTest, ARestoreAnnouncesItsTablesOnceAndARefusedOneNothing)
{
    createSideTables();
    // The connection is bound to this object and ends with it, so no notice reaches the lambda
    // once the test and its list are gone.
    QObject listener;
    std::vector<RecordsChanged> notices;
    QObject::connect(&RecordsNotifier::instance(), &RecordsNotifier::recordsChanged, &listener,
                     [&notices](const RecordsChanged& change) { notices.push_back(change); });
    // The refused restore runs first, while the list is empty. The single notice counted later can
    // then belong only to the successful one.
    BackupContent refused = test::fixtureContent(13);
    firstEntry(additionalRows(refused, "personal_finance_entries")).insert("type", "gift");
    EXPECT_NE(test::restoreOutcome(std::move(refused)), QString());
    EXPECT_TRUE(notices.empty());

    ASSERT_EQ(test::restoreOutcome(test::fixtureContent(13)), QString());
    ASSERT_EQ(notices.size(), 1u);
    for (const char* table :
         {"boats", "document_records", "boat_charters", "personal_finance_entries", "web_attachments"})
        EXPECT_TRUE(notices.front().tables.contains(QLatin1String(table))) << table;
    // The notice covers changes to several boats, so it names none.
    EXPECT_EQ(notices.front().boatId, std::nullopt);
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

// Each case spoils one thing in a version 13 backup and expects both the exact error and an
// unchanged database. The account is filled first, so that a row deleted too early shows in the
// snapshot as clearly as a row written.
TEST_F(BackupRestoreTest, ABackupThatFailsAnyCheckWritesNothing)
{
    Database& db = database();
    createSideTables();
    // Some of these rows are bait: cases refer to company 4 and to local-charter, which exist here
    // but not in the backup. They must be refused, because references are checked against the
    // backup and not against the local tables.
    const qint64 local = localBoat("Local", QStringLiteral("boat-local"));
    test::addRow(db, "fuel_records", Row{{"boat_id", local}});
    test::addRow(db, "boat_charters", Row{{"boat_id", local}, {"uuid", "local-charter"}});
    test::addRow(db, "boat_charter_passengers", Row{{"charter_uuid", "local-charter"}});
    test::addRow(db, "owner_companies", Row{{"id", 4}, {"name", "Local company"}});
    const QString before = test::databaseSnapshot(db);

    struct Case {
        const char* error;
        std::function<void(BackupContent&)> change;
    };
    // The error is compared as a whole, prefix included. Several cases mark the edge of what is
    // accepted: a uuid of blanks counts as missing, a category code with a trailing space is
    // refused, an inventory id written as 3.0 is no valid id, and an amount must be neither 0 nor
    // 1.5 cents. Later cases get past the early checks and fail once writing has begun.
    const Case cases[] = {
        {"Bad state: Legacy backup without boat UUID. Safe identity migration is required before restore.",
         [](BackupContent& c) { c.boats[1].insert("uuid", "   "); }},
        {"Bad state: Missing or duplicate boat UUID: boat-aurora",
         [](BackupContent& c) { c.boats[1].insert("uuid", "boat-aurora"); }},
        {"Bad state: Missing or duplicate backup boat ID: 5.0", [](BackupContent& c) { c.boats[1].insert("id", 5.0); }},
        {"Bad state: Missing or duplicate backup boat ID: null", [](BackupContent& c) { c.boats[1].remove("id"); }},
        // Boat 7 is not in the backup, whatever the local database holds.
        {"Bad state: Invalid boat_id 7 in fuel_records", [](BackupContent& c) { firstEntry(c.fuelRecords).insert("boat_id", 7); }},
        {"Bad state: Invalid boat_id null in engine_meter_history",
         [](BackupContent& c) { firstEntry(*c.engineMeterHistory).remove("boat_id"); }},
        {"Incomplete inventory backup.", [](BackupContent& c) { c.inventoryMovements.reset(); }},
        {"Invalid inventory item in backup.", [](BackupContent& c) { firstEntry(*c.inventoryItems).insert("id", 3.0); }},
        {"Invalid inventory item in backup.", [](BackupContent& c) { firstEntry(*c.inventoryItems).insert("min_quantity", -1); }},
        {"Invalid inventory movement in backup.",
         [](BackupContent& c) { firstEntry(*c.inventoryMovements).insert("quantity_change", 0); }},
        {"Invalid inventory movement in backup.",
         [](BackupContent& c) { firstEntry(*c.inventoryMovements).insert("movement_type", "lost"); }},
        {"Invalid company expense category: marina_fees ",
         [](BackupContent& c) { firstEntry(*c.companyExpenseCategories).insert("code", "marina_fees "); }},
        {"Invalid company expense backup row.", [](BackupContent& c) { firstEntry(*c.companyExpenses).insert("amount_cents", 0); }},
        {"Invalid company payment backup row.",
         [](BackupContent& c) { firstEntry(*c.companyExpensePayments).insert("amount_cents", 1.5); }},
        {"Invalid payment audit backup row.",
         [](BackupContent& c) { firstEntry(*c.companyPaymentAudit).insert("changed_at", "yesterday"); }},
        {"Invalid payment audit snapshots.",
         [](BackupContent& c) {
             // This snapshot is well-formed JSON, unlike the one in the next case, so the refusal
             // has to come from the ids it holds.
             firstEntry(*c.companyPaymentAudit).insert("new_values_json", R"({"uuid":"pay-1","expense_uuid":"exp-2"})");
         }},
        {"Invalid payment audit snapshots.",
         [](BackupContent& c) { firstEntry(*c.companyPaymentAudit).insert("old_values_json", "{not json"); }},
        {"Incomplete vehicle backup.",
         [](BackupContent& c) {
             // All three lists go at once, which shows that a version 13 backup may not leave the
             // vehicles out even as a complete group.
             c.personalVehicles.reset();
             c.personalVehicleServices.reset();
             c.personalVehicleObligations.reset();
         }},
        {"Invalid or duplicate vehicle ID.", [](BackupContent& c) { (*c.personalVehicles)[1].insert("id", 3); }},
        {"Vehicle record references missing vehicle.",
         [](BackupContent& c) { firstEntry(*c.personalVehicleObligations).insert("vehicle_id", 4); }},
        {"Incomplete additional menu backup.",
         [](BackupContent& c) { c.additionalMenuTables->emplace_back("boats", BackupRows{}); }},
        {"Incomplete additional menu backup.", [](BackupContent& c) { c.additionalMenuTables->pop_back(); }},
        {"Invalid company-to-boat backup link.",
         [](BackupContent& c) { firstEntry(additionalRows(c, "owner_company_boats")).insert("company_id", 4); }},
        {"Invalid boat usage backup row.",
         [](BackupContent& c) { firstEntry(additionalRows(c, "boat_usage_settings")).insert("boat_id", 77); }},
        {"Invalid company expense assignment.",
         [](BackupContent& c) { firstEntry(additionalRows(c, "company_expense_assignments")).insert("expense_uuid", "exp-9"); }},
        {"Invalid charter reference in boat_charter_passengers.",
         [](BackupContent& c) { firstEntry(additionalRows(c, "boat_charter_passengers")).insert("charter_uuid", "local-charter"); }},
        {"Invalid personal finance backup row.",
         [](BackupContent& c) { firstEntry(additionalRows(c, "personal_finance_entries")).insert("type", "gift"); }},
        // Refused inside the transaction, after earlier steps already wrote: all of it rolls back.
        {"Payments exceed charter total", [](BackupContent& c) { firstEntry(*c.boatCharters).insert("bank_paid_cents", 900000); }},
        {"Backup contains non-personal service data.",
         [](BackupContent& c) { firstEntry(*c.marineServices).insert("source_type", "official"); }},
        {"Unknown company expense category: nope",
         [](BackupContent& c) { firstEntry(*c.companyExpenses).insert("category_code", "nope"); }},
        {"Unknown column colour in backup table fuel_records.",
         [](BackupContent& c) { firstEntry(c.fuelRecords).insert("colour", "red"); }},
        {"Invalid value in backup table boat_usage_settings, column legal_status: a list or object cannot be stored.",
         [](BackupContent& c) {
             // A column holds a single value. An object is refused with table and column named,
             // and is not turned into text.
             firstEntry(additionalRows(c, "boat_usage_settings")).insert("legal_status", JsonValue::object());
         }},
        {"Invalid value in backup table personal_vehicles, column notes: a list or object cannot be stored.",
         [](BackupContent& c) { firstEntry(*c.personalVehicles).insert("notes", JsonValue::array()); }},
        {"Bad state: Invalid web attachment during restore",
         [](BackupContent& c) { c.webAttachments.push_back({"boat-aurora", "insurance", "a.pdf", "application/pdf", {}}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Built anew for each case, so a change does not reach the next one. The database is
        // shared, and the snapshot stays valid for all cases only as long as none of them writes.
        BackupContent content = test::fixtureContent(13);
        c.change(content);
        EXPECT_EQ(test::restoreOutcome(std::move(content)), QString::fromUtf8(c.error));
        // For cases refused in the middle of the transaction the error text alone would not tell
        // whether the earlier writes were rolled back.
        EXPECT_EQ(test::databaseSnapshot(db), before);
    }
}

TEST_F(BackupRestoreTest, SqlInAColumnNameNeverRuns)
{
    Database& db = database();
    const QString before = test::databaseSnapshot(db);
    // The name holds a quote, a closing bracket and a second statement. Put as it stands between
    // the quotes of an INSERT, it would end the column list and drop boats. It has to be compared
    // with the table's columns before any statement is made from it, and so comes back merely as
    // text in the error.
    const QString hostile = QStringLiteral("liters\") VALUES (1); DROP TABLE boats; --");
    BackupContent content = test::fixtureContent(13);
    firstEntry(content.fuelRecords).insert(hostile, 1);
    EXPECT_EQ(test::restoreOutcome(std::move(content)),
              QStringLiteral("Unknown column %1 in backup table fuel_records.").arg(hostile));
    EXPECT_TRUE(db.tableExists("boats"));
    EXPECT_EQ(test::databaseSnapshot(db), before);
}

// Two boats are planted: one the backup does not know, whose rows must all stay, and one with the
// uuid boat-aurora, whose rows give way to the backup's. Most tables get a row for both sides, so
// each rule is seen with its counterpart.
TEST_F(BackupRestoreTest, LocalDataTheBackupDoesNotCarryStays)
{
    Database& db = database();
    createSideTables();
    const qint64 local = localBoat("Local", QStringLiteral("boat-local"));
    const qint64 aurora = localBoat("Aurora old", QStringLiteral("boat-aurora"));
    test::addRow(db, "document_records", Row{{"boat_id", local}, {"document_key", "local-doc"}});
    test::addRow(db, "document_records", Row{{"boat_id", aurora}, {"document_key", "old-doc"}});
    test::addRow(db, "inventory_items", Row{{"boat_id", local}, {"uuid", "local-item"}});
    test::addRow(db, "boat_charters", Row{{"boat_id", local}, {"uuid", "local-charter"}});
    // The backup carries ch-1 too: the local row wins, but the backup's side rows replace its own.
    test::addRow(db, "boat_charters", Row{{"boat_id", aurora}, {"uuid", "ch-1"}, {"customer_name", "Local name"}});
    for (const char* charter : {"local-charter", "ch-1"}) {
        // The passenger's uuid tells where a row came from: pax-ch-1 is the local one, and the
        // pax-1 found for the same charter afterwards is the backup's.
        test::addRow(db, "boat_charter_passengers",
                     Row{{"charter_uuid", charter}, {"uuid", QStringLiteral("pax-%1").arg(charter)}});
        test::addRow(db, "boat_charter_apa", Row{{"charter_uuid", charter}, {"kind", "topup"}, {"amount_cents", 10}});
        test::addRow(db, "charter_operating_modes", Row{{"charter_uuid", charter}});
        test::addRow(db, "bareboat_charter_details", Row{{"charter_uuid", charter}});
    }
    // Company 3 is in the backup too and has to take its name from there. Company 8 is local only
    // and goes, and with it the link and the assignment that name it.
    test::addRow(db, "owner_companies", Row{{"id", 3}, {"name", "Old name of company 3"}});
    test::addRow(db, "owner_companies", Row{{"id", 8}, {"name", "Gone after restore"}});
    test::addRow(db, "owner_company_boats", Row{{"boat_id", local}, {"company_id", 3}});
    test::addRow(db, "owner_company_boats", Row{{"boat_id", aurora}, {"company_id", 8}});
    test::addRow(db, "boat_usage_settings", Row{{"boat_id", local}});
    // The status marks this row as the old one. If it can still be read after the restore, the
    // backup's usage did not take its place.
    test::addRow(db, "boat_usage_settings", Row{{"boat_id", aurora}, {"legal_status", "old"}});
    test::addRow(db, "company_expense_assignments", Row{{"expense_uuid", "local-exp"}, {"company_id", 8}});
    test::addRow(db, "personal_finance_entries", Row{{"type", "expense"}, {"amount_cents", 5}});
    test::addRow(db, "maintenance_tasks", Row{{"boat_id", 999}}); // an orphan from before
    test::addRow(db, "marine_services", Row{{"uuid", "ms-1"}, {"name", "Old"}, {"source_type", "personal"}});

    // Has to be in place before the restore, as the messages checked at the end are logged while
    // it runs.
    test::DebugCapture debug;
    ASSERT_EQ(test::restoreOutcome(test::fixtureContent(13)), QString());

    // The boat matched by uuid keeps its id and holds exactly the backup's rows.
    EXPECT_EQ(boatIdOf("boat-aurora"), aurora);
    // The id is the old one and the name is new, so the boat's row was updated where it stood and
    // not deleted and added again.
    EXPECT_EQ(db.scalar("SELECT name FROM boats WHERE id = ?", {aurora}), SqlValue(QStringLiteral("Aurora")));
    EXPECT_EQ(db.scalar("SELECT group_concat(document_key) FROM document_records WHERE boat_id = ?", {aurora}),
              SqlValue(QStringLiteral("insurance")));
    // The local boat keeps everything.
    EXPECT_EQ(test::countRows(db, "document_records", QStringLiteral("boat_id = %1").arg(local)), 1);
    EXPECT_EQ(test::countRows(db, "inventory_items", QStringLiteral("boat_id = %1").arg(local)), 1);
    EXPECT_EQ(test::countRows(db, "boat_usage_settings", QStringLiteral("boat_id = %1").arg(local)), 1);
    EXPECT_EQ(test::countRows(db, "owner_company_boats", QStringLiteral("boat_id = %1").arg(local)), 1);
    for (const char* table :
         {"boat_charter_passengers", "boat_charter_apa", "charter_operating_modes", "bareboat_charter_details"}) {
        SCOPED_TRACE(table);
        // The local charter must keep its row in each of the four tables. For ch-1 a count of one
        // rules out both a lost row and an old row left beside the new one.
        EXPECT_EQ(test::countRows(db, table, "charter_uuid = 'local-charter'"), 1);
        EXPECT_EQ(test::countRows(db, table, "charter_uuid = 'ch-1'"), 1);
    }
    EXPECT_EQ(db.scalar("SELECT uuid FROM boat_charter_passengers WHERE charter_uuid = 'ch-1'"),
              SqlValue(QStringLiteral("pax-1")));
    EXPECT_EQ(db.scalar("SELECT customer_name FROM boat_charters WHERE uuid = 'ch-1'"),
              SqlValue(QStringLiteral("Local name")));
    // Restored boats take the backup's usage and links; the link to the vanished company 8 goes.
    EXPECT_EQ(db.scalar("SELECT legal_status FROM boat_usage_settings WHERE boat_id = ?", {aurora}), SqlValue());
    EXPECT_EQ(db.scalar("SELECT company_id FROM owner_company_boats WHERE boat_id = ?", {aurora}), SqlValue(3));
    EXPECT_EQ(db.scalar("SELECT name FROM owner_companies WHERE id = 3"),
              SqlValue(QStringLiteral("Aegean Charters IKE")));
    // Account-wide tables are replaced as a whole.
    EXPECT_EQ(db.scalar("SELECT group_concat(expense_uuid) FROM company_expense_assignments"),
              SqlValue(QStringLiteral("exp-1")));
    // One row is left: the local entry of 5 cents gave way to the backup's entry and does not
    // stand beside it.
    EXPECT_EQ(test::countRows(db, "personal_finance_entries"), 1);
    EXPECT_EQ(test::countRows(db, "maintenance_tasks", "boat_id = 999"), 0);
    // Found by uuid like the charter ch-1, but with the opposite outcome: for a marine service the
    // backup's values win.
    EXPECT_EQ(db.scalar("SELECT name FROM marine_services WHERE uuid = 'ms-1'"),
              SqlValue(QStringLiteral("Kostas Rigging")));
    EXPECT_TRUE(debug.contains(QStringLiteral(
        "RESTORE: removed 1 orphaned local maintenance tasks; backup source and valid boats untouched")));
    EXPECT_TRUE(debug.contains(QStringLiteral("✅ RESTORE: UPDATE boat boat-aurora (id=%1)").arg(aurora)));
}

// A table whose rows are all restored boats' is emptied at once; a row of any other boat id,
// even one no boat has, keeps the table to the restored boats' rows.
TEST_F(BackupRestoreTest, ARestoredBoatsOldRowsGoAndOnlyThose)
{
    const struct {
        const char* table;
        // The boat id of one more row, owned by no restored boat. It is empty where the table
        // holds rows of restored boats alone. SQLite keeps a text that is no number as it is, even
        // in an integer column, so a row with boat-x can exist.
        std::optional<SqlValue> otherBoatId;
    } cases[] = {
        {"document_records", std::nullopt}, // every row a restored boat's
        {"fuel_records", SqlValue(999)}, // a row of a boat that is gone
        {"engine_hours", SqlValue(QStringLiteral("boat-x"))}, // a boat id that is no number
    };
    Database& db = database();
    const qint64 aurora = localBoat("Aurora old", QStringLiteral("boat-aurora"));
    // High numbers keep the two planted rows apart from the rows the restore adds, so a query by
    // id finds the planted row or nothing.
    constexpr int kOldRow = 9001;
    constexpr int kOtherRow = 9002;
    for (const auto& testCase : cases) {
        test::addRow(db, testCase.table, Row{{"id", kOldRow}, {"boat_id", aurora}});
        if (testCase.otherBoatId)
            test::addRow(db, testCase.table, Row{{"id", kOtherRow}, {"boat_id", *testCase.otherBoatId}});
    }

    ASSERT_EQ(test::restoreOutcome(test::fixtureContent(13)), QString());
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.table);
        EXPECT_EQ(test::countRows(db, testCase.table, QStringLiteral("id = %1").arg(kOldRow)), 0);
        if (testCase.otherBoatId) {
            // Reads the boat id back and does not just count the row, so a row that was kept but
            // handed to another boat fails as well.
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT boat_id FROM %1 WHERE id = ?").arg(testCase.table), {kOtherRow}),
                      *testCase.otherBoatId);
        }
    }
    EXPECT_EQ(db.scalar("SELECT group_concat(document_key) FROM document_records WHERE boat_id = ?", {aurora}),
              SqlValue(QStringLiteral("insurance")));
}

// Replacing the companies must also clear what points at a company that is gone, even though the
// link and assignment tables themselves are not replaced.
TEST_F(BackupRestoreTest, VehiclesWithoutSideTablesDropLinksToCompaniesThatAreGone)
{
    // A version-12 backup replaces the companies but carries no side tables to replace.
    Database& db = database();
    createSideTables();
    const qint64 local = localBoat("Local", QStringLiteral("boat-local"));
    test::addRow(db, "owner_companies", Row{{"id", 8}, {"name", "Gone"}});
    test::addRow(db, "owner_companies", Row{{"id", 3}, {"name", "Stays"}});
    test::addRow(db, "owner_company_boats", Row{{"boat_id", local}, {"company_id", 8}});
    // The two assignments differ in their company: 8 is not in the backup and 3 is, so a has to go
    // and b has to stay.
    test::addRow(db, "company_expense_assignments", Row{{"expense_uuid", "a"}, {"company_id", 8}});
    test::addRow(db, "company_expense_assignments", Row{{"expense_uuid", "b"}, {"company_id", 3}});
    JsonValue document = test::backupFixture(13);
    // Only the number changes, so the side tables are still in the document. The count of zero
    // links below shows that they are not read under version 12, as the fixture's own link to
    // company 3 would otherwise be there.
    document.insert("schemaVersion", 12);
    ASSERT_EQ(test::restoreOutcome(BackupContent::fromDocument(document)), QString());
    EXPECT_EQ(test::countRows(db, "owner_company_boats"), 0);
    EXPECT_EQ(db.scalar("SELECT group_concat(expense_uuid) FROM company_expense_assignments"),
              SqlValue(QStringLiteral("b")));
}

// A backup boat whose uuid is unknown here may belong to a local boat without a uuid. The test
// goes through the outcomes in turn: one match is adopted, two matches are ambiguous, a lone boat
// that does not match stops the restore, and the same boat with its own uuid is no obstacle.
TEST_F(BackupRestoreTest, LegacyBoatsWithoutUuidAreAdoptedOnlyWhenUnambiguous)
{
    Database& db = database();
    // Aurora alone: the second boat and its rows left out.
    BackupContent content = test::fixtureContent(4);
    content.boats.pop_back();
    // The rows of boat 9 have to go with it. A row that names a boat missing from the backup is
    // refused, and the restore would fail for that reason instead.
    for (BackupRows* rows : {&content.documentRecords, &content.maintenanceTasks, &content.maintenanceLog})
        std::erase_if(*rows, [](const JsonValue& row) { return row.value("boat_id") == JsonValue(9); });
    // Going through Boat gives the row the form of a stored boat. The planted boats then equal the
    // backup's in everything but id and uuid, which the lambda takes away.
    const Row backupRow = Boat::fromJson(content.boats.front()).toMap();
    auto legacy = [&db, &backupRow]() {
        Row row = backupRow;
        row.remove("id");
        row.set("uuid", SqlValue());
        return db.insert("boats", row);
    };

    const qint64 adopted = legacy();
    // This boat has a uuid of its own, so it is no candidate and does not make the match
    // ambiguous.
    localBoat("Other", QStringLiteral("boat-other"));
    // The content is copied into the call and not moved, because the same backup is restored again
    // in the steps below.
    ASSERT_EQ(test::restoreOutcome(content), QString());
    // The adopted boat keeps its local id and receives the backup's uuid, so no second Aurora is
    // added.
    EXPECT_EQ(boatIdOf("boat-aurora"), adopted);

    // The adopted boat now carries boat-aurora and would be found by uuid at once, so the table is
    // emptied before the next step.
    db.execute("DELETE FROM boats");
    // Two identical boats without a uuid: nothing tells which of them the backup means, so neither
    // is chosen.
    legacy();
    legacy();
    EXPECT_EQ(test::restoreOutcome(content), QStringLiteral("Bad state: Ambiguous legacy boat identity: boat-aurora"));

    db.execute("DELETE FROM boats");
    // A boat without a uuid that does not resemble the backup's is not passed over. The restore
    // stops and adds nothing beside it.
    Row stranger = test::sampleBoat("Stranger").toMap();
    stranger.remove("id");
    stranger.set("uuid", SqlValue());
    db.insert("boats", stranger);
    EXPECT_EQ(test::restoreOutcome(content),
              QStringLiteral("Bad state: Legacy boat identity mismatch. Manual migration required."));
    // The same local boat with a uuid of its own: the backup boat is simply added.
    db.execute("UPDATE boats SET uuid = 'boat-stranger'");
    ASSERT_EQ(test::restoreOutcome(content), QString());
    EXPECT_EQ(test::countRows(db, "boats"), 2);
}

// Restores the same attachment twice with different bytes. The first bytes must remain, so an
// attachment already stored wins over the backup.
TEST_F(BackupRestoreTest, WebAttachmentsAreAddedButNeverReplaced)
{
    Database& db = database();
    BackupContent content = test::fixtureContent(4);
    content.webAttachments.push_back(
        {"boat-aurora", "insurance", "policy.pdf", "application/pdf", QByteArray("%PDF-1")});
    ASSERT_EQ(test::restoreOutcome(content), QString());
    // Boat, document key and file name stay the same, so the second restore meets the stored
    // attachment and does not bring a new one.
    content.webAttachments.front().bytes = QByteArray("changed");
    ASSERT_EQ(test::restoreOutcome(content), QString());
    EXPECT_EQ(db.scalar("SELECT file_data FROM web_attachments"), SqlValue(QByteArray("%PDF-1")));
}

TEST_F(BackupRestoreTest, ASharedBoatCannotRestoreAnAccount)
{
    Database projection = Database::openInMemory();
    SharedBoatHooks hooks;
    // The hook finishes without running the work it is given, so the StateError expected below
    // cannot come from a statement inside that work.
    hooks.transaction = [](std::function<QCoro::Task<>(Database&)>) -> QCoro::Task<> { co_return; };
    auto shared = AccountDatabase::forProjection(projection, hooks);
    EXPECT_THROW(test::taskResult(BackupRestore::restoreBackup(*shared, test::fixtureContent(4))), StateError);
}

namespace {

// Every table the backup document carries: its place in the document and the column that
// names one row of it across a restore (none where the restore numbers rows anew).
struct CarriedTable {
    const char* key; // a top-level list, or a member of additionalMenuTables
    const char* table;
    // The value must be present in each fixture row and occur once in the restored table, since
    // the test looks for exactly one match. With nullptr the test compares numbers of rows alone.
    const char* identity;
    // Tells carriedRows to look for the key inside additionalMenuTables and not at the top of the
    // document.
    bool additional = false;
};

// The test knows the tables in this list and no others, so a table added to the backup needs an
// entry here. Links and usage rows hold a boat id that changes in a restore, which is why
// company_id and legal_status identify them instead.
const CarriedTable kCarriedTables[] = {
    {"boats", "boats", "uuid"},
    {"documentRecords", "document_records", "document_key"},
    {"medicalItems", "medical_items", nullptr},
    {"serviceRecords", "service_records", nullptr},
    {"serviceHistory", "service_history", nullptr},
    {"engineHours", "engine_hours", nullptr},
    {"engineMeterHistory", "engine_meter_history", nullptr},
    {"maintenanceTasks", "maintenance_tasks", nullptr},
    {"maintenanceLog", "maintenance_log", nullptr},
    {"boatConfigs", "boat_config", nullptr},
    {"fuelRecords", "fuel_records", nullptr},
    {"hydraulicEquipment", "hydraulic_equipment", nullptr},
    {"serviceChecklists", "service_checklists", nullptr},
    {"inventoryItems", "inventory_items", "uuid"},
    {"inventoryMovements", "inventory_movements", "uuid"},
    {"marineServices", "marine_services", "uuid"},
    {"companyExpenseCategories", "company_expense_categories", "code"},
    {"companyExpenses", "company_expenses", "uuid"},
    {"companyExpensePayments", "company_expense_payments", "uuid"},
    {"companyPaymentAudit", "company_expense_payment_audit", "uuid"},
    {"boatCharters", "boat_charters", "uuid"},
    {"boatFinanceExpenses", "boat_finance_expenses", "uuid"},
    {"personalVehicles", "personal_vehicles", nullptr},
    {"personalVehicleServices", "personal_vehicle_services", nullptr},
    {"personalVehicleObligations", "personal_vehicle_obligations", nullptr},
    {"ownerCompanies", "owner_companies", nullptr},
    {"personal_finance_entries", "personal_finance_entries", nullptr, true},
    {"company_expense_assignments", "company_expense_assignments", "expense_uuid", true},
    {"owner_company_boats", "owner_company_boats", "company_id", true},
    {"boat_usage_settings", "boat_usage_settings", "legal_status", true},
    {"bareboat_charter_details", "bareboat_charter_details", "charter_uuid", true},
    {"charter_operating_modes", "charter_operating_modes", "charter_uuid", true},
    {"boat_charter_apa", "boat_charter_apa", "uuid", true},
    {"boat_charter_passengers", "boat_charter_passengers", "uuid", true},
};

// An absent list, or a document without additionalMenuTables, gives an empty array, so the
// caller's size check fails under the table's name and no null pointer is followed. The result
// refers into the document, which has to outlive it. The empty array is static for the same
// reason.
const JsonValue& carriedRows(const JsonValue& document, const CarriedTable& carried)
{
    static const JsonValue none = JsonValue::array();
    const JsonValue* holder = carried.additional ? document.find(QStringLiteral("additionalMenuTables")) : &document;
    const JsonValue* rows = holder ? holder->find(QLatin1String(carried.key)) : nullptr;
    return rows ? *rows : none;
}

} // namespace

// A backup that loses one table must fail here: every carried table of the fixture comes back
// row by row from the restore, and the next backup carries each of those rows again.
TEST_F(BackupRestoreTest, EveryCarriedTableRestoresRowByRowAndTravelsIntoTheNextBackup)
{
    Database& db = database();
    createSideTables();
    const JsonValue fixture = test::backupFixture(13);
    ASSERT_EQ(test::restoreOutcome(test::fixtureContent(13)), QString());
    // Built from the restored database and not from the fixture, so a row appears here only if the
    // restore wrote it and the builder read it.
    const JsonValue rebuilt = test::taskResult(BackupDocumentBuilder::buildDocument());

    for (const CarriedTable& carried : kCarriedTables) {
        SCOPED_TRACE(carried.table);
        const JsonValue& fixtureRows = carriedRows(fixture, carried);
        // With no row in the fixture the checks below would pass without testing anything, so each
        // table in the list needs at least one.
        ASSERT_GT(fixtureRows.size(), 0) << "the fixture has no row to carry";
        ASSERT_TRUE(db.tableExists(QLatin1String(carried.table)));
        // A table the program seeds (the expense categories) holds its own rows beside them.
        const qint64 stored = test::countRows(db, QLatin1String(carried.table));
        EXPECT_GE(stored, fixtureRows.size());
        const JsonValue& builtRows = carriedRows(rebuilt, carried);
        // Equality and not a minimum: the next backup has to carry every stored row, the seeded
        // ones included.
        EXPECT_EQ(builtRows.size(), stored);
        if (!carried.identity)
            continue;
        const QString column = QLatin1String(carried.identity);
        for (const JsonValue& row : fixtureRows.items()) {
            // Turned into an SQL value, so that fixture, table and new backup are compared in one
            // form. A null would match no row in the query below.
            const SqlValue identity = row.value(column).toSqlValue();
            ASSERT_FALSE(identity.isNull()) << carried.identity;
            // Names of tables and columns cannot be bound as parameters, so they are quoted into
            // the statement, while the value is bound. A count of 0 means the row was lost, and 2
            // that it was written twice.
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                                    .arg(Database::quoteIdentifier(QLatin1String(carried.table)),
                                         Database::quoteIdentifier(column)),
                                {identity})
                          .toInt(),
                      1)
                << "restored: " << identity.toText().toStdString();
            // Any position will do, as the new backup may list the rows in another order than the
            // fixture.
            const bool built = std::any_of(builtRows.items().begin(), builtRows.items().end(),
                                           [&](const JsonValue& builtRow) {
                return builtRow.value(column).toSqlValue() == identity;
            });
            EXPECT_TRUE(built) << "backed up again: " << identity.toText().toStdString();
        }
    }
}

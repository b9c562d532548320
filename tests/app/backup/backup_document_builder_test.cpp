/*
 * Checks the backup document from the database rows to its final bytes: key order, section counts,
 * escaping, attachments and the refusals that stop a backup. Each test fills the account's
 * database, preferences and files, builds the document and compares it with expected values, or
 * with a stored file for the widest case. The last two tests close the circle by restoring a
 * backup and building the next one from the result. An empty error text stands for success
 * throughout, so several tests first prove that their starting state builds and only then break
 * it.
 */
#include "app/account/account_storage.h"
#include "app/account/current_user.h"
#include "app/backup/backup_content.h"
#include "app/backup/backup_document_builder.h"
#include "app/core/file_system_error.h"
#include "app/boats/boat_records.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/json_value.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/nautical_reference/vhf_channel_storage.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "tests/app/backup/backup_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/support/task_result.h"

#include <QDir>
#include <QFile>
#include <functional>

using namespace pelorin;

namespace {

class BackupDocumentBuilderTest : public test::RecordTest {
protected:
    qint64 addBoat(const QString& name)
    {
        return test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat(name)));
    }

    static JsonValue build() { return test::taskResult(BackupDocumentBuilder::buildDocument()); }

    // Runs the build through to the bytes with both steps inside the try, so an error from either
    // is seen. Returns a null string when nothing was thrown; errors other than AppError pass
    // through and fail the test.
    static QString buildError()
    {
        try {
            test::taskResult(BackupDocumentBuilder::buildBackupData()).toByteArray();
        } catch (const AppError& error) {
            return error.text();
        }
        return {};
    }

    // Creates the folder when needed and returns the path to store in a row. The file is closed
    // when the function returns, so the content is written out before a build reads it.
    QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
};

// The order matters twice. It is compared with the keys of the built document, and the report test
// cuts its section names out of this list by position, so a key added here can shift those slices.
const QStringList kDocumentKeys{
    "schemaVersion",
    "backupReport",
    "exportedAt",
    "boats",
    "documentRecords",
    "medicalItems",
    "serviceRecords",
    "serviceHistory",
    "engineHours",
    "engineMeterHistory",
    "maintenanceTasks",
    "maintenanceLog",
    "boatConfigs",
    "fuelRecords",
    "hydraulicEquipment",
    "serviceChecklists",
    "inventoryItems",
    "inventoryMovements",
    "marineServices",
    "vhfChannels",
    "companyExpenseCategories",
    "companyExpenses",
    "companyExpensePayments",
    "companyPaymentAudit",
    "boatCharters",
    "boatFinanceExpenses",
    "personalVehicles",
    "personalVehicleServices",
    "personalVehicleObligations",
    "ownerCompanies",
    "additionalMenuTables",
    "emailEnabled",
};

// One row in every table the document carries, every column without a default filled with a
// value of its declared kind: texts with quotes, escapes, Greek and a character past the BMP,
// reals with and without a fraction, nulls. References point where the checks want them.
void fillEveryCarriedTable(Database& db, qint64 boat, const QString& attachment)
{
    // Created here if the database does not have it yet; otherwise the existing table is kept.
    db.executeScript("CREATE TABLE IF NOT EXISTS company_expense_assignments (expense_uuid TEXT PRIMARY KEY, "
                     "company_id INTEGER NOT NULL)");
    // Values by column name, used in whichever table has such a column. They match the keys set in
    // the overrides below: company 2, item 1, "expense-1" and "charter-1" all exist as rows, so
    // the reference checks find their targets.
    const Row references{{"boat_id", boat},
                         {"company_id", 2},
                         {"expense_uuid", "expense-1"},
                         {"charter_uuid", "charter-1"},
                         {"item_id", 1},
                         {"source_type", "personal"},
                         {"power_unit_id", nullptr},
                         {"kind", "expense"},
                         {"type", "expense"},
                         {"movement_type", "in"},
                         {"is_verified", 1},
                         {"is_active", 1}};
    // Rows that others point at come before the rows that use them: the company first, the
    // inventory item before its movement, the expense before its payment and the charter before
    // its details.
    const std::vector<std::pair<const char*, Row>> tables{
        {"owner_companies", Row{{"id", 2}}},
        {"document_records", Row{{"attachment_path", attachment}}},
        {"medical_items", Row{}},
        {"service_records", Row{}},
        {"service_history", Row{}},
        {"engine_hours", Row{}},
        {"engine_meter_history", Row{}},
        {"maintenance_tasks", Row{}},
        {"maintenance_log", Row{}},
        {"boat_config", Row{}},
        {"fuel_records", Row{}},
        {"hydraulic_equipment", Row{}},
        {"service_checklists", Row{}},
        {"inventory_items", Row{{"id", 1}}},
        {"inventory_movements", Row{}},
        {"marine_services", Row{}},
        {"company_expense_categories", Row{}},
        {"company_expenses", Row{{"uuid", "expense-1"}}},
        {"company_expense_payments", Row{}},
        {"company_expense_payment_audit", Row{}},
        {"boat_charters", Row{{"uuid", "charter-1"}}},
        {"boat_finance_expenses", Row{}},
        {"personal_vehicles", Row{}},
        {"personal_vehicle_services", Row{}},
        {"personal_vehicle_obligations", Row{}},
        {"personal_finance_entries", Row{}},
        {"company_expense_assignments", Row{}},
        {"owner_company_boats", Row{}},
        {"boat_usage_settings", Row{}},
        {"bareboat_charter_details", Row{}},
        {"charter_operating_modes", Row{}},
        {"boat_charter_apa", Row{}},
        {"boat_charter_passengers", Row{}},
    };
    for (const auto& [table, overrides] : tables) {
        // SQLite answers with no rows for a table that does not exist, and such a table is
        // skipped.
        const Rows columns = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table)));
        if (columns.empty())
            continue;
        Row row;
        int index = 0;
        for (const Row& column : columns) {
            const QString name = column.value("name").toText();
            const QString type = column.value("type").toText().toUpper();
            // Counts the columns from 1, including those left to their default, so a value shows
            // where its column stands. The third column gets 33 if it is an integer; a real gets
            // 4.0 in fourth place and 5.25 in fifth. A column added in the middle therefore
            // changes the values after it, and with them the expected bytes.
            ++index;
            // The first match wins: the table's own override, then the shared reference, then the
            // column's default. What remains is filled by kind. The first column of a primary key
            // gets a number whatever its declared type, and a nullable text in fifth, tenth or
            // fifteenth place becomes null.
            if (overrides.contains(name))
                row.set(name, overrides.value(name));
            else if (references.contains(name))
                row.set(name, references.value(name));
            else if (!column.value("dflt_value").isNull())
                continue; // the table's own default, which its checks accept
            else if (column.value("pk").toInt() == 1 || type.contains("INT"))
                row.set(name, index * 11);
            else if (type.contains("REAL"))
                row.set(name, index % 2 ? index + 0.25 : double(index));
            else if (column.value("notnull").toInt() == 0 && index % 5 == 0)
                row.set(name, nullptr);
            else
                row.set(name, QStringLiteral("%1 «τιμή» \"%2\"\\\t⚓😀").arg(name).arg(index));
        }
        db.insert(QLatin1String(table), row);
    }
}

} // namespace

TEST_F(BackupDocumentBuilderTest, ARichAccountGivesTheSameBytesAsTheStoredDocument)
{
    // Set before any row is written, because the document carries the time it was made and the
    // bytes can only match under a fixed clock.
    time().setNow(QDateTime(QDate(2026, 6, 7), QTime(8, 9, 10, 11), Qt::UTC));
    Database& db = database();
    const qint64 boat = addBoat("Αύρα \"1\"");
    // A fixed identifier, so that the boat's row is the same on every run.
    db.execute("UPDATE boats SET uuid = 'rich-boat'");
    QByteArray scan(70000, Qt::Uninitialized);
    // The term i / 251 shifts the pattern by one every 251 bytes, so blocks of the scan differ and
    // a swapped or repeated block would show. 70000 leaves a remainder of 1 when divided by 3, so
    // the Base64 text ends in "==".
    for (int i = 0; i < scan.size(); ++i)
        scan[i] = char(i * 13 + i / 251);
    const QString path = writeFile(QDir(AppPaths::documents()).filePath("documents"), "scan.pdf", scan);
    fillEveryCarriedTable(db, boat, path);
    // A second document row with an empty path, so the stored bytes also cover a record without an
    // attached file.
    db.insert("document_records",
              Row{{"id", 90},
                  {"boat_id", boat},
                  {"document_key", "empty"},
                  {"category_id", "legal"},
                  {"attachment_path", ""},
                  {"updated_at", "2026-01-02T03:04:05.000"}});
    Preferences::instance().set(PreferenceKeys::vhfChannels(CurrentUser::instance().uid()),
                                R"([{"channel":72,"label":"Μαρίνα","scan":1.0}])");

    // Found next to this source file through __FILE__, so the source tree has to be reachable when
    // the test runs.
    QFile stored(QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath("fixtures/backup_document_rich.json"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray bytes = test::taskResult(BackupDocumentBuilder::buildBackupData()).toByteArray();
    // The comparison is by bytes, so a change in column order, number format or escaping fails
    // here even if the JSON means the same.
    EXPECT_EQ(bytes, stored.readAll());
}

TEST_F(BackupDocumentBuilderTest, TheDocumentHasItsKeysAndReportInOrder)
{
    Database& db = database();
    const qint64 first = addBoat("Aurora");
    const qint64 second = addBoat("Meltemi");
    test::addRow(db, "boat_config", Row{{"boat_id", first}, {"equipment_identities", R"({"main":{"serial":"X1"}})"}});
    // An empty identity object does not count: of the two configs only the first one is reported
    // under equipmentIdentityConfigs.
    test::addRow(db, "boat_config", Row{{"boat_id", second}, {"equipment_identities", "{}"}});
    test::addRow(db, "marine_services", Row{{"uuid", "mine"}, {"source_type", "personal"}});
    // Only the personal service travels, so the count below is 1 although the table has two rows.
    test::addRow(db, "marine_services", Row{{"uuid", "official"}, {"source_type", "official"}});
    // A table that is not there must still appear in the document and be counted as 0, so readers
    // find the same keys for every account.
    db.executeScript("DROP TABLE IF EXISTS boat_charter_passengers");
    // The list is stored under the signed-in user's uid, the place the builder is expected to read
    // it from.
    Preferences::instance().set(PreferenceKeys::vhfChannels(CurrentUser::instance().uid()),
                                R"([{"channel":72,"label":"Marina"}])");
    ExpiryNotificationService::instance().setEmailEnabled(true);

    const JsonValue document = build();
    EXPECT_EQ(document.keys(), kDocumentKeys);
    EXPECT_EQ(document.value("schemaVersion"), JsonValue(13));
    const JsonValue report = document.value("backupReport");
    EXPECT_EQ(report.keys(), (QStringList{"generatedAt", "status", "sections", "equipmentIdentityConfigs", "note"}));
    EXPECT_EQ(report.value("status"), JsonValue("snapshot_created"));
    EXPECT_EQ(report.value("equipmentIdentityConfigs"), JsonValue(1));
    // The closing Z marks the time as UTC.
    EXPECT_TRUE(report.value("generatedAt").toString().endsWith('Z'));
    EXPECT_TRUE(document.value("exportedAt").toString().endsWith('Z'));

    // Positions 3 to 18 run from boats to marineServices, and 20 to 29 from
    // companyExpenseCategories to ownerCompanies. The gap leaves out vhfChannels, which has no
    // section count; additionalMenuTables is replaced by the names of its tables.
    QStringList sectionKeys = kDocumentKeys.mid(3, 16);
    sectionKeys += kDocumentKeys.mid(20, 10);
    sectionKeys += BackupContent::additionalTableNames();
    const JsonValue sections = report.value("sections");
    EXPECT_EQ(sections.keys(), sectionKeys);
    EXPECT_EQ(sections.value("boats"), JsonValue(2));
    EXPECT_EQ(sections.value("boatConfigs"), JsonValue(2));
    EXPECT_EQ(sections.value("marineServices"), JsonValue(1));
    EXPECT_EQ(sections.value("boat_charter_passengers"), JsonValue(0));
    EXPECT_EQ(document.value("additionalMenuTables").keys(), BackupContent::additionalTableNames());
    EXPECT_EQ(document.value("marineServices").at(0).value("uuid"), JsonValue("mine"));
    EXPECT_EQ(document.value("vhfChannels").at(0).value("channel"), JsonValue(72));
    EXPECT_EQ(document.value("emailEnabled"), JsonValue(true));
    EXPECT_EQ(document.value("boats").at(0).keys().first(), QStringLiteral("id"));

    // The bytes are the compact text of the same document.
    const QByteArray bytes = test::taskResult(BackupDocumentBuilder::buildBackupData()).toByteArray();
    EXPECT_EQ(JsonValue::parse(bytes).keys(), kDocumentKeys);
    // The text has to begin with the version and the report, in that order and without blanks
    // between them.
    EXPECT_TRUE(bytes.startsWith(R"({"schemaVersion":13,"backupReport":{"generatedAt":")"));
    EXPECT_FALSE(bytes.contains("\n"));

    // Channels that cannot be parsed stop the backup; they are not left out without a word.
    Preferences::instance().set(PreferenceKeys::vhfChannels(CurrentUser::instance().uid()), "[not json");
    EXPECT_FALSE(buildError().isEmpty());
}

TEST_F(BackupDocumentBuilderTest, AttachmentsTravelInsideTheDocument)
{
    Database& db = database();
    const qint64 boat = addBoat("Aurora");
    // The two files lie in different places, one under the general documents folder and one in the
    // account's own. Both must be found, and both are carried as "documents/" and the file name,
    // without the path of this machine.
    const QString restored = writeFile(QDir(AppPaths::documents()).filePath("documents"), "scan.pdf", "%PDF-restored");
    // The length is given so that exactly these eight bytes are written. They are not valid UTF-8,
    // so they only survive if the content is encoded as raw bytes.
    const QString own = writeFile(test::taskResult(AccountStorage::current().documentsDirectory()), "photo.jpg",
                                  QByteArray("\xff\xd8 photo", 8));
    test::addRow(db, "document_records",
                 Row{{"boat_id", boat}, {"document_key", "insurance"}, {"attachment_path", restored}});
    test::addRow(db, "document_records",
                 Row{{"boat_id", boat}, {"document_key", "liferaft"}, {"attachment_path", own}});
    test::addRow(db, "document_records", Row{{"boat_id", boat}, {"document_key", "flares"}, {"attachment_path", ""}});

    const JsonValue records = build().value("documentRecords");
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records.at(0).value("attachment_path"), JsonValue("documents/scan.pdf"));
    // The content is appended after the columns of the table, so it has to be the last key.
    EXPECT_EQ(records.at(0).keys().last(), QStringLiteral("attachment_data"));
    EXPECT_EQ(QByteArray::fromBase64(records.at(0).value("attachment_data").toString().toLatin1()),
              QByteArray("%PDF-restored"));
    EXPECT_EQ(records.at(1).value("attachment_path"), JsonValue("documents/photo.jpg"));
    EXPECT_EQ(QByteArray::fromBase64(records.at(1).value("attachment_data").toString().toLatin1()),
              QByteArray("\xff\xd8 photo", 8));
    // An empty path means no attachment, and the key is then absent rather than empty.
    EXPECT_FALSE(records.at(2).contains("attachment_data"));
    // The stored paths stay as they were.
    EXPECT_EQ(db.scalar("SELECT attachment_path FROM document_records WHERE document_key = 'insurance'"),
              SqlValue(restored));

    // A path of blanks is not an empty path: it counts as an attachment that cannot be found, just
    // like the file that does not exist.
    for (const QString& path : {QStringLiteral("   "), QDir(AppPaths::documents()).filePath("documents/gone.pdf")}) {
        SCOPED_TRACE(path.toStdString());
        db.execute("UPDATE document_records SET attachment_path = ? WHERE document_key = 'flares'", {path});
        try {
            test::taskResult(BackupDocumentBuilder::buildBackupData()).toByteArray();
            // Records the failure without leaving the loop, so the other path is still tried.
            ADD_FAILURE() << "built with a missing attachment";
        } catch (const FileSystemError& error) {
            // The message names the boat, its id and the document key, which lets a user find the
            // record. The path is kept apart in the error, exactly as stored, blanks included.
            EXPECT_EQ(error.text(),
                      QStringLiteral("Missing attachment: Aurora (ID %1, flares); backup not updated").arg(boat));
            EXPECT_EQ(error.path(), path);
        }
    }
}

TEST_F(BackupDocumentBuilderTest, TheBytesCarryEscapedTextAndAttachmentsExactly)
{
    Database& db = database();
    const qint64 boat = addBoat("Aurora");
    QByteArray scan(3000, Qt::Uninitialized);
    // Steps of 7 pass through all 256 byte values before they repeat. The 3000 bytes divide by 3,
    // so this Base64 text has no padding, unlike the one for the larger scan.
    for (int i = 0; i < scan.size(); ++i)
        scan[i] = char(i * 7);
    const QString path = writeFile(QDir(AppPaths::documents()).filePath("documents"), "scan.pdf", scan);
    // Covers the kinds of value a column can hold: whole numbers, a fraction, null, and texts with
    // quotes, a backslash, control characters and characters outside ASCII.
    test::addRow(db, "document_records",
                 Row{{"id", 7},
                     {"boat_id", boat},
                     {"document_key", "insurance"},
                     {"category_id", "legal"},
                     {"enabled", 1},
                     {"issue_date", nullptr},
                     {"expiry_date", "2026-05-31"},
                     {"no_expiry", 0},
                     {"quantity", 2},
                     {"cost", 12.5},
                     {"company_name", "Ναυτική \"Ασφάλεια\""},
                     {"phone", "+30 210\t555"},
                     {"email", "a\\b@example.com"},
                     {"notes", QStringLiteral("line\nnext\r\u0001 ⚓ 😀 \u007f end")},
                     {"attachment_path", path},
                     {"attachment_name", "scan.pdf"},
                     {"attachment_type", "pdf"},
                     {"updated_at", "2025-03-01T10:00:00.000"}});

    const QByteArray bytes = test::taskResult(BackupDocumentBuilder::buildBackupData()).toByteArray();
    const QByteArray record = R"("documentRecords":[{"id":7,"boat_id":)" + QByteArray::number(boat)
        + R"(,"document_key":"insurance","category_id":"legal","enabled":1,"issue_date":null,)"
          R"("expiry_date":"2026-05-31","no_expiry":0,"quantity":2,"cost":12.5,)"
          R"("company_name":"Ναυτική \"Ασφάλεια\"","phone":"+30 210\t555","email":"a\\b@example.com",)"
          R"("notes":"line\nnext\r\u0001 ⚓ 😀 )"
          "\x7f"
          R"( end","attachment_path":"documents/scan.pdf",)"
          R"("attachment_name":"scan.pdf","attachment_type":"pdf","updated_at":"2025-03-01T10:00:00.000",)"
          R"("attachment_data":")"
        + scan.toBase64() + R"("}],"medicalItems":)";
    EXPECT_TRUE(bytes.contains(record)) << bytes.toStdString();

    // Read back, the document writes the same bytes again: the hashes over the drive file and
    // its cloud copy rely on that.
    const JsonValue document = JsonValue::parse(bytes);
    EXPECT_EQ(document.serialize(), bytes);
    EXPECT_EQ(QByteArray::fromBase64(document.value("documentRecords").at(0).value("attachment_data").toUtf8()), scan);
    // Reading keeps the record as it was written, attachment included.
    EXPECT_EQ(BackupContent::fromDocument(document).documentRecords.front(), document.value("documentRecords").at(0));
}

TEST_F(BackupDocumentBuilderTest, BrokenReferencesBlockTheBackupWithTheirOwnWords)
{
    Database& db = database();
    const qint64 boat = addBoat("Aurora");
    db.executeScript(
        "CREATE TABLE IF NOT EXISTS company_expense_assignments (expense_uuid TEXT PRIMARY KEY, company_id INTEGER NOT NULL)");
    // Company 2 is the only one, so a link to company 3 is broken on that side alone while its
    // boat is valid.
    test::addRow(db, "owner_companies", Row{{"id", 2}, {"name", "Company"}});
    const QString keep = QStringLiteral(" Existing Drive backup was not overwritten.");
    struct Case {
        const char* table;
        Row row;
        QString error;
    };
    // Each row breaks one reference and leaves the others usable. The expense assignment names the
    // existing company but an unknown expense, for example.
    const std::vector<Case> cases{
        {"maintenance_tasks", Row{{"boat_id", 4}}, "Backup blocked: invalid boat_id 4 in maintenance_tasks." + keep},
        {"inventory_items", Row{{"boat_id", boat + 1}, {"uuid", "i"}},
         QStringLiteral("Backup blocked: invalid boat_id %1 in inventory_items.").arg(boat + 1) + keep},
        {"owner_company_boats", Row{{"boat_id", boat}, {"company_id", 3}},
         "Backup blocked: invalid company-to-boat link." + keep},
        {"boat_usage_settings", Row{{"boat_id", 42}}, "Backup blocked: invalid boat usage row." + keep},
        {"company_expense_assignments", Row{{"expense_uuid", "nope"}, {"company_id", 2}},
         "Backup blocked: invalid company expense assignment." + keep},
        {"charter_operating_modes", Row{{"charter_uuid", "nope"}},
         "Backup blocked: invalid charter reference in charter_operating_modes." + keep},
    };
    // Proves that the starting state builds, so the errors below come from the added rows.
    ASSERT_EQ(buildError(), QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const qint64 rowid = test::addRow(db, c.table, c.row);
        EXPECT_EQ(buildError(), QStringLiteral("Bad state: ") + c.error);
        // Each broken row is removed again; left in place, it could be the one named in the next
        // case.
        db.execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(c.table), {rowid});
    }
    // The checks run in their order: a document of a missing boat is named before the task.
    test::addRow(db, "maintenance_tasks", Row{{"boat_id", 4}});
    test::addRow(db, "document_records", Row{{"boat_id", 5}});
    EXPECT_EQ(buildError(), "Bad state: Backup blocked: invalid boat_id 5 in document_records." + keep);
    // A missing attached file is named only once every list has passed its checks.
    db.execute(
        "UPDATE document_records SET boat_id = ?, document_key = 'flares', attachment_path = 'documents/gone.pdf'",
        {boat});
    EXPECT_EQ(buildError(), "Bad state: Backup blocked: invalid boat_id 4 in maintenance_tasks." + keep);
    // With the task gone the lists pass, and the missing file is the only thing left to report.
    db.execute("DELETE FROM maintenance_tasks");
    EXPECT_EQ(buildError(), QStringLiteral("Missing attachment: Aurora (ID %1, flares); backup not updated").arg(boat));
}

TEST_F(BackupDocumentBuilderTest, AfterARestoreTheNextBackupStillPassesItsChecks)
{
    for (const int version : {4, 7, 11, 12, 13}) {
        SCOPED_TRACE(version);
        // Gives every version a fresh account. The framework makes the first SetUp and the last
        // TearDown, so the calls here keep the pairs complete. The database reference is taken
        // again in each round, after the new SetUp.
        TearDown();
        SetUp();
        // A local state whose backup passes, with links the restore's replacements could break.
        Database& db = database();
        db.executeScript(
            "CREATE TABLE IF NOT EXISTS company_expense_assignments (expense_uuid TEXT PRIMARY KEY, company_id INTEGER NOT NULL)");
        const qint64 local = addBoat("Local");
        // The link and the expense assignment below point at this company. If a restore replaced
        // the companies but kept those rows, the next build would refuse them as broken
        // references.
        test::addRow(db, "owner_companies", Row{{"id", 8}, {"name", "Not in the backup"}});
        test::addRow(db, "owner_company_boats", Row{{"boat_id", local}, {"company_id", 8}});
        test::addRow(db, "boat_usage_settings", Row{{"boat_id", local}});
        test::addRow(db, "company_expenses",
                     Row{{"uuid", "local-exp"}, {"category_code", "marina_fees"}, {"amount_cents", 100}});
        test::addRow(db, "company_expense_assignments", Row{{"expense_uuid", "local-exp"}, {"company_id", 8}});
        test::addRow(db, "boat_charters", Row{{"boat_id", local}, {"uuid", "local-charter"}});
        test::addRow(db, "charter_operating_modes", Row{{"charter_uuid", "local-charter"}});
        test::addRow(db, "maintenance_tasks", Row{{"boat_id", local}});
        // The local links must be valid beforehand, otherwise an error after the restore would
        // prove nothing.
        ASSERT_EQ(buildError(), QString());

        // Version 12 borrows the fixture of version 13 and is relabelled by the insert that
        // follows.
        JsonValue document = test::backupFixture(version == 12 ? 13 : version);
        document.insert("schemaVersion", version);
        ASSERT_EQ(test::restoreOutcome(BackupContent::fromDocument(document)), QString());
        // The restore alone is not enough: its result has to pass the same reference checks as a
        // state entered by hand.
        EXPECT_EQ(buildError(), QString());
    }
}

TEST_F(BackupDocumentBuilderTest, TheCharterEditorsSkipperColumnsRestoreAndTravelIntoTheNextBackup)
{
    // The local table predates the skipper columns, as on a machine whose editor never wrote them.
    Database& db = database();
    db.executeScript(
        "CREATE TABLE IF NOT EXISTS company_expense_assignments (expense_uuid TEXT PRIMARY KEY, company_id INTEGER NOT NULL)");
    // Returns a reference into the content, so the inserts below change the backup itself and not
    // a copy. The content must therefore outlive the use of the result.
    auto bareboatRow = [](BackupContent& content) -> JsonValue& {
        for (auto& [table, rows] : *content.additionalMenuTables) {
            if (table == QLatin1String("bareboat_charter_details"))
                return rows.front();
        }
        // Stops with a clear message if the table is absent, since there is no row to refer to.
        throw std::runtime_error("the fixture has no bareboat row");
    };

    BackupContent refused = test::fixtureContent(13);
    // A column outside the known skipper columns must still be refused, with the column and the
    // table named in the error.
    bareboatRow(refused).insert("skipper_shoe_size", "44");
    EXPECT_EQ(test::restoreOutcome(std::move(refused)),
              "Unknown column skipper_shoe_size in backup table bareboat_charter_details.");

    // A new copy is needed, as the first one was moved into the refused restore.
    BackupContent content = test::fixtureContent(13);
    bareboatRow(content).insert("skipper_email", "nikos@example.com");
    bareboatRow(content).insert("second_skipper_expiry", "2027-05-31");
    ASSERT_EQ(test::restoreOutcome(std::move(content)), QString());
    const Row stored = db.query("SELECT * FROM bareboat_charter_details WHERE charter_uuid = 'ch-1'").front();
    EXPECT_EQ(stored.value("skipper_email"), SqlValue(QStringLiteral("nikos@example.com")));
    EXPECT_EQ(stored.value("second_skipper_expiry"), SqlValue(QStringLiteral("2027-05-31")));
    // Not set in this test, yet the column can be read and compares equal to an empty text.
    EXPECT_EQ(stored.value("second_skipper_email"), SqlValue(QString()));
    // A value the test did not touch arrives with the two new ones, so adding columns did not cost
    // the row its other data.
    EXPECT_EQ(stored.value("skipper_name"), SqlValue(QStringLiteral("Nikos")));

    ASSERT_EQ(buildError(), QString());
    // The restored columns must also leave again with the next backup, or they would be lost on
    // the second trip.
    const JsonValue carried = build().value("additionalMenuTables").value("bareboat_charter_details").at(0);
    EXPECT_EQ(carried.value("skipper_email").toString(), "nikos@example.com");
    EXPECT_EQ(carried.value("second_skipper_expiry").toString(), "2027-05-31");
}
